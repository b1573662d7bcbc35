#include "engine/anim/AnimationCurve.h"

#include <algorithm>

#include "engine/core/Errors.h"

namespace nv1 {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interpolation)
    : keys_(std::move(keys)), interpolation_(interpolation) {
  for (size_t i = 1; i < keys_.size(); ++i) {
    if (keys_[i].time < keys_[i - 1].time) throw ArgumentError("AnimationCurve keys must be in ascending time");
  }
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time < keys_.front().time) return keys_.front().value;
  // First key strictly after time: the one before it is the key in force.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  if (next == keys_.end()) return keys_.back().value;
  auto current = next - 1;
  if (interpolation_ == CurveInterpolation::Step) return current->value;
  const float span = next->time - current->time;
  if (span <= 0) return next->value;
  const float t = (time - current->time) / span;
  return current->value + (next->value - current->value) * t;
}

}  // namespace nv1
