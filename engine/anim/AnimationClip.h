#pragma once
// An animation clip: curves, each bound to one field of one component by the path from the
// animator's object ("" for that object itself, "child/grandchild" below it), the component's
// registered type name and the field's name as the component declares it in Reflect. The
// pseudo component "SceneObject" with the field "active" switches an object on and off.
//
// Stored in the template format's JSON:
//   {"name": "mov_x", "frameRate": 20, "length": 1.5, "loop": true,
//    "curves": [{"path": "body/arm", "component": "QxFlashNodeState", "field": "localM00",
//                "interpolation": "step", "frames": [1, 0.98, 0.95]},
//               {"path": "", "component": "QxFlashNodeState", "field": "localMulA",
//                "interpolation": "linear", "keys": [[0, 1], [0.5, 0]]}]}
// "frames" holds one value per source frame (key times i / frameRate), "keys" explicit
// [time, value] pairs. Without "length" a clip lasts to the end of its last source frame.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationCurve.h"

namespace nv1 {

struct CurveBinding {
  std::string path;
  std::string componentType;
  std::string field;
  bool operator==(const CurveBinding&) const = default;
};

struct AnimationClipCurve {
  CurveBinding binding;
  AnimationCurve curve;
};

class AnimationClip {
 public:
  static constexpr const char* kSceneObjectType = "SceneObject";
  static constexpr const char* kActiveField = "active";
  static constexpr float kDefaultFrameRate = 20.0f;

  AnimationClip() = default;
  AnimationClip(std::string name, float length, bool loop, float frameRate = kDefaultFrameRate);

  // A damaged clip is an InvalidDataError whose message begins "[AnimationClip] " and names
  // the source.
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, const std::string& source);
  nlohmann::json ToJson() const;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  float length() const { return length_; }
  void set_length(float seconds) { length_ = seconds; }
  bool isLooping() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }
  float frameRate() const { return frameRate_; }
  const std::vector<AnimationClipCurve>& curves() const { return curves_; }
  void AddCurve(CurveBinding binding, AnimationCurve curve);

  // The clip time that plays at a state time: wrapped for loops, held at the end otherwise.
  float ClipTime(float stateTime) const;

 private:
  std::string name_;
  float length_ = 0;
  bool loop_ = false;
  float frameRate_ = kDefaultFrameRate;
  std::vector<AnimationClipCurve> curves_;
};

}  // namespace nv1
