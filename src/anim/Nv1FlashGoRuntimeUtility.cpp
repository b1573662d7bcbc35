#include "src/anim/Nv1FlashGoRuntimeUtility.h"

#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"

namespace nv1::game {
namespace {

// Walks up from `from`, testing each object for a sorting group, and stops after testing the
// root: groups outside the instance never count.
bool SortingGroupOnWayUp(const Transform* from, const Transform* root) {
  for (const Transform* at = from; at; at = at->parent()) {
    if (at->sceneObject()->GetComponent<SortingGroup>()) return true;
    if (at == root) return false;
  }
  return false;
}

}  // namespace

bool Nv1FlashGoRuntimeUtility::HasSortingGroupAncestor(const Transform* targetTransform,
                                                       const Transform* rootTransform) {
  if (!targetTransform || targetTransform == rootTransform) return false;
  return SortingGroupOnWayUp(targetTransform->parent(), rootTransform);
}

bool Nv1FlashGoRuntimeUtility::HasSortingGroupInParents(const Transform* rendererTransform,
                                                        const Transform* rootTransform) {
  return rendererTransform && SortingGroupOnWayUp(rendererTransform, rootTransform);
}

void Nv1FlashGoRuntimeUtility::AddSortingOrderOffset(SceneObject* rootObject, int sortingOrderOffset) {
  if (!rootObject || !rootObject->IsAlive()) return;
  const Transform* root = rootObject->transform();
  for (SortingGroup* group : rootObject->GetComponentsInChildren<SortingGroup>(true)) {
    if (!HasSortingGroupAncestor(group->sceneObject()->transform(), root))
      group->SetSortingOrder(group->sortingOrder() + sortingOrderOffset);
  }
  for (SpriteRenderer* renderer : rootObject->GetComponentsInChildren<SpriteRenderer>(true)) {
    if (!HasSortingGroupInParents(renderer->sceneObject()->transform(), root))
      renderer->SetSortingOrder(renderer->sortingOrder() + sortingOrderOffset);
  }
}

}  // namespace nv1::game
