/*
 * Maps points between world units, y-up screen pixels and y-down device pixels. WorldToScreen and
 * ScreenToWorld undo each other through a viewport fraction centred on the camera, and
 * WorldToDevice folds the same mapping plus the y flip into one matrix.
 */
#include "engine/render/CameraProjection.h"

#include <cmath>

namespace nv1 {

Vector2 CameraProjection::WorldToScreen(Vector2 world) const {
  const float hw = HalfWidth(), hh = orthographicSize;
  // A view without width or height would divide by zero, so every point lands on the viewport's
  // centre.
  if (hw == 0 || hh == 0) return pixelRect.center();
  const float vx = (world.x - position.x) / (2 * hw) + 0.5f;
  const float vy = (world.y - position.y) / (2 * hh) + 0.5f;
  return {pixelRect.x + vx * pixelRect.width, pixelRect.y + vy * pixelRect.height};
}

Vector2 CameraProjection::ScreenToWorld(Vector2 screen) const {
  if (pixelRect.width == 0 || pixelRect.height == 0) return position;
  const float vx = (screen.x - pixelRect.x) / pixelRect.width - 0.5f;
  const float vy = (screen.y - pixelRect.y) / pixelRect.height - 0.5f;
  return {position.x + vx * 2 * HalfWidth(), position.y + vy * 2 * orthographicSize};
}

Affine2D CameraProjection::WorldToDevice() const {
  const float hw = HalfWidth(), hh = orthographicSize;
  if (hw == 0 || hh == 0) return {0, 0, 0, 0, 0, 0};
  const float sx = pixelRect.width / (2 * hw);
  const float sy = pixelRect.height / (2 * hh);
  // screen = pixelRect.centre + (world - position) * s; device y = targetHeight - screen y.
  const Vector2 c = pixelRect.center();
  // For a 200x100 target filled by a view of size 5 and aspect 2 at the origin, both scales are 10
  // and world (1, 2) lands on device (110, 30).
  return {sx, 0, 0, -sy, c.x - position.x * sx, targetHeight - c.y + position.y * sy};
}

RectInt CameraProjection::DeviceViewport() const {
  const int x0 = int(std::floor(pixelRect.x));
  const int x1 = int(std::ceil(pixelRect.xMax()));
  // The flip makes yMax the upper edge: y from 10.5 to 50.5 on a height of 100 covers rows 49 to
  // 90.
  const int top = int(std::floor(targetHeight - pixelRect.yMax()));
  const int bottom = int(std::ceil(targetHeight - pixelRect.y));
  return {x0, top, x1 - x0, bottom - top};
}

}  // namespace nv1
