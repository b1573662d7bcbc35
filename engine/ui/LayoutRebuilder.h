#pragma once
// Runs layout: for a root, the horizontal inputs bottom-up, the horizontal controllers
// top-down (self controllers of an object before its groups), then the same vertically.
// The inputs pass descends only through objects that have layout elements or a group; the
// control pass only through objects that have controllers. A controller whose parent has no
// group is a root of its own.
//
// The interface's frame step (the UI layout phase) rebuilds the roots below the root canvases
// that a change reached since the last step (SceneObject::SetLayoutDirty): a change inside a
// root rebuilds that root with every root below it, a change outside any root rebuilds the
// roots below the changed object. Roots apart from each other do not read each other, so this
// gives what rebuilding every root each frame gives. ForceRebuildLayoutImmediate does one
// subtree now, for code that reads sizes right after changing content.
#include "engine/core/RectTransform.h"

namespace nv1 {

class SceneObject;

class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform& layoutRoot);
  // Every layout root at or below the object (active objects only).
  static void RebuildLayoutsUnder(SceneObject& root);
  // The roots at or below the object that a change reached, and the object's layout marks
  // cleared; see the top.
  static void RebuildChangedLayoutsUnder(SceneObject& root);
};

}  // namespace nv1
