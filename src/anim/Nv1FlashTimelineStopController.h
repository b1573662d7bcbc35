#pragma once
// Freezes an animation shown once inside the interface at the first command-stop frame of its
// timeline that a frame's tick lands on. It runs its own clock (scaled frame time) beside the
// animator, which plays at speed 1 until the freeze. Only the frame a tick lands on is tested:
// a frame longer than one source frame can step over a stop frame, and the animation then runs
// on to the next one it lands on.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Animator;
}

namespace nv1::game {

class Nv1FlashTimelineEventState;

class Nv1FlashTimelineStopController final : public Component {
  NV1_COMPONENT(Nv1FlashTimelineStopController)

 public:
  // Null arguments take the animator or timeline on this object.
  void Initialize(Animator* timelineAnimator, Nv1FlashTimelineEventState* timelineEventState);
  // Starts again from 0: running, animator at speed 1, timeline reset.
  void ResetPlayback();
  // Shows the animator's current state at the timeline's current frame, at once.
  void SampleCurrentStopFrame();

  bool isStopped() const { return isStopped_; }
  float elapsedSeconds() const { return elapsedSeconds_; }

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  Ref<Animator> ownerAnimator;
  Ref<Nv1FlashTimelineEventState> ownerTimelineEventState;
  float elapsedSeconds_ = 0;
  bool isStopped_ = false;
};

}  // namespace nv1::game
