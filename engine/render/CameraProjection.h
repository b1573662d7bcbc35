#pragma once
// The orthographic projection of a camera onto its target. Screen coordinates are pixels of
// the target with the origin at the bottom-left, y up (as pointer positions are reported);
// device coordinates are the same pixels with the origin at the top-left, y down.
#include "engine/core/Math.h"
#include "engine/core/Math.h"

namespace nv1 {

struct CameraProjection {
  Vector2 position;             // camera world x, y
  float orthographicSize = 5;   // half the visible height, world units
  float aspect = 1;             // visible width / height
  Rect pixelRect;               // viewport in screen pixels (bottom-left origin)
  float targetHeight = 0;       // pixels of the whole target, for device coordinates

  float HalfWidth() const { return orthographicSize * aspect; }
  Vector2 WorldToScreen(Vector2 world) const;
  Vector2 ScreenToWorld(Vector2 screen) const;
  // World -> device pixels, the matrix renderers draw with.
  Affine2D WorldToDevice() const;
  // The viewport in device pixels (top-left origin), rounded outward to whole pixels.
  RectInt DeviceViewport() const;
};

}  // namespace nv1
