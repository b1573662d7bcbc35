/*
 * Moves points between the screen, the world and a rectangle's local space, where the hit test is
 * made. The bounds calculation goes through world space too, from each rectangle's corners into
 * the root's space.
 */
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace nv1 {

Vector2 RectTransformUtility::ScreenPointToWorld(Vector2 screenPoint, const Camera* camera) {
  if (!camera) return screenPoint;
  return camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0}).xy();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  if (!camera) return worldPoint.xy();
  return camera->WorldToScreenPoint(worldPoint).xy();
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  const Affine2D toWorld = rect.LocalToWorldMatrix();
  // A zero determinant has no inverse, so the test comes before the division it would need.
  if (toWorld.Determinant() == 0) return false;
  localPoint = toWorld.Inverse().Apply(ScreenPointToWorld(screenPoint, camera));
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  // The conversion must come first: local holds a usable point only when it succeeds, and a
  // rectangle that cannot be inverted contains no point.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.rect().Contains(local);
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform& root, const Transform& child) {
  const Affine2D toRoot = root.WorldToLocalMatrix();
  bool any = false;
  Vector2 lo, hi;
  for (RectTransform* rt : child.sceneObject()->GetComponentsInChildren<RectTransform>(false)) {
    for (const Vector3& corner : rt->GetWorldCorners()) {
      const Vector2 p = toRoot.Apply(corner.xy());
      // The first corner sets both ends. Starting from zero would pull the origin into the box:
      // corners from 5 to 9 must give 5 to 9, not 0 to 9.
      lo = any ? Vector2{std::min(lo.x, p.x), std::min(lo.y, p.y)} : p;
      hi = any ? Vector2{std::max(hi.x, p.x), std::max(hi.y, p.y)} : p;
      any = true;
    }
  }
  Bounds b;
  if (any) b.SetMinMax({lo.x, lo.y, 0}, {hi.x, hi.y, 0});
  return b;
}

}  // namespace nv1
