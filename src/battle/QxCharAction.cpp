/*
 * Carries out the basic steps of a fight: the swing, the heal, the slide of a knocked-down
 * character and the slide back to a point. Swing and heal do their work only on ticks where the
 * clip reports a collision, and hold their targets weakly, so each tick locks the target anew and
 * both end early once it is gone. The two slides move currentPos by speed and delta instead. The
 * knock-down then waits on the wall clock, while the fall-back ends by position alone.
 */
#include "src/battle/QxCharAction.h"

#include <algorithm>

#include "src/app/QxCommon.h"
#include "src/battle/Nv1BattleField.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxElementObject.h"
#include "src/battle/QxWorld.h"
#include "src/data/QxHero.h"

namespace nv1::game {

namespace {

constexpr float FieldHeight = 640;
constexpr float SafeMargin = 30;
// The same margin inside a field 1136 wide: 1136 - 30 = 1106.
constexpr float FallbackLeftBound = 30, FallbackRightBound = 1106;

}  // namespace

// Compares squares to spare the root; the limit amounts to 0.00001 pixels, so a slide must land on
// its point, not just come near it.
bool QxIsSamePosition(Vector2 a, Vector2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < 1e-10f;
}

// The result is a range, not a point: x holds the left bound and y the right one.
Vector2 QxBattleSafeHorizontalBounds() {
  if (Nv1BattleField* controller = Nv1BattleField::Shared()) {
    return controller->GetBattleSafeHorizontalBounds(SafeMargin);
  }
  return Vector2(FallbackLeftBound, FallbackRightBound);
}

// Actions that only show a clip keep this empty step and the clip-based end below.
void QxCharAction::DoAction(QxChar&, float, QxWorld&) {}

bool QxCharAction::IsFinish(QxChar& actioner) { return actioner.IsCurrentElementPlayEnds(); }

void QxCharAttackAction::DoAction(QxChar& actioner, float, QxWorld& world) {
  if (!actioner.IsCurrentElementCollision()) return;
  const auto victim = target.lock();
  if (!victim) return;
  const int hitNum = actioner.GetCurrentCollisionFrameNum();
  // A healer's swing lands no blow, and leaves before any sound or effect.
  if (actioner.attackType == ATTACK_TYPE::ATTACK_TYPE_HEAL) return;
  // A ranged attacker shoots unless its target stands close; then it hits like a melee one.
  if (actioner.attackType == ATTACK_TYPE::ATTACK_TYPE_FAR && !actioner.IsNearBy(victim.get())) {
    QxChar::PlaySound(actioner.hitSoundId);
    actioner.CastFlyItem(victim, nullptr, world, hitNum, isCri);
    return;
  }
  // The second sound takes part only when both ids are set (-1 means none).
  int sound = actioner.hitSoundId;
  if (actioner.hitSoundId != -1 && actioner.hitSoundId2 != -1 && QxCommon::CosmeticRandom(2) == 1)
    sound = actioner.hitSoundId2;
  QxChar::PlaySound(sound);
  if (Nv1BattleField* controller = Nv1BattleField::Shared()) {
    controller->AddEffectToTarget(*victim, isCri ? 28 : actioner.flyItemInfo.flyItemHitAniId);
  }
  victim->BeAttacked(actioner, hitNum, isCri);
}

// A target that is dead but still held elsewhere does not cut the swing short; only one that no
// longer exists does.
bool QxCharAttackAction::IsFinish(QxChar& actioner) {
  if (target.expired()) return true;
  return QxCharAction::IsFinish(actioner);
}

void QxCharDownAction::DoAction(QxChar& actioner, float delta, QxWorld&) {
  if (IsFinish(actioner)) return;
  // Must come before the return for a spent slide: the clip may end after the slide has stopped,
  // and without a begin time IsFinish would never hold.
  if (actioner.IsCurrentElementPlayEnds() && downBeginTime == 0) downBeginTime = QxBattleClockSeconds();
  // From 300 at 450 per second the slide lasts about 0.67 seconds and covers close to 100 pixels.
  // With a delta of 0.1 the first step is (300 - 45) * 0.1 = 25.5 pixels.
  speed -= Deceleration * delta;
  if (speed <= 0) return;
  const float step = speed * delta;
  const Vector2 bounds = QxBattleSafeHorizontalBounds();
  const float x = actioner.dir == DIR::DIR_RIGHT ? actioner.currentPos.x - step : actioner.currentPos.x + step;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  actioner.currentPos = Vector2(std::clamp(x, bounds.x, std::max(bounds.x, bounds.y)),
                                std::clamp(actioner.currentPos.y, 0.0f, FieldHeight));
}

bool QxCharDownAction::IsFinish(QxChar& actioner) {
  if (!actioner.HasCurrentElement() || !actioner.flashGo) return true;
  // Only DoAction sets downBeginTime, so the action lasts at least until a tick has seen the
  // clip's end.
  if (!actioner.IsCurrentElementPlayEnds() || downBeginTime == 0) return false;
  return QxBattleClockSeconds() >= downBeginTime + downTime;
}

void QxCharHealAction::DoAction(QxChar& actioner, float, QxWorld& world) {
  if (!actioner.IsCurrentElementCollision()) return;
  const auto target = targetActor.lock();
  // A target that died during the swing gains nothing (no hit points, buffers or aggro for
  // healing it); the healer's own gain, its sound and the effect still come.
  const bool targetAlive = target && !target->IsDead();
  if (targetAlive) {
    // Asked before BeHeal, while the hit points are still those from before the heal; topping up a
    // full target draws no aggro.
    if (auto healer = std::dynamic_pointer_cast<QxHero>(actioner.SharedChar()); healer && !target->IsHpFull()) {
      if (Nv1BattleField* controller = Nv1BattleField::Shared()) {
        controller->AddAllAggro(healer, healer->aggroValue);
      }
    }
    target->BeHeal(actioner);
    // The goal may have turned to another target since the swing began, so the heal counts for it
    // only when both still mean the same character. The mark is what lets the goal look for
    // another target.
    if (auto goal = std::dynamic_pointer_cast<QxCharGoalHeal>(actioner.currentGoal);
        goal && !actioner.isAIControl && goal->targetActor.lock() == target) {
      goal->MarkTargetHealed();
    }
  }
  QxChar::PlaySound(actioner.hitSoundId);
  // The value is a percentage of the healer's attack, cut to a whole number: 30 with an attack of
  // 55 gives 16.5, so 16 points.
  if (const auto selfHeal = actioner.GetBufferByBufferType(BUFFER_TYPE::BUFFER_HEAL_WITH_SELF_HEAL)) {
    actioner.ChangeHp(static_cast<float>(
        static_cast<int32_t>(selfHeal->bufferInfo.value * static_cast<float>(actioner.GetAtk()) / 100)));
  }
  if (!target) return;
  if (targetAlive) {
    // The healer's own buffer is only the source: the target gets a plain attack change with the
    // same value and time.
    if (const auto atkUp = actioner.GetBufferByBufferType(BUFFER_TYPE::BUFFER_HEAL_WITH_ATK_UP)) {
      target->AddBufferByBufferInfo({BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, atkUp->bufferInfo.value,
                                     atkUp->bufferInfo.time, BUFFER_OR_DEBUFFER::BUFFER},
                                    false);
    }
    if (const auto defUp = actioner.GetBufferByBufferType(BUFFER_TYPE::BUFFER_HEAL_WITH_DEF_UP)) {
      target->AddBufferByBufferInfo({BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, defUp->bufferInfo.value,
                                     defUp->bufferInfo.time, BUFFER_OR_DEBUFFER::BUFFER},
                                    false);
    }
  }
  const Vector2 at(static_cast<float>(static_cast<int>(target->currentPos.x)),
                   static_cast<float>(static_cast<int>(target->currentPos.y)));
  world.AddObjectToWorld(std::make_shared<QxElementObject>("mov_eff_5", 0, at, false, 1.0f));
}

bool QxCharHealAction::IsFinish(QxChar& actioner) {
  if (targetActor.expired()) return true;
  return QxCharAction::IsFinish(actioner);
}

// Each step is at most speed * delta long: 16 pixels for a delta of 0.016.
void QxCharFallBackAction::DoAction(QxChar& actioner, float delta, QxWorld&) {
  if (IsFinish(actioner)) return;
  actioner.currentPos = QxCommon::CloseToByDegree(actioner.currentPos, targetPos, speed * delta);
}

bool QxCharFallBackAction::IsFinish(QxChar& actioner) { return QxIsSamePosition(actioner.currentPos, targetPos); }

}  // namespace nv1::game
