/*
 * Derives a camera's pixel rectangles and its world and screen conversions from its settings and
 * its target. TargetRectOf picks the texture or the screen, pixelRect scales the normalised
 * viewport by it, and Projection gathers the results for the conversion methods. These values are
 * worked out on each call, so a change of target size, viewport or transform shows in the next
 * one. Drawing itself is left to RenderPipeline.
 */
#include "engine/render/Camera.h"

#include "engine/assets/Reflector.h"
#include "engine/render/RenderTextureAssetTraits.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPipeline.h"

namespace nv1 {
namespace {

constexpr EnumMember kClearFlagsMembers[] = {
    {"SolidColor", int64_t(CameraClearFlags::SolidColor)},
    {"Depth", int64_t(CameraClearFlags::Depth)},
    {"Nothing", int64_t(CameraClearFlags::Nothing)},
};

RectInt TargetRectOf(const Camera& camera) {
  if (const auto& t = camera.targetTexture()) return {0, 0, t->width(), t->height()};
  return RenderPipeline::ScreenRect();
}

}  // namespace

Rect Camera::pixelRect() const {
  RectInt target = TargetRectOf(*this);
  // On a 1920x1080 target, a rect of (0.5, 0, 0.5, 1) gives (960, 0, 960, 1080).
  return {rect_.x * target.width, rect_.y * target.height, rect_.width * target.width, rect_.height * target.height};
}

float Camera::aspect() const {
  // A positive aspect_ overrides the viewport; a viewport without height gives 1 instead of
  // dividing by zero.
  if (aspect_ > 0) return aspect_;
  Rect px = pixelRect();
  return px.height > 0 ? px.width / px.height : 1.0f;
}

CameraProjection Camera::Projection() const {
  CameraProjection p;
  Vector3 pos = transform()->position();
  p.position = {pos.x, pos.y};
  p.orthographicSize = orthographicSize_;
  p.aspect = aspect();
  p.pixelRect = pixelRect();
  p.targetHeight = float(TargetRectOf(*this).height);
  return p;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector2 s = Projection().WorldToScreen(world.xy());
  // z becomes the distance in front of the camera: world z 0 seen from z -10 gives 10, and
  // ScreenToWorldPoint adds the camera's z back.
  return {s.x, s.y, world.z - transform()->position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Vector2 w = Projection().ScreenToWorld(screen.xy());
  return {w.x, w.y, transform()->position().z + screen.z};
}

Rect Camera::WorldViewRect() const {
  CameraProjection p = Projection();
  // With size 5 and aspect 2 at the origin, this is (-10, -5, 20, 10).
  return {p.position.x - p.HalfWidth(), p.position.y - p.orthographicSize, 2 * p.HalfWidth(), 2 * p.orthographicSize};
}

void Camera::Render() {
  if (RenderDevice* device = RenderDevice::Current()) RenderPipeline::RenderCamera(*this, *device);
}

Camera* Camera::main() {
  // When several cameras are marked main, the first in depth order wins; null means none is.
  for (Camera* camera : RenderPipeline::CamerasByDepth()) {
    if (camera->isMain_) return camera;
  }
  return nullptr;
}

void Camera::Reflect(Reflector& r) {
  r.Field("orthographicSize", orthographicSize_);
  r.Field("depth", depth_);
  r.Field("clearFlags", clearFlags_, kClearFlagsMembers);
  r.Field("backgroundColor", backgroundColor_);
  r.Field("rect", rect_);
  r.Field("cullingMask", cullingMask_);
  r.Field("allowHDR", allowHDR_);
  r.Field("allowMSAA", allowMSAA_);
  r.Field("targetTexture", target_);
  r.Field("isMainCamera", isMain_);
}

}  // namespace nv1
