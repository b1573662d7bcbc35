#pragma once
// The city's slide-in of a screen: from below the visible area to its shown position in 0.5 s of
// unscaled time with a smooth-step ease, while a transparent full-screen layer just behind it
// swallows taps. However the slide ends (arrival, cancellation, an error, the modal destroyed),
// the modal, while it exists, lands on its shown position and the blocker is gone.
#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"

namespace nv1 {
class RectTransform;
}

namespace nv1::game {

class Nv1ModalPresentationUtility {
 public:
  static constexpr float PresentationDuration = 0.5f;
  static constexpr float FallbackDesignHeight = 640;

  // Fails with ArgumentError without a modal, InvalidOperationError when its parent has no
  // rectangle or its background layout cannot be refitted; OperationCanceledError on cancel.
  static Task<void> PlayPresentationAsync(RectTransform* modalRect, CancellationToken token);
};

}  // namespace nv1::game
