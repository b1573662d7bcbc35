#pragma once
// Fits an orthographic scene camera to the design width (1334 x 750 unless the scene sets
// another): the design width always fills the visible width, the visible height follows the
// screen's shape, the design's left edge sits at the viewport's left edge and y = 0 at its
// bottom. In the one-sided mode the viewport also leaves out the notch strip. It refits when
// the screen size changes and, one-sided, when the notch changes.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Camera;
}

namespace nv1::game {

enum class Nv1CameraViewportMode { FullScreen = 0, OneSidedHorizontalSafeArea = 1 };

class Nv1CameraAdapter final : public Component {
  NV1_COMPONENT(Nv1CameraAdapter)

 public:
  static constexpr float kDefaultDesignWidth = 1334;
  static constexpr float kDefaultDesignHeight = 750;

  void ApplyAdapter();
  void HandleSafeAreaChanged();

  Nv1CameraViewportMode viewportMode() const { return viewportMode_; }
  void SetViewportMode(Nv1CameraViewportMode mode) { viewportMode_ = mode; }
  void SetDesignSize(float width, float height) {
    designWidth = width;
    designHeight = height;
  }

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool IsOneSided() const { return viewportMode_ == Nv1CameraViewportMode::OneSidedHorizontalSafeArea; }

  Ref<Camera> targetCamera;
  float designWidth = kDefaultDesignWidth;
  float designHeight = kDefaultDesignHeight;
  Nv1CameraViewportMode viewportMode_ = Nv1CameraViewportMode::FullScreen;
  int lastScreenWidth = 0;
  int lastScreenHeight = 0;
};

}  // namespace nv1::game
