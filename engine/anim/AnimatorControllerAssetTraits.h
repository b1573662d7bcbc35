#pragma once
// Animator controllers load from "animatorController" entries: a JSON file listing the clips in
// the clip format of AnimationClip.h, the first one the default state; the controller is named
// after its file.
//   { "clips": [ { "name": "idle", "frameRate": 20, "loop": true, "curves": [ ... ] }, ... ] }
// Every animator that names the path shares the controller and its clips.
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetTraits.h"

namespace nv1 {

template <>
struct AssetTraits<AnimatorController> {
  static constexpr std::string_view kTypeName = "AnimatorController";
  static bool AcceptsKind(std::string_view kind) { return kind == "animatorController"; }
  static std::shared_ptr<AnimatorController> Load(const AssetLoadRequest& request);
};

}  // namespace nv1
