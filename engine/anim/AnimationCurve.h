#pragma once
// One animated value over time: keys (time in seconds, value) in ascending time. Step curves
// hold each key's value until the next key (the converted animations bake one key per source
// frame); linear curves interpolate between keys. Before the first key the first value holds,
// after the last the last.
#include <cstddef>
#include <vector>

namespace nv1 {

enum class CurveInterpolation { Step = 0, Linear = 1 };

struct Keyframe {
  float time = 0;
  float value = 0;
  constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys must be in ascending time (equal times allowed: the later key wins from that time on).
  explicit AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interpolation = CurveInterpolation::Step);

  float Evaluate(float time) const;
  // The same value; hint (any number at first) carries the key found from one call to the next,
  // so that a time moving forward finds its key without a search.
  float Evaluate(float time, size_t& hint) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  CurveInterpolation interpolation() const { return interpolation_; }
  // Time of the last key; 0 without keys.
  float Duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
  CurveInterpolation interpolation_ = CurveInterpolation::Step;
};

}  // namespace nv1
