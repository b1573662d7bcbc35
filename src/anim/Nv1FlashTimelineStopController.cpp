/*
 * Runs an animation until its timeline reaches a command-stop frame, then freezes it there.
 * Initialize and enabling both reset the clock, the animator speed and the timeline; Update then
 * adds frame time, ticks the timeline and, on a stop frame, samples the pose and sets the speed to
 * 0. Once isStopped_ is set, Update does nothing until ResetPlayback.
 */
#include "src/anim/Nv1FlashTimelineStopController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/assets/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "src/anim/Nv1FlashTimelineEventState.h"

namespace nv1::game {

void Nv1FlashTimelineStopController::Initialize(Animator* timelineAnimator,
                                                Nv1FlashTimelineEventState* timelineEventState) {
  ownerAnimator = Ref<Animator>(timelineAnimator ? timelineAnimator : GetComponent<Animator>());
  ownerTimelineEventState = Ref<Nv1FlashTimelineEventState>(
      timelineEventState ? timelineEventState : GetComponent<Nv1FlashTimelineEventState>());
  ResetPlayback();
}

void Nv1FlashTimelineStopController::ResetPlayback() {
  // OnEnable comes here too, so the references are looked up again while they are still empty.
  if (!ownerAnimator) ownerAnimator = Ref<Animator>(GetComponent<Animator>());
  if (!ownerTimelineEventState) ownerTimelineEventState = Ref<Nv1FlashTimelineEventState>(GetComponent<Nv1FlashTimelineEventState>());
  elapsedSeconds_ = 0;
  isStopped_ = false;
  if (Animator* animator = ownerAnimator.get()) animator->SetSpeed(1);
  if (Nv1FlashTimelineEventState* timeline = ownerTimelineEventState.get()) timeline->ResetTimelineEvents();
}

void Nv1FlashTimelineStopController::SampleCurrentStopFrame() {
  Animator* animator = ownerAnimator.get();
  Nv1FlashTimelineEventState* timeline = ownerTimelineEventState.get();
  if (!animator || !timeline || timeline->FrameCount() <= 0) return;
  // Frame 15 of 30 gives 0.5 of the state's length.
  const float t = std::clamp(float(timeline->CurrentFrameIndex()) / float(std::max(timeline->FrameCount(), 1)), 0.0f, 1.0f);
  animator->Play(animator->GetCurrentAnimatorStateInfo(0).fullPathHash, 0, t);
  animator->Update(0);
}

void Nv1FlashTimelineStopController::OnEnable() { ResetPlayback(); }

void Nv1FlashTimelineStopController::Update() {
  Animator* animator = ownerAnimator.get();
  Nv1FlashTimelineEventState* timeline = ownerTimelineEventState.get();
  // Without command stops this clock does not run, and the animator simply plays on.
  if (isStopped_ || !animator || !timeline || !timeline->HasCommandStopFrames()) return;
  elapsedSeconds_ += Time::deltaTime();
  timeline->TickTimelineEvents(elapsedSeconds_, false);
  if (!timeline->IsCommandStopFrame()) return;
  isStopped_ = true;
  // The animator can be slightly apart from this clock, so its pose is set to the stop frame
  // before it is held.
  SampleCurrentStopFrame();
  animator->SetSpeed(0);
}

void Nv1FlashTimelineStopController::Reflect(Reflector& r) {
  r.Field("ownerAnimator", ownerAnimator);
  r.Field("ownerTimelineEventState", ownerTimelineEventState);
  r.Field("elapsedSeconds", elapsedSeconds_);
  r.Field("isStopped", isStopped_);
}

}  // namespace nv1::game
