#pragma once
// The interface images the game loads by name, per image folder, and the check that the package
// holds them. Spanish, Portuguese, Indonesian and Arabic never fall back to English for the
// names of their exact set (Nv1LocalizedImageContract), so each of those folders must hold its
// set; English, the fallback of every other language, must hold every name.
#include <set>
#include <string>
#include <vector>

namespace nv1::pack {

class UiImageRequirements {
 public:
  static constexpr const char* kImageFolder = "Assets/QxRes/UIImage/";

  // Names the interface kit loads by name through the English fallback, beyond the contract's.
  static const std::vector<std::string>& FixedNames();
  // The names a folder must hold ("EN", "ES", ...): empty for folders that may fall back.
  static std::vector<std::string> RequiredNames(const std::string& folder);
  // The package paths of `packageAssets` that are missing, in folder and name order.
  static std::vector<std::string> Missing(const std::set<std::string, std::less<>>& packageAssets);
};

}  // namespace nv1::pack
