#pragma once
// The animation player of one thing on screen (a battle character, projectile, effect, a stage
// icon, a hero preview). It owns a top object and shows one action at a time below it. Each
// action's template is instantiated the first time it is played and kept, hidden, under the
// action's key; showing it again restarts it from its first frame, so after warm-up playing
// instantiates nothing. It plays a sequence of actions one after another, or one action as an
// endless loop; every frame (its monitor's Update) it advances the current action's clock by
// scaled time x battle speed x action speed and ticks the action's baked timeline. A finished
// one-shot freezes on its last frame (normalised 0.999) and the next action starts, except while
// collision frames of the action still wait to be consumed by the battle.
//
// Pacing comes from outside: the battle pauses the player while another object stops the world
// (every animator held at speed 0, its previous speed saved) and sets the battle speed; a
// character scales its current action's speed. The player answers the battle's timeline
// questions for the current action. Appearance: avatar skins, runtime tints and the drawing
// order offset (one "SortingContent" sorting group for the whole actor, or an offset added to
// every instance), and the drawn size of the current instance.
//
// A plain object owned by whoever creates it: Dispose (or the destructor) releases it once;
// after that every operation returns at once and the questions answer false, 0 or -1.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/anim/Nv1FlashAvatarState.h"
#include "src/anim/QxActorFlashGoAction.h"

namespace nv1 {
class SortingGroup;
}

namespace nv1::game {

class Nv1FlashTimelineEventState;
class QxActorFlashGo;

// Drives its player once per frame from the top object; tells the player when it goes away.
class QxActorFlashGoMonitor final : public Component {
  NV1_COMPONENT(QxActorFlashGoMonitor)

 public:
  void Initialize(QxActorFlashGo* owner) { owner_ = owner; }
  QxActorFlashGo* owner() const { return owner_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  QxActorFlashGo* owner_ = nullptr;
};

class QxActorFlashGo {
 public:
  static constexpr int AnimatorLayerIndex = 0;
  static constexpr float MinimumActionDurationSeconds = 0.05f;
  static constexpr float OneShotHoldNormalizedTime = 0.999f;
  // A one-shot that waits this long on collisions nobody consumes is reported, once.
  static constexpr float UnconsumedCollisionWarningSeconds = 5.0f;

  using SoundCallback = std::function<void(const std::string& soundName, int loopCount)>;

  struct CachedAction {
    Ref<SceneObject> ActionObject;
    Ref<nv1::Animator> Animator;
    std::vector<Ref<nv1::Animator>> Animators;
    Ref<Nv1FlashTimelineEventState> TimelineEventState;
    Vector2 SourceContentSize;
    bool HasSourceContentSize = false;
    Nv1FlashAvatarState AppliedAvatarState;
    bool HasAppliedAvatarState = false;
    // The player's tint as this instance's nodes hold it: only the shown instance follows a
    // change, a hidden one catches up when it is shown.
    Color AppliedColorMultiplier{1, 1, 1, 1};
    Color AppliedColorOffset{0, 0, 0, 0};
    float SourceSpeedScale = 1;
  };

  // The top object `actorName` ("QxActorFlashGo" when empty) under parentTransform at local
  // position worldPosition (relative to the parent, despite the name) and local scale.
  QxActorFlashGo(Transform* parentTransform, std::string actorName, Vector3 worldPosition, Vector3 localScale,
                 int sortingOrderOffset, bool useRootSortingGroup = false);
  ~QxActorFlashGo();
  QxActorFlashGo(const QxActorFlashGo&) = delete;
  QxActorFlashGo& operator=(const QxActorFlashGo&) = delete;

  // ---- Playing ----
  int PlaySequence(std::span<const QxActorFlashGoActionPtr> actions, bool clearCurrent);
  int PlayLoop(const QxActorFlashGoActionPtr& action);
  void StopSequence();
  bool HoldCurrentActionAtLastFrameBySourceRule();
  bool ReplayCurrentSingleActionBySourceRule();
  void ClearCachedActions();
  // Instantiates the action's template now, hidden, so that its first play copies nothing.
  void Prepare(const QxActorFlashGoAction& action);
  void Dispose();
  // ---- Reuse ----
  // Stops, lifts the battle's pause, speed and action speed scales and the sound callback, and
  // hides the top object: with its instances kept, the player waits to be shown again as if new.
  void Park();
  // Shows a parked player again at that local position and scale, last among its siblings
  // (where a new player would be made). False once disposed or without its top object.
  bool Reuse(Vector3 localPosition, Vector3 localScale);
  void SetFlashSoundCallback(SoundCallback soundCallback) { flashSoundCallback = std::move(soundCallback); }

  // ---- Pacing ----
  void SetBattlePlaybackPausedBySourceRule(bool paused) { SetPlaybackPausedBySourceRule(paused); }
  void SetPlaybackPausedBySourceRule(bool paused);
  void SetBattlePlaybackSpeedBySourceRule(float speed);
  void SetCurrentActionSpeedScale(float sourceSpeedScale);
  void AdvanceCurrentActionOneSourceFrameBySourceRule();
  // The monitor's per-frame step with the engine's scaled frame time.
  void CheckCurrentActionProgress(float scaledDeltaSeconds);

  // ---- Questions about the current action ----
  bool IsCurrentActionEndedBySourceRule() const;
  float CurrentActionExpectedDurationSeconds() const { return currentExpectedDurationSeconds; }
  int CurrentActionCollisionFrameNum() const;
  bool IsCurrentActionCollisionFrame() const;
  int CurrentActionFrameIndex() const;
  bool HasCurrentActionPassedFrameIndexBySourceRule(int frameIndex) const;
  bool IsCurrentActionStopping() const;
  bool IsCurrentActionShaking() const;
  bool IsCurrentActionBattleRootStopping() const;
  bool TryConsumeCurrentActionCollision(int& collisionIndex, int& collisionFrameIndex);
  bool TryGetCurrentActionSourceContentSize(Vector2& sourceSize) const;

  // ---- Appearance ----
  void SetAvatar(Nv1FlashAvatarState avatarState);
  void SetBodyAvatar(int bodyAvatarId) { SetAvatar(currentAvatarState.WithBodyAvatarId(bodyAvatarId)); }
  void SetHandAvatar(int handAvatarId) { SetAvatar(currentAvatarState.WithHandAvatarId(handAvatarId)); }
  void SetHeadAvatar(int headAvatarId) { SetAvatar(currentAvatarState.WithHeadAvatarId(headAvatarId)); }
  static std::string FormatAvatarStateForLog(Nv1FlashAvatarState state);
  void SetRuntimeColorMultiplier(Color colorMultiplier);
  void SetRuntimeColorOffset(Color colorOffset);
  void SetSortingOrderOffset(int newSortingOrderOffset);
  bool TryGetCurrentActionVisualSize(Vector2& localSize);
  bool TryGetCurrentActionVisualTopOffset(float& localTopOffset);

  // ---- State ----
  SceneObject* TopObject() const { return topObject.get(); }
  bool IsDisposed() const { return isDisposed; }
  bool isPaused() const { return isBattlePlaybackPausedBySourceRule; }
  int currentSequenceIdValue() const { return currentSequenceId; }
  Nv1FlashAvatarState avatarState() const { return currentAvatarState; }
  int sortingOrderOffsetValue() const { return sortingOrderOffset; }
  float currentActionElapsedSecondsValue() const { return currentActionElapsedSeconds; }
  float currentActionPlaybackSpeed() const { return currentActionPlaybackSpeedBySourceRule; }
  // The instance on screen (it stays after a sequence ended, showing its last frame) and the
  // current one; null when none.
  const CachedAction* visibleAction() const { return visibleCachedAction; }
  const CachedAction* currentActionInstance() const { return currentCachedAction; }
  const CachedAction* FindCachedAction(std::string_view key) const;
  size_t cachedActionCount() const { return cachedActions.size(); }

  void NotifyMonitorDestroyed(QxActorFlashGoMonitor* destroyed);

  static std::string ResolveActionKey(const QxActorFlashGoAction* action);
  static bool IsActionValid(const QxActorFlashGoAction* action) { return action && action->Template(); }
  static float ResolveExpectedDurationSeconds(const QxActorFlashGoAction* action, const nv1::Animator* animator);

 private:
  bool IsPlayingSameLoopAction(const QxActorFlashGoAction& action) const;
  CachedAction* GetOrCreateCachedAction(const QxActorFlashGoAction& action);
  void PlayActionAtIndex(int actionIndex, CachedAction* cachedActionToDeactivate);
  static void DeactivateCachedAction(CachedAction* cachedAction);
  void DestroyCachedAction(CachedAction& cachedAction);
  bool IsCurrentActionFinished() const;
  void FreezeActionAnimatorsAtOneShotEnd(CachedAction& cachedAction);
  void ResetActionAnimators(CachedAction& cachedAction);
  void ApplyCurrentActionPlaybackSpeedToAnimators();
  void PauseBattleAnimatorsBySourceRule();
  void RestoreBattleAnimatorsBySourceRule();
  void SaveShownAnimatorSpeeds(CachedAction& cachedAction);
  // Something may have changed an animator's speed or the set of instances: the next pause
  // and the next battle speed are applied in full.
  void UnsettlePlaybackRule() { isPauseSettled = isSpeedRuleSettled = false; }
  void TickCurrentActionTimeline();
  // Every animator of the instance, or the main one when the list is empty.
  template <class F>
  static void ForEachAnimator(CachedAction& cachedAction, F&& visit);
  Nv1FlashTimelineEventState* CurrentTimeline() const;

  void SyncCachedActionAvatar(CachedAction& cachedAction);
  void SyncCachedActionTint(CachedAction& cachedAction);
  void ApplyRuntimeColorMultiplier(CachedAction& cachedAction, Color color);
  void ApplyRuntimeColorOffset(CachedAction& cachedAction, Color color);
  void ApplyRootSortingGroupOrder(int order);
  bool MeasureCurrentAction(Vector2& minimum, Vector2& maximum);

  std::map<std::string, CachedAction, std::less<>> cachedActions;
  std::vector<QxActorFlashGoActionPtr> currentSequence;
  std::vector<std::pair<Ref<nv1::Animator>, float>> battlePausedAnimatorSpeedByAnimator;
  bool useRootSortingGroup;
  int sortingOrderOffset;
  Ref<SceneObject> sortingContentRoot;
  Ref<SortingGroup> rootSortingGroup;
  Nv1FlashAvatarState currentAvatarState;
  Ref<QxActorFlashGoMonitor> monitor;
  int currentSequenceId = 0;
  int currentActionIndex = -1;
  QxActorFlashGoActionPtr currentAction;
  CachedAction* currentCachedAction = nullptr;
  CachedAction* visibleCachedAction = nullptr;
  Color runtimeColorOffset{0, 0, 0, 0};
  Color runtimeColorMultiplier{1, 1, 1, 1};
  float currentActionElapsedSeconds = 0;
  float currentStartNormalizedTime = 0;
  float currentExpectedDurationSeconds = 0;
  bool isBattlePlaybackPausedBySourceRule = false;
  float battlePlaybackSpeedBySourceRule = 1;
  // Set once a pause (the shown instance's animators saved and at 0) or a battle speed has been
  // applied in full, cleared by anything that writes an animator's speed or changes the
  // instances. Hidden instances are left alone: showing one gives it the current pause and speed.
  bool isPauseSettled = false;
  bool isSpeedRuleSettled = false;
  float currentActionPlaybackSpeedBySourceRule = 1;
  SoundCallback flashSoundCallback;
  bool isDisposed = false;
  Ref<SceneObject> topObject;
  // How long the current one-shot has waited at its end on unconsumed collisions (scaled s).
  float collisionWaitSeconds_ = 0;
  bool collisionWaitReported_ = false;
};

}  // namespace nv1::game
