#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nv1::game {

// Scales a full-screen animation so that it covers the battle field's 1136 x 640 design
// viewport, when it is enabled.
class Nv1FlashViewportFit final : public Component {
  NV1_COMPONENT(Nv1FlashViewportFit)

 public:
  static constexpr float kDesignWidth = 1136;
  static constexpr float kDesignHeight = 640;

  Nv1FlashViewportFit() { SkipFrameCallbacks(); }

  void ApplyViewportCoverScale();
  void SetSource(Vector2 viewportSize, Vector3 localScale) {
    sourceViewportSize = viewportSize;
    sourceLocalScale = localScale;
  }

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override { ApplyViewportCoverScale(); }

 private:
  Vector2 sourceViewportSize{960, 640};
  Vector3 sourceLocalScale{1, 1, 1};
};

}  // namespace nv1::game
