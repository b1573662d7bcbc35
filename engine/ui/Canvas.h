#pragma once
// The root of an interface: the canvas sizes its rectangle to the screen (or its camera's
// viewport) divided by its scale factor and draws every graphic below it over the world
// cameras. Canvas units are what layouts and sizes speak in; device pixels are canvas units
// times the scale factor.
//
//   ScreenSpaceOverlay  world space is screen pixels (origin bottom-left, y up); drawn after
//                       every camera; pointer conversions use no camera
//   ScreenSpaceCamera   the canvas fills its camera's view, placed planeDistance in front of it;
//                       drawn over that camera's viewport; pointer conversions use the camera.
//                       Without a camera it behaves as an overlay.
//
// Only a root canvas (no enabled canvas above it) places itself, scales and draws; a canvas
// nested inside another draws in its root's hierarchy order and shares its scale. Root
// canvases draw in this order: camera canvases by camera depth, then sorting order; then the
// overlays by sorting order; ties in the order the canvases were enabled.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace nv1 {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas final : public Component {
  NV1_COMPONENT(Canvas)

 public:
  static constexpr float kDefaultReferencePixelsPerUnit = 100;

  Canvas() { SkipFrameCallbacks(); }

  void Reflect(Reflector& r) override;
  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  Camera* worldCamera() const { return worldCamera_.get(); }
  void SetWorldCamera(Camera* camera);
  float planeDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Device pixels per canvas unit: a root canvas's own (its scaler's when it has an enabled
  // one), a nested canvas's root's. Values of 0 or less count as 1.
  float scaleFactor() const;
  void SetScaleFactor(float factor);
  // Sprite pixels per canvas unit at native size (a scaler sets it).
  float referencePixelsPerUnit() const;
  void SetReferencePixelsPerUnit(float ppu) { referencePixelsPerUnit_ = ppu; }

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The screen pixels the root covers (bottom-left origin).
  Rect pixelRect() const;
  // The camera pointer positions are converted with: null for an overlay.
  Camera* eventCamera() const;
  bool usesCamera() const;

  // Root only: sizes and places the rectangle over the screen at the current scale. The
  // interface's frame step does it every frame before layout.
  void UpdatePlacement();

  // The nearest enabled canvas at or above the object (inactive objects included), or null.
  static Canvas* FindNearest(const SceneObject* object);
  // Places every root canvas and rebuilds every layout now.
  static void ForceUpdateCanvases();
  // Enabled root canvases on active objects, first drawn first.
  static std::vector<Canvas*> RootCanvasesInDrawOrder();
  static void ResetForTests();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100;
  int sortingOrder_ = 0;
  float scaleFactor_ = 1;
  float placedScaleFactor_ = 0;  // the scale of the last placement: a change re-measures every layout
  float referencePixelsPerUnit_ = kDefaultReferencePixelsPerUnit;
  long enableSequence_ = 0;
};

}  // namespace nv1
