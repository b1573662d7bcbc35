#pragma once
// A component that takes its animated floats without a notice to its object's every component.
// An object whose animated fields are all floats of one such component is not sent
// OnDidApplyAnimationProperties: after each evaluation that wrote them the animator marks the
// object's layout, as the notice does, and calls that component alone (while its object is
// active and it has awoken), telling it whether a value changed.
namespace nv1 {

class AnimationTarget {
 public:
  virtual ~AnimationTarget() = default;
  // After an evaluation wrote this component's floats; changed: one of them now holds another
  // value, bit for bit, than before.
  virtual void OnAnimatedFloatsWritten(bool changed) = 0;

 protected:
  AnimationTarget() = default;
  AnimationTarget(const AnimationTarget&) = default;
  AnimationTarget& operator=(const AnimationTarget&) = default;
};

}  // namespace nv1
