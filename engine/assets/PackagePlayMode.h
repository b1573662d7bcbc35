#pragma once
// How a package finds its files. Values are the ones stored settings and callers pass around.
#include <string_view>

namespace nv1 {

enum class PackagePlayMode {
  None = 0,
  EditorSimulated = 1,  // a simulated build made by nv1-pack --simulate: files read from content/
  Offline = 2,          // a package built by nv1-pack and shipped with the game
  Host = 3,             // the three below need servers this engine has none of; they are refused
  Web = 4,
  Custom = 5,
};

constexpr std::string_view PlayModeName(PackagePlayMode mode) {
  switch (mode) {
    case PackagePlayMode::None: return "None";
    case PackagePlayMode::EditorSimulated: return "EditorSimulated";
    case PackagePlayMode::Offline: return "Offline";
    case PackagePlayMode::Host: return "Host";
    case PackagePlayMode::Web: return "Web";
    case PackagePlayMode::Custom: return "Custom";
  }
  return "Unknown";
}

}  // namespace nv1
