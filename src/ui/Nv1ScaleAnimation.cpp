/*
 * Runs a derived view's Run as a cancellable routine, with the cancellation source shared between
 * the field and the routine. Play stores the new source before the routine starts, so IsPlaying is
 * true from the outset.
 */
#include "src/ui/Nv1ScaleAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace nv1::game {

void Nv1ScaleAnimation::SetScale(float x, float y, float z) { transform()->SetLocalScale({x, y, z}); }

void Nv1ScaleAnimation::CancelAnimation() {
  // The field is emptied before Cancel, so code that reacts to the cancellation already finds
  // nothing playing.
  std::shared_ptr<CancellationTokenSource> source = std::move(animationCancellation);
  animationCancellation = nullptr;
  if (source) source->Cancel();
}

void Nv1ScaleAnimation::Play() {
  CancelAnimation();
  auto source = std::make_shared<CancellationTokenSource>();
  animationCancellation = source;
  StartRoutine(PlayAnimationAsync(std::move(source)));
}

void Nv1ScaleAnimation::OnDisable() {
  CancelAnimation();
  SetScale(1, 1, 1);
}

void Nv1ScaleAnimation::OnDestroy() { CancelAnimation(); }

Task<void> Nv1ScaleAnimation::PlayAnimationAsync(std::shared_ptr<CancellationTokenSource> source) {
  try {
    co_await Run(source->Token());
  } catch (const OperationCanceledError&) {
    // Stopped by a newer presentation, a disable or the end of the object: silent.
  } catch (const std::exception& e) {
    Log::Error(std::string(ErrorPrefix()) + e.what(), sceneObject());
  }
  source->Dispose();
  // If Play has put a newer source here, clearing it would make IsPlaying false and leave the
  // newer presentation out of CancelAnimation's reach.
  if (animationCancellation == source) animationCancellation = nullptr;
}

}  // namespace nv1::game
