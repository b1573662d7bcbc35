/*
 * Holds a subtree's shared settings and decides whether an object accepts interaction by climbing
 * through the enabled groups above it.
 */
#include "engine/assets/Reflector.h"
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"

namespace nv1 {

void CanvasGroup::SetAlpha(float a) { alpha_ = Clamp01(a); }

bool CanvasGroup::AllowsInteraction(const SceneObject* object) {
  for (const SceneObject* o = object; o; o = o->parent()) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      // This test comes first, so a group that is not interactable blocks its subtree even when it
      // ignores its parent groups.
      if (!g->interactable_) return false;
      if (g->ignoreParentGroups_) return true;
    }
  }
  return true;
}

void CanvasGroup::Reflect(Reflector& r) {
  r.Field("alpha", alpha_);
  r.Field("interactable", interactable_);
  r.Field("blocksRaycasts", blocksRaycasts_);
  r.Field("ignoreParentGroups", ignoreParentGroups_);
}

}  // namespace nv1
