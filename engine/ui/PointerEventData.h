#pragma once
// What the event system tells a handler about a pointer: where it is, where it was pressed,
// what lies under it, and which objects the current gesture involves. Positions are screen
// pixels (origin bottom-left, y up).
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace nv1 {

struct RaycastResult {
  Ref<SceneObject> gameObject;  // the graphic's object that the ray stopped on
  Ref<Camera> eventCamera;      // the camera of its canvas (null for an overlay)
  Vector2 screenPosition;
  bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
 public:
  int pointerId = -1;
  Vector2 position;
  Vector2 delta;          // since the previous frame
  Vector2 pressPosition;  // where the current press began
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<SceneObject> pointerEnter;    // the object the pointer is over (its enter target)
  Ref<SceneObject> pointerPress;    // the object that handles the press (down or click)
  Ref<SceneObject> rawPointerPress; // the object the press hit
  Ref<SceneObject> pointerDrag;     // the object that handles the drag of this press
  std::vector<Ref<SceneObject>> hovered;  // objects that received enter and no exit yet
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  // The camera the press was converted with (null for an overlay canvas or no hit).
  Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera.get(); }
  Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.get(); }
  bool IsPointerMoving() const { return delta.SqrLength() > 0; }
};

}  // namespace nv1
