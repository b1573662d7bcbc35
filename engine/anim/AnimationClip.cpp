/*
 * Turns clip JSON into curves and back, and maps an animator's running time onto the clip's own
 * span. Reading settles the frame rate before the curves, because frame lists become timed keys by
 * dividing by it, and gathers the latest curve end on the way, to serve as the length when the
 * JSON gives none. The first fault found throws, so the caller gets no half-built clip.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

[[noreturn]] void Fail(const std::string& source, const std::string& what) {
  throw InvalidDataError("[AnimationClip] " + source + ": " + what);
}

float NumberAt(const nlohmann::json& j, const std::string& source, const std::string& what) {
  if (!j.is_number()) Fail(source, what + " is not a number");
  const double v = j.get<double>();
  if (!std::isfinite(v)) Fail(source, what + " is not finite");
  return float(v);
}

}  // namespace

// A zero, negative or NaN rate fails the comparison and becomes the default.
AnimationClip::AnimationClip(std::string name, float length, bool loop, float frameRate)
    : name_(std::move(name)), length_(length), loop_(loop), frameRate_(frameRate > 0 ? frameRate : kDefaultFrameRate) {}

// Leaves length_ alone: a clip built by hand needs its length set too, since at length 0 ClipTime
// stays at 0.
void AnimationClip::AddCurve(CurveBinding binding, AnimationCurve curve) {
  curves_.push_back({std::move(binding), std::move(curve)});
}

// For a loop of length 1.5, state time 3.75 gives 0.75 and exactly 1.5 gives 0. fmod keeps the
// sign of its input, so -0.5 is lifted by one length to 1.0.
float AnimationClip::ClipTime(float stateTime) const {
  if (length_ <= 0) return 0;
  if (loop_) {
    float t = std::fmod(stateTime, length_);
    return t < 0 ? t + length_ : t;
  }
  return std::clamp(stateTime, 0.0f, length_);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json, const std::string& source) {
  if (!json.is_object()) Fail(source, "a clip must be an object");
  auto clip = std::make_shared<AnimationClip>();
  if (json.contains("name")) {
    if (!json["name"].is_string()) Fail(source, "name is not a string");
    clip->name_ = json["name"].get<std::string>();
  }
  if (json.contains("frameRate")) {
    float rate = NumberAt(json["frameRate"], source, "frameRate");
    clip->frameRate_ = rate > 0 ? rate : kDefaultFrameRate;
  }
  if (json.contains("loop")) {
    if (!json["loop"].is_boolean()) Fail(source, "loop is not a boolean");
    clip->loop_ = json["loop"].get<bool>();
  }
  float end = 0;
  if (json.contains("curves")) {
    const auto& curves = json["curves"];
    if (!curves.is_array()) Fail(source, "curves is not an array");
    for (size_t i = 0; i < curves.size(); ++i) {
      const auto& c = curves[i];
      const std::string where = "curve " + std::to_string(i);
      if (!c.is_object()) Fail(source, where + " is not an object");
      CurveBinding binding;
      for (auto [key, slot] : {std::pair<const char*, std::string*>{"path", &binding.path},
                               {"component", &binding.componentType},
                               {"field", &binding.field}}) {
        // Only path may be left out; it then stays empty and means the animator's own object.
        if (!c.contains(key)) {
          if (std::string(key) == "path") continue;
          Fail(source, where + " has no " + key);
        }
        if (!c[key].is_string()) Fail(source, where + " " + key + " is not a string");
        *slot = c[key].get<std::string>();
      }
      if (binding.componentType.empty() || binding.field.empty()) Fail(source, where + " has an empty binding");
      CurveInterpolation interpolation = CurveInterpolation::Step;
      if (c.contains("interpolation")) {
        const auto& mode = c["interpolation"];
        // A mode that is not a string equals neither name, so it too ends in Fail.
        if (mode == "step") interpolation = CurveInterpolation::Step;
        else if (mode == "linear") interpolation = CurveInterpolation::Linear;
        else Fail(source, where + " interpolation must be \"step\" or \"linear\"");
      }
      std::vector<Keyframe> keys;
      if (c.contains("frames")) {
        if (!c["frames"].is_array()) Fail(source, where + " frames is not an array");
        const auto& frames = c["frames"];
        for (size_t f = 0; f < frames.size(); ++f) {
          keys.push_back({float(f) / clip->frameRate_, NumberAt(frames[f], source, where + " frame")});
        }
        // The count, not the last key's time, so the last frame gets its full duration: 3 frames
        // at rate 20 have keys at 0, 0.05 and 0.1 but end at 0.15.
        end = std::max(end, float(frames.size()) / clip->frameRate_);
      } else if (c.contains("keys")) {
        if (!c["keys"].is_array()) Fail(source, where + " keys is not an array");
        for (const auto& k : c["keys"]) {
          if (!k.is_array() || k.size() != 2) Fail(source, where + " key is not a [time, value] pair");
          keys.push_back({NumberAt(k[0], source, where + " key time"), NumberAt(k[1], source, where + " key value")});
        }
        // AnimationCurve's constructor makes the same check but throws ArgumentError; catching it
        // here reports bad data with its source and curve. Equal times pass.
        for (size_t k = 1; k < keys.size(); ++k) {
          if (keys[k].time < keys[k - 1].time) Fail(source, where + " keys are not in ascending time");
        }
        if (!keys.empty()) end = std::max(end, keys.back().time);
      } else {
        Fail(source, where + " has neither frames nor keys");
      }
      clip->AddCurve(std::move(binding), AnimationCurve(std::move(keys), interpolation));
    }
  }
  // A given length replaces the gathered end, whether shorter or longer than the curves; 0 is
  // accepted.
  clip->length_ = end;
  if (json.contains("length")) {
    float length = NumberAt(json["length"], source, "length");
    if (length < 0) Fail(source, "length is negative");
    clip->length_ = length;
  }
  return clip;
}

// Curves read from frames are written as keys too. The explicit length keeps their last frame's
// duration, which keys alone would lose: 0.1 instead of 0.15 in the three-frame case.
nlohmann::json AnimationClip::ToJson() const {
  nlohmann::json curves = nlohmann::json::array();
  for (const auto& c : curves_) {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : c.curve.keys()) keys.push_back({k.time, k.value});
    curves.push_back({{"path", c.binding.path},
                      {"component", c.binding.componentType},
                      {"field", c.binding.field},
                      {"interpolation", c.curve.interpolation() == CurveInterpolation::Step ? "step" : "linear"},
                      {"keys", keys}});
  }
  return {{"name", name_}, {"frameRate", frameRate_}, {"length", length_}, {"loop", loop_}, {"curves", curves}};
}

}  // namespace nv1
