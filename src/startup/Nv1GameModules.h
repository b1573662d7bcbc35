#pragma once
// The game's one bootstrap, after the engine's (EngineModules::Install) and once the asset
// package is open: the keys from the package's settings, the game's component types and the
// package's built-in scenes. Throws InvalidDataError naming `packageFolder` when the package
// has no start-up scene, and what the keys refuse.
#include <filesystem>

namespace nv1::game {

class Nv1GameModules {
 public:
  static constexpr const char* kStartupScene = "InitScene";

  static void Install(const std::filesystem::path& packageFolder);
};

}  // namespace nv1::game
