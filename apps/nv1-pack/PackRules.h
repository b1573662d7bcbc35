#pragma once
// The collection rules of a content folder, read from "<content>/package.json":
//   {
//     "package": "DefaultPackage",
//     "assets": [   // content files -> package assets
//       { "from": "sprites/ui", "match": "*.png", "kind": "texture",
//         "to": "Assets/QxRes/UIImage/{dir}/{name}.png" } ],
//     "builtin": [  // content files -> built-in resources, named by "to" (default "{name}")
//       { "from": "settings", "match": "*.json", "kind": "settings" } ],
//     "fonts": [    // installed system fonts -> package assets
//       { "to": "Assets/QxRes/Font/NotoSansCJKsc-Regular.otf",
//         "system": "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "face": 2,
//         "fallbacks": [ "Assets/QxRes/Font/LiberationSans.ttf" ], "subset": true } ],
//     "fontTexts": [ "strings", "tables" ],  // folders whose texts the cut-down fonts keep
//     "generate": "generate",  // folder of art and sound recipes (GenerateStep.h)
//     "ui": "ui",              // folder of interface recipes (ui/UiTemplateStep.h)
//     "screen": { "largest": [2340, 1080], "layers": [[1136, 640], [1334, 750]] }
//   }
// "from" is a folder of the content folder, searched recursively; "match" is a file-name
// pattern with '*' and '?'; in "to", {name} is the file name without its last extension,
// {file} the whole file name and {dir} the folder below "from" ('/'-separated, empty at the
// top). Files named "<file>.meta.json" beside a collected file are its import settings (the
// manifest's "import") and are never collected themselves. A font's "fallbacks" (optional) are
// other fonts of the list, in the order texts fall back to them for glyphs the font lacks;
// they travel as the font's import setting of the same name. "screen" (optional) is the largest
// screen the interface pictures are drawn for and the designs the game fits whole to the screen
// (ui/TemplateCheckStep.h checks every template at that fit; without it, at its own size). A font with "subset" keeps only
// the characters of the text files under "fontTexts" (relative to the content folder) and the
// ranges any run-time text may hold (FontSubset.h). Fonts that come out byte for byte alike are
// stored once, every path of them pointing at the one file.
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

namespace nv1::pack {

struct CollectRule {
  std::string from;
  std::string match;
  std::string kind;
  std::string to;
};

struct FontRule {
  std::string to;
  std::string system;
  int face = -1;  // a face of a font collection (.ttc); -1 for a single font file
  std::vector<std::string> fallbacks;  // package paths of other fonts of the list
  bool subset = false;                  // cut down to the characters of "fontTexts"
};

struct ScreenRule {
  float width = 0, height = 0;             // the largest screen; 0 for none named
  std::vector<std::pair<float, float>> layers;  // designs fitted whole to the screen
};

struct PackRules {
  std::string packageName = "DefaultPackage";
  std::vector<CollectRule> assets;
  std::vector<CollectRule> builtin;
  std::vector<FontRule> fonts;
  std::vector<std::string> fontTexts;  // relative to the content folder
  std::string generate;
  std::string ui;
  ScreenRule screen;

  // Throws PackError naming the file for anything malformed.
  static PackRules Parse(const std::string& text, const std::string& sourceName);
  static bool Matches(const std::string& pattern, const std::string& fileName);
  // "to" with the placeholders of `relative` (a path below the rule's "from") filled in.
  static std::string Expand(const std::string& to, const std::filesystem::path& relative);
};

}  // namespace nv1::pack
