#pragma once
// Runtime helpers for instances of animation templates. An instance is moved in the drawing
// order as a whole: its top-level sorting groups and the sprite renderers that no sorting group
// of the instance holds take the offset; everything inside a group follows its group.
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace nv1::game {

class Nv1FlashGoRuntimeUtility {
 public:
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
