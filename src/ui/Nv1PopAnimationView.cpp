/*
 * Drives a scale animation frame by frame: Run turns elapsed time into a 0 to 1 position, and
 * EvaluateKeyframes reads the x and y tables there.
 */
#include "src/ui/Nv1PopAnimationView.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Waits.h"
#include "engine/core/Time.h"

namespace nv1::game {

// Finds the first key at or after t and blends from the key before it: t = 0.1 lies 3/7 of the way
// from 0.07 to 0.14, so x is 0.98 + 3/7 * 0.07 = 1.01.
float Nv1PopAnimationView::EvaluateKeyframes(float t, const std::array<float, 15>& values) {
  const auto& k = KeyTimes;
  if (t <= k[0]) return values[0];
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    if (k[i + 1] < t) continue;
    const float span = k[i + 1] - k[i];
    const float u = span > 0 ? std::clamp((t - k[i]) / span, 0.0f, 1.0f) : 0.0f;
    return values[i] + u * (values[i + 1] - values[i]);
  }
  return values.back();
}

void Nv1PopAnimationView::OnEnable() {
  if (playOnEnable) Play();
  else SetScale(1, 1, 1);
}

Task<void> Nv1PopAnimationView::Run(CancellationToken token) {
  float elapsed = 0;
  while (elapsed < AnimationDuration) {
    token.ThrowIfCancellationRequested();
    const float t = std::clamp(elapsed / AnimationDuration, 0.0f, 1.0f);
    SetScale(EvaluateKeyframes(t, ScaleXValues), EvaluateKeyframes(t, ScaleYValues), 1);
    elapsed += Time::unscaledDeltaTime();
    co_await NextFrame(token);
  }
  // The loop's last frame falls short of the final key, so the exact end scale is set here; a
  // cancelled run throws before reaching it.
  SetScale(1, 1, 1);
}

void Nv1PopAnimationView::Reflect(Reflector& r) { r.Field("playOnEnable", playOnEnable); }

}  // namespace nv1::game
