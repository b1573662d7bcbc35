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
  size_t hint = 0;
  return Evaluate(time, hint);
}

float AnimationCurve::Evaluate(float time, size_t& hint) const {
  if (keys_.empty()) return 0.0f;
  if (time < keys_.front().time) return keys_.front().value;
  // The key in force is the last one not after time. A player moves forward a little each
  // evaluation: the key found last time or the one after it is tried before a search.
  const size_t n = keys_.size();
  const auto inForce = [&](size_t k) { return k < n && keys_[k].time <= time && (k + 1 == n || time < keys_[k + 1].time); };
  size_t current = hint;
  if (!inForce(current)) {
    if (inForce(current + 1)) {
      ++current;
    } else {
      const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                         [](float t, const Keyframe& k) { return t < k.time; });
      if (next == keys_.end()) return keys_.back().value;
      current = size_t(next - keys_.begin()) - 1;
    }
  }
  hint = current;
  if (current + 1 == n) return keys_.back().value;
  if (interpolation_ == CurveInterpolation::Step) return keys_[current].value;
  const Keyframe& at = keys_[current];
  const Keyframe& next = keys_[current + 1];
  const float span = next.time - at.time;
  if (span <= 0) return next.value;
  const float t = (time - at.time) / span;
  return at.value + (next.value - at.value) * t;
}

}  // namespace nv1
