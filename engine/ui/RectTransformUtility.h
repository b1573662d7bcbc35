#pragma once
// Conversions between screen points (pixels, origin bottom-left, y up) and interface
// rectangles. Without a camera a screen point is taken as a world point (overlay canvases
// live in screen pixels); with one it goes through the camera's orthographic projection.
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Bounds.h"

namespace nv1 {

class Camera;

class RectTransformUtility {
 public:
  static Vector2 ScreenPointToWorld(Vector2 screenPoint, const Camera* camera);
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
  // False (and local untouched) when the rectangle's placement cannot be inverted (a zero scale).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector2& localPoint);
  // Half-open on the maximum edges, like Rect::Contains.
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
  // The box, in root's local space, around the rectangles of child and of every active
  // rectangle below it; an empty box at the origin when there is none.
  static Bounds CalculateRelativeRectTransformBounds(const Transform& root, const Transform& child);
};

}  // namespace nv1
