/*
 * Plays sequences of animation templates for one actor, keeping the instance made for each action
 * key hidden for reuse. PlaySequence collects the valid actions, PlayActionAtIndex shows one
 * instance and starts its clock, and the monitor on the top object drives
 * CheckCurrentActionProgress, which ticks the timeline and moves on when a one-shot ends.
 * currentCachedAction is what is being played; visibleCachedAction is what is shown, and it can
 * outlast the former. Repeated pause and speed calls return early while their settled flags hold,
 * so code that touches animator speeds or instances must call UnsettlePlaybackRule.
 */
#include "src/anim/QxActorFlashGo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "src/anim/Nv1FlashAvatarRuntimeUtility.h"
#include "src/anim/Nv1FlashGoRuntimeUtility.h"
#include "src/anim/Nv1FlashStateInfo.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/anim/QxFlashNodeState.h"

namespace nv1::game {
namespace {

// Floor for speeds and scales. It stays well above the 1e-6 that IsRunning tests, so a slowed
// animator still counts as running, and it keeps 1 / scale at 100 or less.
constexpr float kMinimumSpeed = 0.01f;
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

// Speed 0 marks an animator held at its end or by a pause; speed changes skip such ones so that
// they do not start again.
bool IsRunning(const Animator& animator) { return std::fabs(animator.speed()) > 1e-6f; }

float NormalizedTime(const Animator* animator) {
  return animator ? animator->GetCurrentAnimatorStateInfo(QxActorFlashGo::AnimatorLayerIndex).normalizedTime : 0;
}

}  // namespace

// ---- Monitor ---------------------------------------------------------------------------------

void QxActorFlashGoMonitor::Update() {
  if (owner_) owner_->CheckCurrentActionProgress(Time::deltaTime());
}

void QxActorFlashGoMonitor::OnDestroy() {
  if (!owner_) return;
  QxActorFlashGo* owner = owner_;
  // The link is cut before the call, so nothing can come back to the owner through this monitor.
  owner_ = nullptr;
  owner->NotifyMonitorDestroyed(this);
}

// ---- Construction and release ----------------------------------------------------------------

QxActorFlashGo::QxActorFlashGo(Transform* parentTransform, std::string actorName, Vector3 worldPosition,
                               Vector3 localScale, int sortingOrderOffsetValue, bool useRootSortingGroupValue)
    : useRootSortingGroup(useRootSortingGroupValue), sortingOrderOffset(sortingOrderOffsetValue) {
  SceneObject* top = SceneObject::Create(actorName.empty() ? "QxActorFlashGo" : std::move(actorName));
  if (parentTransform) top->SetParent(parentTransform->sceneObject(), false);
  // worldPosition is written as a local position, so with a parent it is relative to that parent.
  top->transform()->SetLocalPosition(worldPosition);
  top->transform()->SetLocalRotation(0);
  top->transform()->SetLocalScale(localScale);
  topObject = top;
  QxActorFlashGoMonitor* m = top->AddComponent<QxActorFlashGoMonitor>();
  m->Initialize(this);
  monitor = m;
  // This must run before an action instance is made, because GetOrCreateCachedAction puts
  // instances under the content root created here.
  if (useRootSortingGroup) ApplyRootSortingGroupOrder(sortingOrderOffset);
}

QxActorFlashGo::~QxActorFlashGo() { Dispose(); }

void QxActorFlashGo::Dispose() {
  // The destructor calls Dispose too, so a second call must do nothing.
  if (isDisposed) return;
  isDisposed = true;
  RestoreBattleAnimatorsBySourceRule();
  currentSequence.clear();
  currentAction.reset();
  currentCachedAction = visibleCachedAction = nullptr;
  for (auto& [key, cached] : cachedActions) DestroyCachedAction(cached);
  cachedActions.clear();
  // The monitor is detached before the top object is destroyed, so its OnDestroy finds no owner
  // and does not call back into this object.
  if (QxActorFlashGoMonitor* m = monitor.get()) m->Initialize(nullptr);
  monitor.reset();
  if (SceneObject* top = topObject.get()) Object::Destroy(top);
  topObject.reset();
}

// Puts the actor aside for Reuse and keeps its instances. The pause and the speed are undone
// before StopSequence, because they reach animators through the shown and current instance, which
// StopSequence forgets.
void QxActorFlashGo::Park() {
  if (isDisposed) return;
  SetPlaybackPausedBySourceRule(false);
  SetBattlePlaybackSpeedBySourceRule(1);
  StopSequence();
  // The scale is stored per instance and read again at the next play, so one left here would
  // change the pace after Reuse.
  for (auto& [key, cached] : cachedActions) cached.SourceSpeedScale = 1;
  currentActionPlaybackSpeedBySourceRule = 1;
  currentActionElapsedSeconds = 0;
  flashSoundCallback = nullptr;
  if (SceneObject* top = topObject.get()) top->SetActive(false);
}

bool QxActorFlashGo::Reuse(Vector3 localPosition, Vector3 localScale) {
  SceneObject* top = topObject.get();
  if (isDisposed || !top) return false;
  Transform* t = top->transform();
  t->SetLocalPosition(localPosition);
  t->SetLocalRotation(0);
  t->SetLocalScale(localScale);
  t->SetAsLastSibling();
  top->SetActive(true);
  return true;
}

void QxActorFlashGo::NotifyMonitorDestroyed(QxActorFlashGoMonitor* destroyed) {
  if (monitor.get() == destroyed || !monitor) monitor.reset();
}

// ---- Actions and instances -------------------------------------------------------------------

std::string QxActorFlashGo::ResolveActionKey(const QxActorFlashGoAction* action) {
  // The key is the action's own, else its template's name, else a fixed text. Actions without a
  // key that use the same template therefore share one cached instance.
  if (action && !action->ActionKey().empty()) return action->ActionKey();
  if (action && action->Template()) return action->Template()->name();
  return "QxActorFlashGoAction";
}

const QxActorFlashGo::CachedAction* QxActorFlashGo::FindCachedAction(std::string_view key) const {
  auto it = cachedActions.find(key);
  return it == cachedActions.end() ? nullptr : &it->second;
}

bool QxActorFlashGo::IsPlayingSameLoopAction(const QxActorFlashGoAction& action) const {
  if (isDisposed || !currentAction || !currentAction->Loop() || !currentCachedAction) return false;
  if (ResolveActionKey(currentAction.get()) != ResolveActionKey(&action)) return false;
  SceneObject* instance = currentCachedAction->ActionObject.get();
  // An instance that something else hid does not count as playing, so PlayLoop starts the loop
  // anew instead of leaving it unseen.
  return instance && instance->activeSelf();
}

QxActorFlashGo::CachedAction* QxActorFlashGo::GetOrCreateCachedAction(const QxActorFlashGoAction& action) {
  const std::string key = ResolveActionKey(&action);
  auto it = cachedActions.find(key);
  if (it != cachedActions.end() && it->second.ActionObject) return &it->second;
  SceneObject* top = topObject.get();
  if (!top || !action.Template()) return nullptr;
  SceneObject* parent = useRootSortingGroup && sortingContentRoot ? sortingContentRoot.get() : top;
  SceneObject* instance = Instantiate(*action.Template(), parent, false);
  if (!instance) return nullptr;
  UnsettlePlaybackRule();
  instance->SetName(key);
  instance->transform()->SetLocalPosition({0, 0, 0});
  instance->transform()->SetLocalRotation(0);
  instance->transform()->SetLocalScale({1, 1, 1});
  instance->SetActive(false);
  // With a root sorting group the group carries the order; without it the offset is added once to
  // the new instance itself.
  if (sortingOrderOffset != 0 && !useRootSortingGroup)
    Nv1FlashGoRuntimeUtility::AddSortingOrderOffset(instance, sortingOrderOffset);
  // Runs before the animators are gathered, so animators added by this step are found too.
  if (action.BeforeFirstShow()) action.BeforeFirstShow()(instance);

  CachedAction cached;
  cached.ActionObject = instance;
  for (Animator* animator : instance->GetComponentsInChildren<Animator>(true)) cached.Animators.emplace_back(animator);
  if (!cached.Animators.empty()) cached.Animator = cached.Animators.front();
  cached.TimelineEventState = Nv1FlashTimelineEventState::GetSourceRootTimelineEventState(instance);
  if (const auto* info = instance->GetComponent<Nv1FlashStateInfo>())
    cached.HasSourceContentSize = info->TryGetSourceContentSize(cached.SourceContentSize);
  // currentCachedAction and visibleCachedAction point at stored entries, so the container must
  // keep an entry's address while others are added.
  CachedAction& stored = cachedActions.insert_or_assign(key, std::move(cached)).first->second;
  SyncCachedActionAvatar(stored);
  ApplyRuntimeColorOffset(stored, runtimeColorOffset);
  ApplyRuntimeColorMultiplier(stored, runtimeColorMultiplier);
  return &stored;
}

void QxActorFlashGo::Prepare(const QxActorFlashGoAction& action) {
  if (!isDisposed && IsActionValid(&action)) GetOrCreateCachedAction(action);
}

void QxActorFlashGo::DeactivateCachedAction(CachedAction* cachedAction) {
  if (!cachedAction) return;
  if (SceneObject* instance = cachedAction->ActionObject.get(); instance && instance->activeSelf()) instance->SetActive(false);
}

void QxActorFlashGo::DestroyCachedAction(CachedAction& cachedAction) {
  UnsettlePlaybackRule();
  if (SceneObject* instance = cachedAction.ActionObject.get()) Object::Destroy(instance);
  cachedAction.ActionObject.reset();
}

// Visits the live animators of an instance; references to destroyed ones are skipped. The main
// animator is used only when the list is empty.
template <class F>
void QxActorFlashGo::ForEachAnimator(CachedAction& cachedAction, F&& visit) {
  if (cachedAction.Animators.empty()) {
    if (Animator* main = cachedAction.Animator.get()) visit(*main);
    return;
  }
  for (const Ref<Animator>& ref : cachedAction.Animators)
    if (Animator* animator = ref.get()) visit(*animator);
}

Nv1FlashTimelineEventState* QxActorFlashGo::CurrentTimeline() const {
  return currentCachedAction ? currentCachedAction->TimelineEventState.get() : nullptr;
}

// ---- Playing ---------------------------------------------------------------------------------

int QxActorFlashGo::PlaySequence(std::span<const QxActorFlashGoActionPtr> actions, bool clearCurrent) {
  if (isDisposed) return currentSequenceId;
  // Without clearCurrent the old instance stays visible until PlayActionAtIndex has the next one
  // ready. If no action of the new list is valid, it stays on screen with no current action.
  CachedAction* remembered = visibleCachedAction;
  // The id changes even for an empty list, so a caller can compare it to learn that its sequence
  // was replaced or stopped.
  ++currentSequenceId;
  currentSequence.clear();
  if (clearCurrent) {
    DeactivateCachedAction(remembered);
    visibleCachedAction = nullptr;
  }
  currentActionIndex = -1;
  currentAction.reset();
  currentCachedAction = nullptr;
  for (const QxActorFlashGoActionPtr& action : actions)
    if (IsActionValid(action.get())) currentSequence.push_back(action);
  if (!currentSequence.empty()) PlayActionAtIndex(0, clearCurrent ? nullptr : remembered);
  return currentSequenceId;
}

int QxActorFlashGo::PlayLoop(const QxActorFlashGoActionPtr& action) {
  if (isDisposed) return currentSequenceId;
  if (!action) {
    StopSequence();
    return currentSequenceId;
  }
  const QxActorFlashGoActionPtr looping = action->Loop() ? action : action->WithLoop(true);
  // Asking again for the loop already shown neither restarts it nor changes the sequence id, so a
  // caller may ask repeatedly.
  if (IsPlayingSameLoopAction(*looping)) return currentSequenceId;
  return PlaySequence(std::span<const QxActorFlashGoActionPtr>(&looping, 1), true);
}

void QxActorFlashGo::StopSequence() {
  if (isDisposed) return;
  DeactivateCachedAction(visibleCachedAction);
  ++currentSequenceId;
  currentSequence.clear();
  currentActionIndex = -1;
  currentAction.reset();
  currentCachedAction = visibleCachedAction = nullptr;
}

// Shows the first action from actionIndex on whose instance can be had, skipping those before it
// that fail. An index past the end, or a negative one, only clears the current action: the visible
// instance stays, which is how the last frame of a finished sequence remains on screen.
void QxActorFlashGo::PlayActionAtIndex(int actionIndex, CachedAction* cachedActionToDeactivate) {
  for (int i = std::max(actionIndex, 0); actionIndex >= 0 && size_t(i) < currentSequence.size(); ++i) {
    const QxActorFlashGoActionPtr action = currentSequence[size_t(i)];
    if (!IsActionValid(action.get())) continue;
    CachedAction* cached = GetOrCreateCachedAction(*action);
    if (!cached || !cached->ActionObject) continue;
    // Avatar and tint are brought up to date before the swap, so the instance does not appear with
    // the look it had when it was hidden.
    SyncCachedActionAvatar(*cached);
    SyncCachedActionTint(*cached);
    DeactivateCachedAction(cachedActionToDeactivate ? cachedActionToDeactivate : visibleCachedAction);
    UnsettlePlaybackRule();
    currentActionIndex = i;
    currentAction = action;
    currentCachedAction = visibleCachedAction = cached;
    // A scale of 2 plays at 0.5, a scale of 0.5 at 2.
    currentActionPlaybackSpeedBySourceRule = 1.0f / std::max(cached->SourceSpeedScale, kMinimumSpeed);
    // The object must be active before the animators are reset, because only active and enabled
    // ones are evaluated there.
    cached->ActionObject->SetActive(true);
    ResetActionAnimators(*cached);
    ApplyCurrentActionPlaybackSpeedToAnimators();
    if (Nv1FlashTimelineEventState* timeline = cached->TimelineEventState.get()) timeline->ResetTimelineEvents();
    currentActionElapsedSeconds = 0;
    collisionWaitSeconds_ = 0;
    collisionWaitReported_ = false;
    currentStartNormalizedTime = NormalizedTime(cached->Animator.get());
    currentExpectedDurationSeconds = ResolveExpectedDurationSeconds(action.get(), cached->Animator.get());
    if (isBattlePlaybackPausedBySourceRule) {
      // The fresh speeds of an instance shown while paused are what a resume must bring back;
      // a speed saved earlier (0 for a finished one-shot) would leave it frozen.
      SaveShownAnimatorSpeeds(*cached);
      PauseBattleAnimatorsBySourceRule();
    }
    return;
  }
  currentActionIndex = -1;
  currentAction.reset();
  currentCachedAction = nullptr;
}

float QxActorFlashGo::ResolveExpectedDurationSeconds(const QxActorFlashGoAction* action, const Animator* animator) {
  // The fallback duration counts only when there is no first clip. A clip of 1.5 s with a maximum
  // of 1.2 s gives 1.2, as long as the minimum is lower.
  float d = action ? std::max(action->FallbackDurationSeconds(), MinimumActionDurationSeconds) : MinimumActionDurationSeconds;
  if (animator && animator->hasController()) {
    const auto& clips = animator->runtimeAnimatorController()->animationClips();
    if (!clips.empty() && clips.front()) d = std::max(clips.front()->length(), MinimumActionDurationSeconds);
  }
  if (action && action->MaxDurationSeconds() > 0)
    d = std::min(d, std::max(action->MaxDurationSeconds(), MinimumActionDurationSeconds));
  return d;
}

bool QxActorFlashGo::HoldCurrentActionAtLastFrameBySourceRule() {
  if (isDisposed || !currentAction || !currentCachedAction || currentAction->Loop()) return false;
  CachedAction* held = currentCachedAction;
  FreezeActionAnimatorsAtOneShotEnd(*held);
  // An index equal to the sequence's length makes PlayActionAtIndex clear the current action while
  // the frozen instance stays visible. Later actions of the sequence are not played.
  PlayActionAtIndex(int(currentSequence.size()), nullptr);
  return visibleCachedAction == held;
}

bool QxActorFlashGo::ReplayCurrentSingleActionBySourceRule() {
  if (isDisposed || currentSequence.empty()) return false;
  // After a hold or a natural end the index is -1, and the first action of the last sequence is
  // replayed.
  const size_t index = currentActionIndex >= 0 && size_t(currentActionIndex) < currentSequence.size() ? size_t(currentActionIndex) : 0;
  // A copy keeps the action alive: PlaySequence clears currentSequence before it reads its span.
  const QxActorFlashGoActionPtr action = currentSequence[index];
  if (IsActionValid(action.get())) PlaySequence(std::span<const QxActorFlashGoActionPtr>(&action, 1), true);
  return currentAction != nullptr;
}

void QxActorFlashGo::ClearCachedActions() {
  if (isDisposed) return;
  StopSequence();
  for (auto& [key, cached] : cachedActions) DestroyCachedAction(cached);
  cachedActions.clear();
  visibleCachedAction = nullptr;
}

// ---- Progress and animators ------------------------------------------------------------------

void QxActorFlashGo::CheckCurrentActionProgress(float scaledDeltaSeconds) {
  if (isDisposed || !currentAction || !currentCachedAction) return;
  // The action clock stands still in a pause. The pause is applied again on each check, to catch
  // animator speeds changed since it was settled.
  if (isBattlePlaybackPausedBySourceRule) {
    PauseBattleAnimatorsBySourceRule();
    return;
  }
  // Clock and animators use the same two factors, so timeline events stay with the picture. With
  // 0.1 s passed, battle speed 2 and an action factor of 0.25, the clock moves 0.05 s, one frame
  // at 20 per second.
  currentActionElapsedSeconds +=
      std::max(scaledDeltaSeconds, 0.0f) * battlePlaybackSpeedBySourceRule * currentActionPlaybackSpeedBySourceRule;
  // Ticked before the end test, so events on the last frames are queued before the action can
  // finish.
  TickCurrentActionTimeline();
  if (currentAction->Loop() || !IsCurrentActionFinished()) return;
  FreezeActionAnimatorsAtOneShotEnd(*currentCachedAction);
  Nv1FlashTimelineEventState* timeline = CurrentTimeline();
  // A finished one-shot waits, frozen, until its collisions are taken with
  // TryConsumeCurrentActionCollision; moving on would put them out of reach, as only the current
  // action's timeline is asked. The warning is given once per play.
  if (timeline && timeline->HasPendingCollision()) {
    collisionWaitSeconds_ += std::max(scaledDeltaSeconds, 0.0f);
    if (!collisionWaitReported_ && collisionWaitSeconds_ > UnconsumedCollisionWarningSeconds) {
      collisionWaitReported_ = true;
      Log::Warning("QxActorFlashGo: " + ResolveActionKey(currentAction.get()) +
                       " has waited at its end on collisions nobody consumed",
                   topObject.get());
    }
    return;
  }
  PlayActionAtIndex(currentActionIndex + 1, nullptr);
}

void QxActorFlashGo::TickCurrentActionTimeline() {
  if (Nv1FlashTimelineEventState* timeline = CurrentTimeline())
    timeline->TickTimelineEvents(currentActionElapsedSeconds, currentAction && currentAction->Loop(), flashSoundCallback);
}

bool QxActorFlashGo::IsCurrentActionFinished() const {
  // Either measure may end the action: the elapsed time reaching the expected duration, or the
  // main animator having run one full pass since the start. A start at 0.2 ends at 1.2.
  if (currentActionElapsedSeconds >= currentExpectedDurationSeconds) return true;
  const Animator* main = currentCachedAction ? currentCachedAction->Animator.get() : nullptr;
  if (!main || main->IsInTransition(AnimatorLayerIndex)) return false;
  return NormalizedTime(main) - currentStartNormalizedTime >= 1;
}

void QxActorFlashGo::FreezeActionAnimatorsAtOneShotEnd(CachedAction& cachedAction) {
  UnsettlePlaybackRule();
  if (Animator* main = cachedAction.Animator.get()) {
    main->SetEnabled(true);
    if (main->sceneObject()->activeInHierarchy() && main->hasController()) {
      const int hash = main->GetCurrentAnimatorStateInfo(AnimatorLayerIndex).fullPathHash;
      if (hash != 0) {
        // Jumps the main animator to the hold position and evaluates it at once, before its speed
        // goes to 0. The others are stopped where they are.
        main->Play(hash, AnimatorLayerIndex, OneShotHoldNormalizedTime);
        main->Update(0);
      }
    }
  }
  ForEachAnimator(cachedAction, [](Animator& a) {
    a.SetEnabled(true);
    a.SetSpeed(0);
  });
}

void QxActorFlashGo::ResetActionAnimators(CachedAction& cachedAction) {
  UnsettlePlaybackRule();
  // Gives each animator a running speed even if a freeze left it at 0, so
  // ApplyCurrentActionPlaybackSpeedToAnimators will not skip it afterwards.
  const float speed = std::max(battlePlaybackSpeedBySourceRule, kMinimumSpeed);
  ForEachAnimator(cachedAction, [speed](Animator& a) {
    a.SetEnabled(true);
    a.SetSpeed(speed);
    a.Rebind();
    if (a.isActiveAndEnabled()) a.Update(0);
  });
}

void QxActorFlashGo::ApplyCurrentActionPlaybackSpeedToAnimators() {
  if (!currentCachedAction) return;
  UnsettlePlaybackRule();
  // With battle speed 2 and an action scale of 4 the animators run at 0.5. Ones at 0 are left
  // alone, so a frozen end pose is not set moving.
  const float speed = std::max(battlePlaybackSpeedBySourceRule * currentActionPlaybackSpeedBySourceRule, kMinimumSpeed);
  ForEachAnimator(*currentCachedAction, [speed](Animator& a) {
    if (IsRunning(a)) a.SetSpeed(speed);
  });
}

void QxActorFlashGo::PauseBattleAnimatorsBySourceRule() {
  // Nothing touched a speed or the instances since the last pause: the shown instance's
  // animators are saved and held at 0 already.
  if (isPauseSettled) return;
  UnsettlePlaybackRule();
  // Only the shown instance runs: a hidden one is given its speeds afresh when it is shown
  // (ResetActionAnimators), and then saved and held like this one while the pause lasts.
  if (visibleCachedAction) {
    auto& saved = battlePausedAnimatorSpeedByAnimator;
    ForEachAnimator(*visibleCachedAction, [&saved](Animator& a) {
      // A speed is saved at its first sighting only: on a later pass the animator is already at 0,
      // and saving that would make the resume leave it frozen.
      bool seen = false;
      for (const auto& [ref, speed] : saved) seen = seen || ref.get() == &a;
      if (!seen) saved.emplace_back(&a, a.speed());
      a.SetSpeed(0);
    });
  }
  isPauseSettled = true;
}

// Unlike the pause, this overwrites a speed saved earlier, because the instance has just been
// given new ones.
void QxActorFlashGo::SaveShownAnimatorSpeeds(CachedAction& cachedAction) {
  auto& saved = battlePausedAnimatorSpeedByAnimator;
  ForEachAnimator(cachedAction, [&saved](Animator& a) {
    for (auto& [ref, speed] : saved) {
      if (ref.get() == &a) {
        speed = a.speed();
        return;
      }
    }
    saved.emplace_back(&a, a.speed());
  });
}

void QxActorFlashGo::RestoreBattleAnimatorsBySourceRule() {
  UnsettlePlaybackRule();
  const float speed = std::max(battlePlaybackSpeedBySourceRule, kMinimumSpeed);
  // Only whether the saved speed was 0 matters. Running animators take the battle speed of now,
  // which may have changed during the pause: saved 1 with battle speed 2 gives 2, saved 0 stays 0.
  for (const auto& [ref, savedSpeed] : battlePausedAnimatorSpeedByAnimator)
    if (Animator* a = ref.get()) a->SetSpeed(std::fabs(savedSpeed) <= 1e-6f ? 0 : speed);
  ApplyCurrentActionPlaybackSpeedToAnimators();
  battlePausedAnimatorSpeedByAnimator.clear();
}

// ---- Pacing ----------------------------------------------------------------------------------

void QxActorFlashGo::SetPlaybackPausedBySourceRule(bool paused) {
  if (isDisposed) return;
  if (paused) {
    isBattlePlaybackPausedBySourceRule = true;
    PauseBattleAnimatorsBySourceRule();
  } else if (isBattlePlaybackPausedBySourceRule) {
    isBattlePlaybackPausedBySourceRule = false;
    RestoreBattleAnimatorsBySourceRule();
  }
}

void QxActorFlashGo::SetBattlePlaybackSpeedBySourceRule(float speed) {
  if (isDisposed) return;
  const float clamped = std::max(speed, kMinimumSpeed);
  // The same speed again, with no speed or instance touched since it was applied, would
  // write every animator's speed as it stands.
  if (isSpeedRuleSettled && !isBattlePlaybackPausedBySourceRule && clamped == battlePlaybackSpeedBySourceRule) return;
  // Stored even in a pause; RestoreBattleAnimatorsBySourceRule applies it on resume.
  battlePlaybackSpeedBySourceRule = clamped;
  if (isBattlePlaybackPausedBySourceRule) return;
  UnsettlePlaybackRule();
  // The shown instance only, as for the pause: a hidden one takes the speed when it is shown.
  if (visibleCachedAction)
    ForEachAnimator(*visibleCachedAction, [s = battlePlaybackSpeedBySourceRule](Animator& a) {
      if (IsRunning(a)) a.SetSpeed(s);
    });
  ApplyCurrentActionPlaybackSpeedToAnimators();
  isSpeedRuleSettled = true;
}

void QxActorFlashGo::SetCurrentActionSpeedScale(float sourceSpeedScale) {
  if (isDisposed || !currentCachedAction) return;
  const float scale = std::max(sourceSpeedScale, kMinimumSpeed);
  // Kept on the cached entry, so later plays of the same key use it too until Park resets it.
  currentCachedAction->SourceSpeedScale = scale;
  currentActionPlaybackSpeedBySourceRule = 1.0f / scale;
  UnsettlePlaybackRule();
  if (!isBattlePlaybackPausedBySourceRule) ApplyCurrentActionPlaybackSpeedToAnimators();
}

// Moves the current action on by one source frame on top of the normal clock. A timeline of 30
// frames lasting 1.5 s gives 0.05 s, the same step as the default used without a timeline. Whether
// the action has ended is left to the next CheckCurrentActionProgress.
void QxActorFlashGo::AdvanceCurrentActionOneSourceFrameBySourceRule() {
  if (isDisposed || !currentAction || !currentCachedAction || isBattlePlaybackPausedBySourceRule) return;
  float frameTime = 0.05f;
  if (Nv1FlashTimelineEventState* timeline = CurrentTimeline(); timeline && timeline->FrameCount() > 0) {
    const float quotient = timeline->DurationSeconds() / float(timeline->FrameCount());
    if (quotient > 0 && std::isfinite(quotient)) frameTime = quotient;
  }
  UnsettlePlaybackRule();
  ForEachAnimator(*currentCachedAction, [frameTime](Animator& a) {
    if (!a.hasController() || !a.isActiveAndEnabled()) return;
    const float speed = a.speed();
    // Speed 1 for this one step, so that frameTime is not scaled by the playback speed; the former
    // speed is then put back.
    a.SetSpeed(1);
    a.Update(frameTime);
    a.SetSpeed(speed);
  });
  currentActionElapsedSeconds += frameTime;
  TickCurrentActionTimeline();
}

// ---- Questions -------------------------------------------------------------------------------

bool QxActorFlashGo::IsCurrentActionEndedBySourceRule() const { return !currentAction || !currentCachedAction; }

int QxActorFlashGo::CurrentActionCollisionFrameNum() const {
  const Nv1FlashTimelineEventState* t = CurrentTimeline();
  return t ? t->CollisionFrameCount() : 0;
}

bool QxActorFlashGo::IsCurrentActionCollisionFrame() const {
  const Nv1FlashTimelineEventState* t = CurrentTimeline();
  return t && t->IsCollision();
}

int QxActorFlashGo::CurrentActionFrameIndex() const {
  const Nv1FlashTimelineEventState* t = CurrentTimeline();
  return t ? t->CurrentFrameIndex() : -1;
}

bool QxActorFlashGo::HasCurrentActionPassedFrameIndexBySourceRule(int frameIndex) const {
  if (isDisposed || !currentAction || !currentCachedAction) return false;
  // A reset timeline already reports frame 0, so it must also have ticked once before that frame
  // counts as passed.
  if (const Nv1FlashTimelineEventState* t = CurrentTimeline())
    return t->HasAdvancedFromReset() && t->CurrentFrameIndex() >= frameIndex;
  // Without a timeline, 20 frames per second are assumed: 0.25 s is frame 5.
  return currentActionElapsedSeconds > 0 &&
         std::floor(double(currentActionElapsedSeconds) * 20.0 + 0.0001) >= double(frameIndex);
}

bool QxActorFlashGo::IsCurrentActionStopping() const {
  const Nv1FlashTimelineEventState* t = CurrentTimeline();
  return t && t->IsSourceStopObjectFrame();
}

bool QxActorFlashGo::IsCurrentActionShaking() const {
  const Nv1FlashTimelineEventState* t = CurrentTimeline();
  return t && t->IsShakeFrame();
}

bool QxActorFlashGo::IsCurrentActionBattleRootStopping() const {
  const Nv1FlashTimelineEventState* t = CurrentTimeline();
  return t && t->IsSourceBattleRootStopObjectFrame();
}

// Taking the last pending collision also lets a finished one-shot move on at the next progress
// check.
bool QxActorFlashGo::TryConsumeCurrentActionCollision(int& collisionIndex, int& collisionFrameIndex) {
  collisionIndex = collisionFrameIndex = -1;
  Nv1FlashTimelineEventState* t = CurrentTimeline();
  return t && t->TryConsumeCollision(collisionIndex, collisionFrameIndex);
}

bool QxActorFlashGo::TryGetCurrentActionSourceContentSize(Vector2& sourceSize) const {
  sourceSize = {0, 0};
  if (isDisposed || !currentCachedAction || !currentCachedAction->HasSourceContentSize) return false;
  sourceSize = currentCachedAction->SourceContentSize;
  return true;
}

// ---- Appearance ------------------------------------------------------------------------------

std::string QxActorFlashGo::FormatAvatarStateForLog(Nv1FlashAvatarState s) {
  return "{body=" + std::to_string(s.BodyAvatarId) + ",hand=" + std::to_string(s.HandAvatarId) +
         ",head=" + std::to_string(s.HeadAvatarId) + "}";
}

void QxActorFlashGo::SetAvatar(Nv1FlashAvatarState avatarState) {
  if (isDisposed || avatarState == currentAvatarState) return;
  SceneObject* top = topObject.get();
  Log::Info("Nv1 Flash avatar state switch: actor=" + (top ? top->name() : std::string("null")) +
            " from=" + FormatAvatarStateForLog(currentAvatarState) + " to=" + FormatAvatarStateForLog(avatarState));
  currentAvatarState = avatarState;
  if (currentCachedAction) SyncCachedActionAvatar(*currentCachedAction);
}

// Applies only what differs from the avatar recorded on the instance. A changed body applies the
// whole avatar; with the same body, hand and head are handled one by one.
void QxActorFlashGo::SyncCachedActionAvatar(CachedAction& cached) {
  SceneObject* root = cached.ActionObject.get();
  if (!root) return;
  const Nv1FlashAvatarState target = currentAvatarState;
  if (cached.HasAppliedAvatarState && cached.AppliedAvatarState == target) return;
  if (!cached.HasAppliedAvatarState && target == Nv1FlashAvatarState::Default()) {
    // The template's own sprites (and any skin its first-show step applied) stay.
  } else if (!cached.HasAppliedAvatarState || cached.AppliedAvatarState.BodyAvatarId != target.BodyAvatarId) {
    Nv1FlashAvatarRuntimeUtility::ApplyAvatar(root, target);
  } else {
    const Nv1FlashAvatarState applied = cached.AppliedAvatarState;
    if (applied.HandAvatarId != target.HandAvatarId) {
      // Without an override the part follows the body: id 0 is applied first, then the body's id
      // if it is above 0. For body 3 the calls are 0 and then 3.
      if (target.HandAvatarId == Nv1FlashAvatarState::NoOverrideAvatarId) {
        Nv1FlashAvatarRuntimeUtility::ApplyHandAvatar(root, 0);
        if (target.BodyAvatarId > 0) Nv1FlashAvatarRuntimeUtility::ApplyHandAvatar(root, target.BodyAvatarId);
      } else {
        Nv1FlashAvatarRuntimeUtility::ApplyHandAvatar(root, target.HandAvatarId);
      }
    }
    if (applied.HeadAvatarId != target.HeadAvatarId) {
      if (target.HeadAvatarId == Nv1FlashAvatarState::NoOverrideAvatarId) {
        Nv1FlashAvatarRuntimeUtility::ApplyHeadAvatar(root, 0);
        if (target.BodyAvatarId > 0) Nv1FlashAvatarRuntimeUtility::ApplyHeadAvatar(root, target.BodyAvatarId);
      } else {
        Nv1FlashAvatarRuntimeUtility::ApplyHeadAvatar(root, target.HeadAvatarId);
      }
    }
  }
  // Recorded also when nothing was applied, so a later change is compared with the default state,
  // and a return to the default is applied rather than skipped.
  cached.AppliedAvatarState = target;
  cached.HasAppliedAvatarState = true;
}

namespace {

// A node state with no node state above it inside the instance.
bool IsRuntimeColorOffsetRoot(const QxFlashNodeState* nodeState, const SceneObject* actionRoot) {
  // Walks up from the node to the instance root; a node state met on the way, the root's own
  // included, rules the node out.
  if (!nodeState) return false;
  const SceneObject* self = nodeState->sceneObject();
  for (const SceneObject* at = self->parent(); at; at = at->parent()) {
    if (at->GetComponent<QxFlashNodeState>()) return false;
    if (at == actionRoot) return true;
  }
  return self == actionRoot;
}

template <class F>
void ForEachTopNodeState(SceneObject* root, F&& apply) {
  if (!root) return;
  for (QxFlashNodeState* node : root->GetComponentsInChildren<QxFlashNodeState>(true))
    if (IsRuntimeColorOffsetRoot(node, root)) apply(*node);
}

}  // namespace

// The color is noted on the entry so that SyncCachedActionTint can skip the walk when nothing
// changed while the instance was hidden.
void QxActorFlashGo::ApplyRuntimeColorMultiplier(CachedAction& cached, Color color) {
  ForEachTopNodeState(cached.ActionObject.get(), [color](QxFlashNodeState& n) { n.SetRuntimeColorMultiplier(color); });
  cached.AppliedColorMultiplier = color;
}

void QxActorFlashGo::ApplyRuntimeColorOffset(CachedAction& cached, Color color) {
  ForEachTopNodeState(cached.ActionObject.get(), [color](QxFlashNodeState& n) { n.SetRuntimeColorOffset(color); });
  cached.AppliedColorOffset = color;
}

void QxActorFlashGo::SyncCachedActionTint(CachedAction& cached) {
  if (cached.AppliedColorOffset != runtimeColorOffset) ApplyRuntimeColorOffset(cached, runtimeColorOffset);
  if (cached.AppliedColorMultiplier != runtimeColorMultiplier)
    ApplyRuntimeColorMultiplier(cached, runtimeColorMultiplier);
}

void QxActorFlashGo::SetRuntimeColorMultiplier(Color colorMultiplier) {
  // Characters set their tint every frame, so only a change walks nodes, and only those of the
  // shown instance: a hidden one takes the tint when it is shown (a new one when it is made).
  if (isDisposed || colorMultiplier == runtimeColorMultiplier) return;
  runtimeColorMultiplier = colorMultiplier;
  if (visibleCachedAction) ApplyRuntimeColorMultiplier(*visibleCachedAction, colorMultiplier);
}

void QxActorFlashGo::SetRuntimeColorOffset(Color colorOffset) {
  if (isDisposed) return;
  runtimeColorOffset = colorOffset;
  if (visibleCachedAction) ApplyRuntimeColorOffset(*visibleCachedAction, colorOffset);
}

void QxActorFlashGo::SetSortingOrderOffset(int newSortingOrderOffset) {
  if (isDisposed || newSortingOrderOffset == sortingOrderOffset) return;
  if (useRootSortingGroup) {
    sortingOrderOffset = newSortingOrderOffset;
    ApplyRootSortingGroupOrder(newSortingOrderOffset);
    return;
  }
  // Instances already carry the old offset, so just the difference is added: from 5 to 8 adds 3.
  // Hidden ones get it too, because showing them does not correct their order.
  const int difference = newSortingOrderOffset - sortingOrderOffset;
  sortingOrderOffset = newSortingOrderOffset;
  for (auto& [key, cached] : cachedActions)
    Nv1FlashGoRuntimeUtility::AddSortingOrderOffset(cached.ActionObject.get(), difference);
}

void QxActorFlashGo::ApplyRootSortingGroupOrder(int order) {
  SceneObject* top = topObject.get();
  if (!top) return;
  if (!sortingContentRoot) {
    SceneObject* content = SceneObject::Create("SortingContent", top);
    content->transform()->SetLocalPosition({0, 0, 0});
    content->transform()->SetLocalRotation(0);
    content->transform()->SetLocalScale({1, 1, 1});
    sortingContentRoot = content;
    rootSortingGroup = content->AddComponent<SortingGroup>();
  }
  if (SortingGroup* group = rootSortingGroup.get()) group->SetSortingOrder(order);
}

// Measures the box of the current action's visible sprites in the top object's local space, so the
// actor's own position and scale do not count. lo and hi hold a box only when this returns true.
bool QxActorFlashGo::MeasureCurrentAction(Vector2& lo, Vector2& hi) {
  SceneObject* top = topObject.get();
  SceneObject* instance = currentCachedAction ? currentCachedAction->ActionObject.get() : nullptr;
  if (isDisposed || !top || !instance) return false;
  bool any = false;
  lo = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  hi = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (SpriteRenderer* renderer : instance->GetComponentsInChildren<SpriteRenderer>(false)) {
    if (!renderer->enabled() || !renderer->sprite() || !renderer->sceneObject()->activeInHierarchy()) continue;
    const Bounds b = renderer->bounds();
    const Vector3 size = b.size();
    // Renderers with an empty box are skipped; the negated test drops NaN sizes as well.
    if (!(size.x * size.x + size.y * size.y + size.z * size.z > kEpsilon)) continue;
    for (float sx : {-1.0f, 1.0f}) {
      for (float sy : {-1.0f, 1.0f}) {
        const Vector3 corner{b.center.x + sx * b.extents.x, b.center.y + sy * b.extents.y, b.center.z + sx * b.extents.z};
        const Vector3 local = top->transform()->InverseTransformPoint(corner);
        lo = {std::min(lo.x, local.x), std::min(lo.y, local.y)};
        hi = {std::max(hi.x, local.x), std::max(hi.y, local.y)};
        any = true;
      }
    }
  }
  return any;
}

bool QxActorFlashGo::TryGetCurrentActionVisualSize(Vector2& localSize) {
  localSize = {0, 0};
  Vector2 lo, hi;
  if (!MeasureCurrentAction(lo, hi)) return false;
  localSize = {std::max(hi.x - lo.x, 0.0f), std::max(hi.y - lo.y, 0.0f)};
  return localSize.x > kEpsilon && localSize.y > kEpsilon;
}

// The offset is the highest corner above the top object's origin; a picture that ends at or below
// the origin gives false.
bool QxActorFlashGo::TryGetCurrentActionVisualTopOffset(float& localTopOffset) {
  localTopOffset = 0;
  Vector2 lo, hi;
  if (!MeasureCurrentAction(lo, hi)) return false;
  localTopOffset = hi.y;
  return localTopOffset > kEpsilon;
}

}  // namespace nv1::game
