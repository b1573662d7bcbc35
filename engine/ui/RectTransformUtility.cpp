#include "engine/ui/RectTransformUtility.h"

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
  if (toWorld.Determinant() == 0) return false;
  localPoint = toWorld.Inverse().Apply(ScreenPointToWorld(screenPoint, camera));
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.rect().Contains(local);
}

}  // namespace nv1
