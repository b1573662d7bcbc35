/*
 * Drives one highlight object between hidden, shown and playing its halo. Capture must come first:
 * it records the base look that every later restore returns to. The halo is a coroutine tied to
 * the cancellation source held in `cancellation_`; stopping it means cancelling that source and
 * then resetting the look from outside, since the cancelled routine leaves the look alone.
 */
#include "src/city/Nv1ItemSlotHighlight.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/ui/Image.h"
#include "src/ui/Nv1UIHaloAnimationUtility.h"

namespace nv1::game {

// The old references are dropped before the new root is checked, so an incomplete root cannot
// leave parts of the previous one in use. SetShown still works on such a root, while PlayHalo does
// nothing.
std::string Nv1ItemSlotHighlight::Capture(SceneObject* root) {
  Cancel();
  root_ = root;
  rect_.reset();
  image_.reset();
  if (!root) return "";
  RectTransform* rect = root->rectTransform();
  Image* image = root->GetComponent<Image>();
  if (!rect || !image) return !rect && !image ? "RectTransform 与 Image" : (!rect ? "RectTransform" : "Image");
  rect_ = rect;
  image_ = image;
  baseColor_ = image->color();
  basePosition_ = rect->anchoredPosition();
  baseSize_ = rect->sizeDelta();
  return "";
}

bool Nv1ItemSlotHighlight::IsShown() const { return root_ && root_->activeSelf(); }

void Nv1ItemSlotHighlight::Cancel() {
  // The field is cleared before Cancel is called, so code resumed by the cancellation no longer
  // finds this source as the current one.
  std::shared_ptr<CancellationTokenSource> source = std::move(cancellation_);
  cancellation_ = nullptr;
  if (source) source->Cancel();
}

void Nv1ItemSlotHighlight::RestoreBaseLook() {
  if (rect_ && image_) Nv1UIHaloAnimationUtility::Reset(rect_.get(), image_.get(), basePosition_, baseSize_, baseColor_);
}

void Nv1ItemSlotHighlight::Stop() {
  Cancel();
  RestoreBaseLook();
}

void Nv1ItemSlotHighlight::SetShown(bool shown) {
  Stop();
  if (root_ && root_->activeSelf() != shown) root_->SetActive(shown);
}

void Nv1ItemSlotHighlight::PlayHalo(Component& host, float duration) {
  if (!IsComplete()) return;
  Stop();
  // The starting look is applied before the object is activated, so the base look does not flash
  // up ahead of the first halo frame.
  Nv1UIHaloAnimationUtility::Apply(rect_.get(), image_.get(), basePosition_, baseSize_, baseColor_, 0);
  if (!root_->activeSelf()) root_->SetActive(true);
  if (!host.isActiveAndEnabled()) {
    RestoreBaseLook();
    return;
  }
  auto source = std::make_shared<CancellationTokenSource>();
  // Stored before the routine starts, so Cancel can reach it from its first step on.
  cancellation_ = source;
  host.StartRoutine(PlayHaloAsync(std::move(source), duration));
}

Task<void> Nv1ItemSlotHighlight::PlayHaloAsync(std::shared_ptr<CancellationTokenSource> source, float duration) {
  CancellationToken token = source->Token();
  try {
    float elapsed = 0;
    do {
      token.ThrowIfCancellationRequested();
      // Unscaled time keeps the halo moving while the game's time scale is 0. With a duration of
      // 0.6 s and frames of 0.25 s the progress is about 0.42, 0.83 and then 1, cut from 1.25;
      // that last look stays for one frame before the base look returns.
      elapsed += Time::unscaledDeltaTime();
      if (rect_ && image_)
        Nv1UIHaloAnimationUtility::Apply(rect_.get(), image_.get(), basePosition_, baseSize_, baseColor_,
                                         std::min(elapsed / duration, 1.0f));
      co_await NextFrame(token);
    } while (elapsed < duration);
    RestoreBaseLook();
  } catch (const OperationCanceledError&) {
    // A newer halo, a show or hide, or the slot's end: the canceller restores the look.
  }
  source->Dispose();
  // A newer halo may have stored its own source by now; clearing the field without this test would
  // make that halo impossible to cancel.
  if (cancellation_ == source) cancellation_ = nullptr;
}

}  // namespace nv1::game
