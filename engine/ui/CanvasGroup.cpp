#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"

namespace nv1 {

void CanvasGroup::SetAlpha(float a) { alpha_ = Clamp01(a); }

bool CanvasGroup::AllowsInteraction(const SceneObject* object) {
  for (const SceneObject* o = object; o; o = o->parent()) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable_) return false;
      if (g->ignoreParentGroups_) return true;
    }
  }
  return true;
}

}  // namespace nv1
