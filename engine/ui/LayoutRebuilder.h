#pragma once
// Runs layout: for a root, the horizontal inputs bottom-up, the horizontal controllers
// top-down (self controllers of an object before its groups), then the same vertically.
// The inputs pass descends only through objects that have layout elements or a group; the
// control pass only through objects that have controllers. A controller whose parent has no
// group is a root of its own.
//
// The interface's frame step rebuilds every root below every root canvas once per frame (in
// the UI layout phase); ForceRebuildLayoutImmediate does one subtree now, for code that reads
// sizes right after changing content.
#include "engine/core/RectTransform.h"

namespace nv1 {

class SceneObject;

class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform& layoutRoot);
  // Every layout root at or below the object (active objects only).
  static void RebuildLayoutsUnder(SceneObject& root);
};

}  // namespace nv1
