#pragma once
// An orthographic camera: it looks down +z at its object's world x and y and shows
// orthographicSize world units above and below that point, into its viewport of the screen or
// of its target texture. Cameras render by depth, lowest first (RenderPipeline).
// Screen points are target pixels with the origin at the bottom-left, y up; z carries through.
// Serialized: "orthographicSize", "depth", "clearFlags" (a member's name), "backgroundColor",
// "rect", "cullingMask", "allowHDR", "allowMSAA", "targetTexture" (a package path),
// "isMainCamera". The aspect always follows the viewport in a template.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/RenderTexture.h"

namespace nv1 {

enum class CameraClearFlags { SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Component {
  NV1_COMPONENT(Camera)

 public:
  bool orthographic() const { return true; }
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  // Width / height of the view; follows the viewport's pixels until set.
  float aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_ = 0; }
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color c) { backgroundColor_ = c; }
  // Normalised viewport of the target: (0, 0, 1, 1) is all of it.
  Rect rect() const { return rect_; }
  void SetRect(Rect r) { rect_ = r; }
  int cullingMask() const { return cullingMask_; }
  void SetCullingMask(int mask) { cullingMask_ = mask; }
  bool allowHDR() const { return allowHDR_; }
  void SetAllowHDR(bool v) { allowHDR_ = v; }
  bool allowMSAA() const { return allowMSAA_; }
  void SetAllowMSAA(bool v) { allowMSAA_ = v; }
  const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }
  // The scene's main camera (Camera::main) is the first enabled camera that says it is one.
  bool isMainCamera() const { return isMain_; }
  void SetMainCamera(bool v) { isMain_ = v; }

  // The viewport in target pixels (bottom-left origin).
  Rect pixelRect() const;
  int pixelWidth() const { return int(pixelRect().width); }
  int pixelHeight() const { return int(pixelRect().height); }
  CameraProjection Projection() const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // World x, y of the visible rectangle.
  Rect WorldViewRect() const;

  // Renders now into its target (or the screen) with the current device; nothing without one.
  void Render();

  static Camera* main();

  void Reflect(Reflector& r) override;

 private:
  float orthographicSize_ = 5;
  float aspect_ = 0;  // 0: follow the viewport
  float depth_ = 0;
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  Color backgroundColor_ = Color(0.19f, 0.3f, 0.47f, 0);
  Rect rect_{0, 0, 1, 1};
  int cullingMask_ = -1;
  bool allowHDR_ = false;
  bool allowMSAA_ = false;
  bool isMain_ = false;
  std::shared_ptr<RenderTexture> target_;
};

}  // namespace nv1
