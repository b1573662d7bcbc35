#pragma once
// Runtime helpers for instances of animation templates. An instance is moved in the drawing
// order as a whole: its top-level sorting groups and the sprite renderers that no sorting group
// of the instance holds take the offset; everything inside a group follows its group.
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/anim/Nv1FlashRenderTexturePresenter.h"

namespace nv1 {
class RawImage;
class RectTransform;
}  // namespace nv1

namespace nv1::game {

class QxActorFlashGo;

class Nv1FlashGoRuntimeUtility {
 public:
  // Shows one template played once inside the host rectangle: a child "<name>_RawImage" (the
  // template's name when the instance name is empty) stretched over the host, white, no pointer
  // hits, whose presenter renders the animation. Null without template or host.
  static RawImage* InstantiateFlashPrefabAsRawImage(const Template* flashTemplate, RectTransform* hostRectangle,
                                                    const std::string& instanceName, float pixelsPerWorldUnit,
                                                    int sortingOrderOffset, float backgroundVerticalScale,
                                                    const std::vector<std::string>& verticallyScaledRootNames,
                                                    Vector2 flashRenderOffset = {}, float flashRootScale = 1,
                                                    const Nv1FlashRenderTexturePresenter::ConfigureCallback& configureFlashObject = nullptr);
  // A new, empty actor player shown inside the host rectangle ("QxActorFlashGo" when the name is
  // empty), owned by the presenter; null without host.
  static QxActorFlashGo* InstantiateActorFlashGoAsRawImage(RectTransform* hostRectangle, const std::string& instanceName,
                                                          float pixelsPerWorldUnit, int sortingOrderOffset,
                                                          Vector2 flashRenderOffset, float flashRootScale);
  // Anchors (0, 0) to (1, 1), no offsets, pivot at the centre, unit scale.
  static void StretchToParent(RectTransform* rectangle);
  // A copy of the template under the parent at the main camera's x and y, scaled to show one
  // template unit per 1 / pixelsPerWorldUnit of the parent's world scale.
  static SceneObject* InstantiateFlashPrefab(const Template* flashTemplate, Transform* parentTransform,
                                             const std::string& instanceName, float pixelsPerWorldUnit,
                                             int sortingOrderOffset);
  // A copy of the template at its parent's origin.
  static SceneObject* InstantiateFlashPrefabAsSceneObject(const Template* flashTemplate, Transform* parentTransform,
                                                          const std::string& instanceName, int sortingOrderOffset);
  static Vector3 GetCameraCenterWorldPosition();
  // Disables every interface graphic at or below the object, inactive ones included.
  static void HideUiGraphics(SceneObject* rootObject);

  // Adds the offset to the instance's top-level sorting groups and loose sprite renderers,
  // inactive objects included. Nothing for null.
  static void AddSortingOrderOffset(SceneObject* rootObject, int sortingOrderOffset);
  // A sorting group sits on the target's parent or further up, the walk ending with the root;
  // false for the root itself (a group on the instance's root is always top-level).
  static bool HasSortingGroupAncestor(const Transform* targetTransform, const Transform* rootTransform);
  // The same walk starting with the target itself; false for null.
  static bool HasSortingGroupInParents(const Transform* rendererTransform, const Transform* rootTransform);
};

}  // namespace nv1::game
