/*
 * Turns the font rules into package files. For a rule, the installed file is read, one face is
 * extracted if the rule names one, the result is checked, optionally cut down to the characters of
 * the game's texts, and added to the package. Files and the character set are kept across rules,
 * so work shared by several fonts is done once.
 */
#include "apps/nv1-pack/FontStep.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "apps/nv1-pack/FontCollection.h"
#include "apps/nv1-pack/FontSubset.h"
#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/SourceCheck.h"

namespace nv1::pack {

void FontStep::Run(PackContext& context) {
  // The four CJK faces come from one 20 MB collection: read it once.
  std::map<std::string, std::string> files;
  // Filled by the first rule that asks for a subset; without such a rule the text folders are not
  // scanned.
  std::optional<std::set<char32_t>> characters;
  for (const FontRule& font : context.rules().fonts) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(font.system, ec))
      throw PackError(font.system + ": font not installed (scripts/install-deps.sh installs the font packages)");
    auto [it, fresh] = files.try_emplace(font.system);
    if (fresh) it->second = PackContext::ReadFile(font.system);
    std::string bytes = font.face >= 0 ? ExtractCollectionFace(it->second, font.face, font.system) : it->second;
    // Runs on the whole face, before cutting, so the bytes checked do not change when the game's
    // texts do.
    CheckSource("font", bytes, font.system);
    const size_t wholeSize = bytes.size();
    if (font.subset) {
      if (!characters) {
        std::vector<std::filesystem::path> folders;
        for (const std::string& folder : context.rules().fontTexts) folders.push_back(context.content() / folder);
        characters = CollectTextCharacters(folders);
      }
      bytes = SubsetFont(bytes, *characters, font.system);
    }
    // Fonts are written into the package in simulated builds too: they live outside content/.
    nlohmann::ordered_json import = nlohmann::ordered_json::object();
    if (!font.fallbacks.empty()) import["fallbacks"] = font.fallbacks;
    // Rules that end in identical bytes get an entry each but share one stored file.
    context.AddSharedPackageFile(font.to, "font", bytes, std::move(import));
    context.Report("font " + font.to + " <- " + font.system +
                   (font.face >= 0 ? " face " + std::to_string(font.face) : std::string()) + " (" +
                   FontFamilyName(bytes) + ")" +
                   (font.subset ? ", cut from " + std::to_string(wholeSize) + " to " + std::to_string(bytes.size()) + " bytes"
                                : std::string()));
  }
}

}  // namespace nv1::pack
