#pragma once
// Builds the animations of content/anim/ (AnimLibrary.h) into the package: sprites at
// "Assets/QxRes/FlashRuntime_nv1/sprite/<group>/<name>.png" (one pixel per unit, pivot at the
// centre), templates at "Assets/QxRes/FlashGO_nv1/<name>.prefab" with their controllers (drawn
// with the flash material of content/anim/materials/), the sprite anchor catalogue, and the synthesised sound effects of
// anim/sounds.json. Unless validation is off, the content rules of AnimContentCheck.h run on
// the result. A content folder without anim/rigs.json generates nothing (its anim/templates/ and
// the like are still collected as they are).
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

class AnimGenerateStep : public PackStep {
 public:
  static constexpr const char* kFolder = "anim";
  static constexpr const char* kAnchorCatalogPath = "Assets/QxRes/Generated/Scripts/Nv1FlashSpriteAnchorCatalog.asset";

  std::string_view Name() const override { return "animations"; }
  void Run(PackContext& context) override;
  // The content folder holds animation recipes.
  static bool HasRecipes(const PackContext& context);
};

// The animation rules (AnimContentCheck.h) on the package as collected, so templates and sounds
// from any source count; runs only when validation is on and the content has recipes.
class AnimRulesStep : public PackStep {
 public:
  std::string_view Name() const override { return "animation rules"; }
  void Run(PackContext& context) override;
};

}  // namespace nv1::pack
