#pragma once
// Plays the clips of its controller on one layer and writes the animated fields of the
// components below its object. The animation phase of the frame (after Update and the task
// continuations, before LateUpdate) advances every animator that is enabled on an active
// object by the scaled frame time times its speed; Update(dt) does the same on demand, and
// Update(0) evaluates without moving. After writing, every object whose fields were written
// gets OnDidApplyAnimationProperties on its components, once per evaluation (an object whose
// fields all belong to one AnimationTarget: that component's call instead).
//
// State time is unbounded: the normalised time of a loop keeps growing past 1 (2.5 is the
// middle of the third pass); a one-shot holds its last frame while its normalised time grows.
//
// Serialized: "controller" (a package path, see AnimatorControllerAssetTraits.h) and "speed".
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationTarget.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace nv1 {

struct AnimatorStateInfo {
  int fullPathHash = 0;   // of "Base Layer." + the clip's name; never 0
  int shortNameHash = 0;  // of the clip's name
  float normalizedTime = 0;
  float length = 0;
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view name) const;
};

class Animator final : public Component {
  NV1_COMPONENT(Animator)

 public:
  static constexpr const char* kLayerName = "Base Layer";

  static void ResetForTests();

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);
  bool hasController() const { return controller_ != nullptr; }

  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  // Back to the default state at its start; bindings are looked up again (setters whose curves
  // still reach the same objects and components are kept). Writes nothing.
  void Rebind();
  // Advances by deltaTime x speed and writes the fields (0 evaluates in place). An animator at
  // speed 0 (or a zero step) whose state and time have not changed since its last evaluation
  // writes nothing: frozen and paused animators cost nothing per frame.
  void Update(float deltaTime);
  // Switches to the state (full-path or short-name hash) at a normalised time; the default
  // (negative infinity) starts it from 0 unless it is the state already playing. An unknown
  // hash logs a warning and changes nothing. The fields are written at the next evaluation.
  void Play(int stateHash, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
  void Play(std::string_view stateName, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool IsInTransition(int /*layer*/) const { return false; }

  // Stable, non-zero hash of a state name.
  static int StringToHash(std::string_view name);

  // The frame's animation phase: every animator enabled on an active object, in the order
  // they were enabled, advances by the delta.
  static void AdvanceAll(float deltaTime);
  // Plugs AdvanceAll(scaled frame time) into the engine's animation phase (again after an
  // engine reset); once, however often it is called.
  static void InstallFrameHook();

  void Reflect(Reflector& r) override;

 protected:
  using Component::Update;  // the per-frame callback; Update(float) is the animator's own step
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct BoundCurve {
    const AnimationCurve* curve = nullptr;
    std::function<void(float)> write;  // a setter, for a field that is no plain float
    float* direct = nullptr;           // or the float itself, written while its component lives
    Ref<Component> component;
    Ref<SceneObject> target;
    size_t notice = 0;   // its object's place in noticed_
    size_t keyHint = 0;  // the curve's key found at the last evaluation
  };
  // An object the bindings write, and how it hears of an evaluation: the one AnimationTarget
  // whose floats are all its animated fields, or (target null) every component's notice.
  struct Noticed {
    Ref<SceneObject> object;
    Ref<Component> only;
    AnimationTarget* target = nullptr;
    bool changed = false;  // during an evaluation: a direct float took another value
  };
  // What one curve of the bound clip reaches: its object and, for a field curve, the component.
  struct CurveTarget {
    Ref<SceneObject> object;
    Ref<Component> component;
  };
  const AnimationClip* CurrentClip() const;
  static CurveTarget ResolveCurveTarget(const AnimationClipCurve& curve, SceneObject& root);
  bool BindingsStillHold(const AnimationClip& clip, SceneObject& root) const;
  void Bind();
  void Evaluate();

  std::shared_ptr<AnimatorController> controller_;
  float speed_ = 1;
  int stateIndex_ = 0;
  float stateTime_ = 0;
  int boundState_ = -1;  // state the bindings were made for; -1 after Rebind
  std::vector<BoundCurve> bindings_;
  std::shared_ptr<AnimationClip> boundClip_;  // the clip bindings_ were made for (held: they point into it)
  std::vector<CurveTarget> curveTargets_;     // per curve of that clip, in order
  bool needsEvaluation_ = true;  // a state, time or binding change since the last evaluation
  // The objects bindings_ write, each once, in the order of their first binding.
  std::vector<Noticed> noticed_;
};

}  // namespace nv1
