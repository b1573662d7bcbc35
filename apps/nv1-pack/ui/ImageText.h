#pragma once
// The text shape of an image recipe: a text of the language the image is drawn for, in that
// language's packaged font, with an outline and a drop shadow, fitted into a box.
//
//   { "shape": "text", "key": "GAME_NAME" }          // a key of the folder's Localizable.strings
//   { "shape": "text", "text": "OK" }                 // a literal, the same in every language
//   { "shape": "text", "text": { "EN": "YES", "ES": "SÍ", ... } }   // a literal per image folder
//   { "shape": "text", "row": { "table": "role", "charId": 1, "field": "name" } }
//                                   // a field of the folder's game-data table, the row picked by
//                                   // its other member
//     "x", "y", "w", "h": the box (default: the whole image), pixels
//     "size": 28 (pixels per em), "style": "Normal" | "Bold" | "Italic" | "BoldAndItalic",
//     "align": "center" | "left" | "right" (vertical: centred on the line's ascent and descent),
//     "fit": true shrinks the size until the text fits the box's width, down to "minSize"
//            (default: three quarters of "size"); a text wider than its box at that floor (or,
//            without "fit", at its size) fails the build,
//     "font": a package path (default: the language's main font, as the game picks it),
//     "fill": "#ffffff", "outline": "#000000", "outlineWidth": 2,
//     "shadow": "#00000080", "shadowOffset": [2, 2]
// A per-folder literal must name every folder it is drawn for: an image of Spanish, Portuguese,
// Indonesian or Arabic never borrows the English words.
//
// A folder shown to two languages (TC, read by both Chinese scripts) draws a key or a table row
// only where the two read alike; where they differ the build fails naming both texts.
//
// Arabic goes through the game's Arabic text layer (Nv1ArabicTextUtility: bracketed Latin
// tokens kept in their order) and is then shaped by the font as the game's interface texts
// are (engine/ui/LineShaper): joining forms, ligatures and marks from the font itself.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/ArtGenerator.h"
#include "apps/nv1-pack/StringsFile.h"
#include "src/app/Qx_Language_Type.h"

namespace nv1::pack {

class PackFonts;

// The language an image is drawn for.
struct ArtLanguage {
  std::string folder;  // the image folder: "EN", "TC", "AR", ...
  game::Qx_Language_Type language = game::Qx_Language_Type::English;
  const StringsFile::Entries* strings = nullptr;  // that language's text table
  PackFonts* fonts = nullptr;
  // The rows of that language's game-data table (content/tables/<folder>/<name>.json), or null.
  std::function<const nlohmann::ordered_json*(const std::string& table)> table;
  // Another language that shows this folder's images (Simplified Chinese reads the folder TC), or
  // null: a keyed or table text drawn here must read the same in it.
  const ArtLanguage* alsoShownTo = nullptr;
};

// Coverage layers of a drawn text, each `width` x `height`, placed at (x, y) in the image.
struct TextLayers {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<float> fill, outline, shadow;  // outline and shadow are empty when not asked for
  Rgba fillColor, outlineColor, shadowColor;
  int shadowDx = 0, shadowDy = 0;

  // Coverage of a layer at an image pixel (0 outside).
  static float At(const std::vector<float>& layer, const TextLayers& l, int px, int py, int dx = 0, int dy = 0);
};

class ImageText {
 public:
  // The smallest share of its size a fitted text may shrink to, unless its shape says otherwise.
  static constexpr float kFitFloor = 0.75f;
  static TextLayers Draw(const nlohmann::ordered_json& shape, const ArtLanguage* language, int imageWidth,
                         int imageHeight, const std::string& where);
  // The words a text shape draws in that language (logical order, UTF-8).
  static std::string TextOf(const nlohmann::ordered_json& shape, const ArtLanguage* language, const std::string& where);
  // Code points in the order they are drawn, left to right.
  static std::u32string DisplayForm(const std::string& text, game::Qx_Language_Type language);
};

}  // namespace nv1::pack
