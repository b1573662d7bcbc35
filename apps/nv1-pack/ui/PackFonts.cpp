/*
 * Loads the fonts that the package rules list and joins each with its fallbacks into a chain,
 * keeping system bytes, font files and chains in three caches. Chain gets each member from File,
 * so a font that serves in several chains is loaded once and shared.
 */
#include "apps/nv1-pack/ui/PackFonts.h"

#include "apps/nv1-pack/FontCollection.h"
#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack {

std::shared_ptr<FontFile> PackFonts::File(const std::string& packagePath, const std::string& where) {
  if (auto it = files_.find(packagePath); it != files_.end()) return it->second;
  const FontRule* rule = nullptr;
  for (const FontRule& font : rules_.fonts)
    if (font.to == packagePath) rule = &font;
  if (!rule) throw PackError(where + ": package.json lists no font \"" + packagePath + "\"");
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as not installed instead of
  // throwing a filesystem error.
  if (!std::filesystem::is_regular_file(rule->system, ec))
    throw PackError(rule->system + ": font not installed (scripts/install-deps.sh installs the font packages)");
  auto [system, fresh] = systemFiles_.try_emplace(rule->system);
  if (fresh) system->second = PackContext::ReadFile(rule->system);
  // A negative face means the system file is a single font and is used whole.
  const std::string bytes =
      rule->face >= 0 ? ExtractCollectionFace(system->second, rule->face, rule->system) : system->second;
  auto file = FontFile::FromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), packagePath);
  files_[packagePath] = file;
  return file;
}

const std::vector<std::shared_ptr<FontFile>>& PackFonts::Chain(const std::string& packagePath,
                                                               const std::string& where) {
  if (auto it = chains_.find(packagePath); it != chains_.end()) return it->second;
  // The requested font comes first, so a chain is never empty, which Layout relies on. Fallbacks
  // of a fallback are not followed.
  std::vector<std::shared_ptr<FontFile>> chain{File(packagePath, where)};
  for (const FontRule& font : rules_.fonts)
    if (font.to == packagePath)
      for (const std::string& fallback : font.fallbacks) chain.push_back(File(fallback, where));
  // Map entries stay in place when others are added, so the returned reference outlives later
  // calls.
  return chains_[packagePath] = std::move(chain);
}

}  // namespace nv1::pack
