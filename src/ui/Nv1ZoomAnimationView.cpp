/*
 * A per-frame loop that turns elapsed time into an x and y scale and ends on exactly 1.
 */
#include "src/ui/Nv1ZoomAnimationView.h"

#include <algorithm>

#include "engine/core/Waits.h"
#include "engine/core/Time.h"

namespace nv1::game {

Task<void> Nv1ZoomAnimationView::Run(CancellationToken token) {
  SetScale(0, 0, 0);
  float elapsed = 0;
  while (elapsed < AnimationDuration) {
    token.ThrowIfCancellationRequested();
    elapsed += Time::unscaledDeltaTime();
    // The last frame can overshoot: 0.29 s plus 0.016 s would give 1.02.
    const float t = std::clamp(elapsed / AnimationDuration, 0.0f, 1.0f);
    SetScale(t, t, 1);
    co_await NextFrame(token);
  }
  SetScale(1, 1, 1);
}

}  // namespace nv1::game
