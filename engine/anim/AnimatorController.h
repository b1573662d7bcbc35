#pragma once
// The states an animator can play: one layer, one state per clip, named after the clip; the
// first clip is the default state.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace nv1 {

class AnimatorController {
 public:
  AnimatorController() = default;
  AnimatorController(std::string name, std::vector<std::shared_ptr<AnimationClip>> clips)
      : name_(std::move(name)), clips_(std::move(clips)) {}

  const std::string& name() const { return name_; }
  const std::vector<std::shared_ptr<AnimationClip>>& animationClips() const { return clips_; }
  void AddClip(std::shared_ptr<AnimationClip> clip) { clips_.push_back(std::move(clip)); }

 private:
  std::string name_;
  std::vector<std::shared_ptr<AnimationClip>> clips_;
};

}  // namespace nv1
