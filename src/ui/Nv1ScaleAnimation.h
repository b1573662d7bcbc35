#pragma once
// What the pop and the zoom share: one scale presentation at a time on the object's own
// transform, on the unscaled frame time. Play cancels a running one and starts a new one as a
// routine of the component, so it also ends when the object is deactivated or the component is
// destroyed; disabling puts the scale back to 1. The field holds the running presentation's
// cancellation source, and a presentation that ends clears it only while it still holds its own.
#include <memory>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace nv1::game {

class Nv1ScaleAnimation : public Component {
 public:
  // Restarts the presentation.
  void Play();
  bool IsPlaying() const { return animationCancellation != nullptr; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

  // The presentation itself; it checks the token before every step.
  virtual Task<void> Run(CancellationToken token) = 0;
  // "[Nv1PopAnimationView] 弹出动画异常：" and the like.
  virtual const char* ErrorPrefix() const = 0;

  void SetScale(float x, float y, float z = 1);
  void CancelAnimation();

  std::shared_ptr<CancellationTokenSource> animationCancellation;

 private:
  Task<void> PlayAnimationAsync(std::shared_ptr<CancellationTokenSource> source);
};

}  // namespace nv1::game
