#include "engine/anim/Animator.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "engine/anim/AnimatorControllerAssetTraits.h"
#include "engine/assets/FieldBinding.h"
#include "engine/assets/Reflector.h"
#include "engine/core/CallbackGuard.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace nv1 {
namespace {

struct Registry {
  std::vector<Ref<Animator>> live;  // in the order they became enabled
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

Component* FindComponentByType(SceneObject& object, std::string_view type) {
  for (size_t i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    if (c && c->IsAlive() && c->TypeName() == type) return c;
  }
  return nullptr;
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
  const int hash = Animator::StringToHash(name);
  return hash == shortNameHash || hash == fullPathHash;
}

void Animator::ResetForTests() {
  TheRegistry().live.clear();
}

namespace {
// FNV-1a, 32 bits, over the pieces in turn (no string is built); 0 is kept free to mean "no state".
int HashPieces(std::initializer_list<std::string_view> pieces) {
  uint32_t h = 2166136261u;
  for (std::string_view piece : pieces) {
    for (unsigned char c : piece) {
      h ^= c;
      h *= 16777619u;
    }
  }
  return h == 0 ? 1 : int(h);
}
int FullPathHash(std::string_view clipName) { return HashPieces({Animator::kLayerName, ".", clipName}); }
}  // namespace

int Animator::StringToHash(std::string_view name) { return HashPieces({name}); }

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  Rebind();
}

const AnimationClip* Animator::CurrentClip() const {
  if (!controller_) return nullptr;
  const auto& clips = controller_->animationClips();
  if (stateIndex_ < 0 || size_t(stateIndex_) >= clips.size()) return nullptr;
  return clips[size_t(stateIndex_)].get();
}

void Animator::Rebind() {
  stateIndex_ = 0;
  stateTime_ = 0;
  boundState_ = -1;  // the bindings are looked up again (and kept when they still hold)
  needsEvaluation_ = true;
}

Animator::CurveTarget Animator::ResolveCurveTarget(const AnimationClipCurve& c, SceneObject& root) {
  CurveTarget resolved;
  SceneObject* target = c.binding.path.empty() ? &root : root.Find(c.binding.path);
  resolved.object = target;
  if (target && !(c.binding.componentType == AnimationClip::kSceneObjectType && c.binding.field == AnimationClip::kActiveField))
    resolved.component = FindComponentByType(*target, c.binding.componentType);
  return resolved;
}

bool Animator::BindingsStillHold(const AnimationClip& clip, SceneObject& root) const {
  if (&clip != boundClip_.get() || curveTargets_.size() != clip.curves().size()) return false;
  for (size_t i = 0; i < curveTargets_.size(); ++i) {
    const CurveTarget now = ResolveCurveTarget(clip.curves()[i], root);
    if (now.object.get() != curveTargets_[i].object.get() || now.component.get() != curveTargets_[i].component.get())
      return false;
  }
  return true;
}

void Animator::Bind() {
  boundState_ = stateIndex_;
  const AnimationClip* clip = CurrentClip();
  SceneObject* root = sceneObject();
  // Actions restart often: a rebind whose curves still reach the same objects and components
  // keeps its setters rather than building them again (which allocates).
  if (clip && root && BindingsStillHold(*clip, *root)) return;
  bindings_.clear();
  curveTargets_.clear();
  noticed_.clear();
  boundClip_ = clip ? controller_->animationClips()[size_t(stateIndex_)] : nullptr;
  if (!clip || !root) return;
  for (const AnimationClipCurve& c : clip->curves()) {
    curveTargets_.push_back(ResolveCurveTarget(c, *root));
    SceneObject* target = curveTargets_.back().object.get();
    if (!target) continue;  // a missing node animates nothing
    BoundCurve bound;
    bound.curve = &c.curve;
    bound.target = target;
    if (c.binding.componentType == AnimationClip::kSceneObjectType && c.binding.field == AnimationClip::kActiveField) {
      Ref<SceneObject> life(target);
      bound.write = [life](float v) {
        if (SceneObject* o = life.get(); o && o->activeSelf() != (v > 0.5f)) o->SetActive(v > 0.5f);
      };
    } else if (Component* component = curveTargets_.back().component.get()) {
      bound.direct = FieldBinding::FindFloat(*component, c.binding.field);
      if (bound.direct) bound.component = component;
      else bound.write = FieldBinding::Bind(*component, c.binding.field);
    }
    if (bound.write || bound.direct) bindings_.push_back(std::move(bound));
  }
  // The objects the setters reach, each once, in the order of their first setter.
  for (BoundCurve& b : bindings_) {
    const auto same = [&b](const Noticed& n) { return n.object.get() == b.target.get(); };
    auto at = std::find_if(noticed_.begin(), noticed_.end(), same);
    auto* target = b.direct ? dynamic_cast<AnimationTarget*>(b.component.get()) : nullptr;
    if (at == noticed_.end()) {
      noticed_.push_back({b.target, target ? b.component : nullptr, target});
      at = noticed_.end() - 1;
    } else if (at->target && at->target != target) {
      at->only.reset();  // more than one component or a setter: every component hears
      at->target = nullptr;
    }
    b.notice = size_t(at - noticed_.begin());
  }
}

void Animator::Evaluate() {
  const AnimationClip* clip = CurrentClip();
  if (!clip) return;
  if (boundState_ != stateIndex_) Bind();
  const float t = clip->ClipTime(stateTime_);
  needsEvaluation_ = false;
  for (Noticed& n : noticed_) n.changed = false;
  for (BoundCurve& b : bindings_) {
    if (!b.target.get()) continue;
    const float v = b.curve->Evaluate(t, b.keyHint);
    if (!b.direct) {
      b.write(v);
    } else if (b.component.get() && std::bit_cast<uint32_t>(*b.direct) != std::bit_cast<uint32_t>(v)) {
      *b.direct = v;
      noticed_[b.notice].changed = true;
    }
  }
  // An object gone since it was bound was written nothing and hears nothing.
  for (const Noticed& n : noticed_) {
    SceneObject* target = n.object.get();
    if (!target) continue;
    if (!n.target) {
      target->SendToComponents(ComponentCallback::OnDidApplyAnimationProperties);
      continue;
    }
    // What the notice would do for the one component that takes it.
    if (!target->activeInHierarchy()) continue;
    target->SetLayoutDirty();
    Component* only = n.only.get();
    if (!only || !only->HasAwoken()) continue;
    AnimationTarget* animated = n.target;
    const bool changed = n.changed;
    RunGuarded([animated, changed] { animated->OnAnimatedFloatsWritten(changed); }, target);
  }
}

void Animator::Update(float deltaTime) {
  if (!CurrentClip()) return;
  const float step = deltaTime * speed_;
  // A frozen or paused animator whose state and time did not change writes nothing.
  if (step == 0 && !needsEvaluation_) return;
  stateTime_ += step;
  Evaluate();
}

void Animator::Play(int stateHash, int /*layer*/, float normalizedTime) {
  if (!controller_) return;
  const auto& clips = controller_->animationClips();
  for (size_t i = 0; i < clips.size(); ++i) {
    if (!clips[i]) continue;
    const std::string& name = clips[i]->name();
    if (StringToHash(name) != stateHash && FullPathHash(name) != stateHash) continue;
    const bool same = int(i) == stateIndex_;
    stateIndex_ = int(i);
    needsEvaluation_ = true;
    if (normalizedTime == -std::numeric_limits<float>::infinity()) {
      if (!same) stateTime_ = 0;
    } else {
      stateTime_ = normalizedTime * clips[i]->length();
    }
    return;
  }
  Log::Warning("Animator.Play: state " + std::to_string(stateHash) + " not found in " + controller_->name(),
               sceneObject());
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Play(StringToHash(stateName), layer, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
  AnimatorStateInfo info;
  const AnimationClip* clip = CurrentClip();
  if (!clip) return info;
  info.shortNameHash = StringToHash(clip->name());
  info.fullPathHash = FullPathHash(clip->name());
  info.length = clip->length();
  info.loop = clip->isLooping();
  info.speed = speed_;
  info.normalizedTime = clip->length() > 0 ? stateTime_ / clip->length() : 0;
  return info;
}

void Animator::Reflect(Reflector& r) {
  // A template's animator, or a fresh copy, is at its default state: the controller needs no
  // rebind of its own here.
  r.Field("controller", controller_);
  r.Field("speed", speed_);
}

void Animator::OnEnable() {
  needsEvaluation_ = true;
  TheRegistry().live.emplace_back(this);
}

void Animator::OnDisable() {
  auto& live = TheRegistry().live;
  live.erase(std::remove_if(live.begin(), live.end(), [this](const Ref<Animator>& a) { return !a || a.get() == this; }),
             live.end());
}

void Animator::AdvanceAll(float deltaTime) {
  // A copy, since writes may enable or disable others; its storage is kept for the next frame.
  static std::vector<Ref<Animator>> live;
  live.assign(TheRegistry().live.begin(), TheRegistry().live.end());
  for (const Ref<Animator>& ref : live) {
    Animator* animator = ref.get();
    if (animator && animator->isActiveAndEnabled()) animator->Update(deltaTime);
  }
  live.clear();
}

}  // namespace nv1

namespace nv1 {
void Animator::InstallFrameHook() {
  static Engine::HookId hook = 0;
  Engine::ReplaceFramePhaseHook(hook, FramePhase::Animation, [] { AdvanceAll(Time::deltaTime()); });
}
}  // namespace nv1
