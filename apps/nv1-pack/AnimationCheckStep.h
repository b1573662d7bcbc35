#pragma once
// Checks every animation template of the package ("Assets/QxRes/FlashGO_nv1/*.prefab") once the
// manifest is written, by loading it from the staged package with the game's component registry,
// as the game will. A template that breaks a rule fails the build naming the template and the
// rule:
//   - it loads (known components and fields, assets that exist);
//   - sprite renderers sit only on leaf nodes: a drawn node below a sprite node would be moved
//     twice, once by its own composed matrix and once by the sprite node's transform;
//   - the root and the objects without a sprite renderer keep an identity transform (the
//     composition carries their matrices; the players own the root's placement);
//   - every drawn node carries a QxFlashNodeState and a material of the flash sprite shader;
//   - the main animator's first clip lasts frame count / frame rate of the root's timeline;
//   - the clips of templates that play looping (a character's stand and run) loop.
#include <string>
#include <string_view>

#include "apps/nv1-pack/PackStep.h"

namespace nv1 {
class Template;
}

namespace nv1::pack {

class AnimationCheckStep final : public PackStep {
 public:
  std::string_view Name() const override { return "animation check"; }
  void Run(PackContext& context) override;

  // The rules on one loaded template; a PackError naming `path` when one is broken.
  static void CheckTemplate(const Template& animation, const std::string& path);
  // Templates the game plays as endless loops, by name.
  static bool PlaysLooping(std::string_view templateName);
};

}  // namespace nv1::pack
