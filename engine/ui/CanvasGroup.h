#pragma once
// Settings shared by a subtree: an alpha that multiplies every graphic below, whether its
// selectables are interactable, and whether its graphics stop pointer rays. Groups nest: the
// alphas multiply and a false flag anywhere above wins, up to a group that ignores its parent
// groups.
#include "engine/core/Component.h"

namespace nv1 {

class SceneObject;

class CanvasGroup final : public Component {
  NV1_COMPONENT(CanvasGroup)

 public:
  CanvasGroup() { SkipFrameCallbacks(); }

  void Reflect(Reflector& r) override;
  float alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

  // Whether the enabled groups at and above the object allow interaction.
  static bool AllowsInteraction(const SceneObject* object);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace nv1
