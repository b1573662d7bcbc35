#pragma once
// Stands in for the avatar skins' runtime until they land: start-up preloads the sprite anchor
// catalogue through this name, and there is no catalogue to load yet, so the preload reports
// that nothing was loaded. The real class replaces this file whole.

namespace nv1::game {

class Nv1FlashAvatarRuntimeUtility {
 public:
  // False: nothing loaded (start-up does not look at the result).
  static bool PreloadSpriteAnchorCatalog() { return false; }
};

}  // namespace nv1::game
