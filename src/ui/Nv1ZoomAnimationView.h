#pragma once
// Grows its object linearly from nothing to full size in 0.3 s of unscaled time every time the
// object is enabled. The frame time is added before the first value is shown, so the first
// frame already shows some growth.
#include "src/ui/Nv1ScaleAnimation.h"

namespace nv1::game {

class Nv1ZoomAnimationView final : public Nv1ScaleAnimation {
  NV1_COMPONENT(Nv1ZoomAnimationView)
 public:
  static constexpr float AnimationDuration = 0.3f;

 protected:
  void OnEnable() override { Play(); }
  Task<void> Run(CancellationToken token) override;
  const char* ErrorPrefix() const override { return "[Nv1ZoomAnimationView] 缩放动画异常："; }
};

}  // namespace nv1::game
