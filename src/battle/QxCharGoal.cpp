/*
 * Decides on each tick what a character does next toward its goal: walk to a point, follow
 * someone, fight, heal or just wait. DoLogic chooses and starts an action, and the action then
 * does the work over the following ticks. IsFinish tells when the goal is over, and the goals that
 * act ask it first, which is also what lets them use their weakly held target afterwards. The heal
 * goal gets word back from the heal action, through hasHealedTarget, before it may change its
 * target.
 */
#include "src/battle/QxCharGoal.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "src/battle/Nv1BattleField.h"
#include "src/battle/QxChar.h"
#include "src/battle/Nv1BattleTargetingSettings.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"

namespace nv1::game {

namespace {

// One walking step toward the point: turn and run when not already running that way.
void WalkToward(QxChar& actioner, Vector2 point, float delta) {
  if (!actioner.IsCanMove()) return;
  // A point straight above or below counts as left.
  const DIR facing = point.x > actioner.currentPos.x ? DIR::DIR_RIGHT : DIR::DIR_LEFT;
  const bool running = actioner.action && actioner.action->actionType == STANDARD_ACTION::ACTION_MOVE;
  if (!running || actioner.dir != facing) {
    actioner.dir = facing;
    actioner.SetAction_Move();
  }
  actioner.MoveToBySpeed(point, delta);
}

// The spot a follower heads for, 2 below the target's own: a target at y 100 gives 98. Walking and
// the test for arrival must share it, or the follower would never arrive.
Vector2 FeetOf(const QxChar& target) { return Vector2(target.currentPos.x, target.currentPos.y - 2); }

}  // namespace

// Goes by the wall clock and not by delta, so times taken from it are absolute: 1500 milliseconds
// read as 1.5.
double QxBattleClockSeconds() { return static_cast<double>(Clock::NowUtcMilliseconds()) / 1000.0; }

bool QxCharGoalMoveTo::IsFinish(QxChar& actioner) { return QxIsSamePosition(actioner.currentPos, targetPos); }

void QxCharGoalMoveTo::DoLogic(QxChar& actioner, float delta) {
  if (IsFinish(actioner)) return;
  WalkToward(actioner, targetPos, delta);
}

bool QxCharGoalMoveToTarget::IsFinish(QxChar& actioner) {
  const auto followed = target.lock();
  return !followed || QxIsSamePosition(actioner.currentPos, FeetOf(*followed));
}

void QxCharGoalMoveToTarget::DoLogic(QxChar& actioner, float delta) {
  if (IsFinish(actioner)) return;
  // The lock holds here, since IsFinish has just found the target alive in memory.
  WalkToward(actioner, FeetOf(*target.lock()), delta);
}

bool QxCharGoalAttack::IsFinish(QxChar& actioner) {
  const auto target = targetActor.lock();
  if (!target || target->IsDead()) return true;
  if (const auto master = actioner.owner.lock()) {
    // A character with an owner fights only for it: the goal ends when the owner dies or turns to
    // another target.
    return master->IsDead() || master->targetActor.lock() != target;
  }
  return false;
}

void QxCharGoalAttack::RefreshAttackPos(QxChar& attacker) {
  // Ranged attackers take up no slot around the target.
  if (attacker.attackType == ATTACK_TYPE::ATTACK_TYPE_FAR) {
    attackPos = ATTACK_POS::ATTACK_POS_FAR;
    return;
  }
  const auto target = targetActor.lock();
  if (!target) return;
  const Nv1BattleField* controller = Nv1BattleField::Shared();
  // Without a field nobody else can be seen to hold a slot, so all count as empty.
  const int mask = controller ? controller->GetEmptyAttackPos(target.get(), &attacker) : Nv1BattleField::AllAttackPosEmpty;
  // When no slot is free the earlier choice stays.
  if (const ATTACK_POS free = target->GetFirstFreeAttackPosInField(attacker, mask); free != ATTACK_POS::ATTACK_POS_NONE) {
    attackPos = free;
  }
}

void QxCharGoalAttack::DoLogic(QxChar& actioner, float delta) {
  if (IsFinish(actioner)) return;
  const auto target = targetActor.lock();
  // An AI attacker's skills come first, at once and without the player's refusals.
  if (actioner.isAIControl) {
    if (const auto skill = actioner.HaveAnySkillToUse()) {
      actioner.SetAction_UseSkill(skill, actioner.GetSkillTarget(*skill, target));
      return;
    }
  }
  // A negative interval means the character does not attack. As this stands before the walk, no
  // step toward the target is taken during the cooldown either.
  if (actioner.atkInterval < 0 || actioner.atkCooldownLeftTime > 0) return;
  if (actioner.attackType == ATTACK_TYPE::ATTACK_TYPE_FAR) {
    // Shoots from where it stands; the slots and the walk below are for the others.
    actioner.SetAction_Attack(target);
    return;
  }
  const Nv1BattleField* controller = Nv1BattleField::Shared();
  const ATTACK_POS standing = actioner.GetInTargetWhichAttackPos(*target);
  // From a free slot it stands on, or from anywhere near a target that is running.
  const auto mayStrike = [&] {
    const bool slotFree = controller ? controller->IsCharBeAttackPosEmpty(target.get(), &actioner, standing)
                                     : IsAttackSlot(standing);
    const bool targetRunning = target->action && target->action->actionType == STANDARD_ACTION::ACTION_MOVE;
    return slotFree || (actioner.IsNearBy(target.get()) && targetRunning);
  };
  if (mayStrike()) {
    actioner.SetAction_Attack(target);
    return;
  }
  if (!actioner.IsCanMove()) return;
  const DIR facing = actioner.GetDirToTargetChar(target.get());
  if (!actioner.action || actioner.action->actionType != STANDARD_ACTION::ACTION_MOVE || actioner.dir != facing) {
    actioner.dir = facing;
    actioner.SetAction_Move();
  }
  // Chosen anew for each step, because other attackers may have taken or left a slot meanwhile.
  RefreshAttackPos(actioner);
  actioner.MoveToBySpeed(target->GetBeAttackPosPosition(attackPos, actioner), delta);
  if (mayStrike()) actioner.SetAction_Attack(target);
}

bool QxCharGoalHeal::IsFinish(QxChar& actioner) {
  const auto target = targetActor.lock();
  if (!target || target->IsDead()) return true;
  // An enemy stops at a full target; a hero's goal goes on until the target dies or is gone.
  return dynamic_cast<const QxEnemy*>(&actioner) != nullptr && target->IsHpFull();
}

void QxCharGoalHeal::DoLogic(QxChar& actioner, float) {
  if (IsFinish(actioner)) return;
  // Comes before the target is locked below, so a change made here already counts for this heal.
  TryChangeSmartHealingTarget(actioner);
  if (actioner.atkInterval < 0 || actioner.atkCooldownLeftTime > 0) return;
  const auto target = targetActor.lock();
  actioner.FacePoint(target->currentPos);
  actioner.SetAction_Heal(target);
  actioner.UpdateLastAtkTime();
}

// Moves a hero's healing on to a hurt hero, but only after a heal has landed on the present
// target, and never in the tutorial or with the setting off.
bool QxCharGoalHeal::TryChangeSmartHealingTarget(QxChar& actioner) {
  if (!hasHealedTarget || !actioner.IsHero()) return false;
  const Nv1BattleField* controller = Nv1BattleField::Shared();
  if (!controller || controller->isTutorialStage || !Nv1BattleTargetingSettings::IsSmartHealingEnabled()) return false;
  const auto target = targetActor.lock();
  if (!target || target->IsDead()) return false;
  if (std::clamp(target->GetHpPercent(), 0.0f, 1.0f) <= SmartHealingSwitchHpPercent) return false;
  // A hero under melee attack is not left, however healthy.
  if (controller->IsHeroUnderMeleeAttack(target.get())) return false;
  const auto hurt = controller->GetHpPercentLessHero();
  if (!hurt || hurt->IsDead() || hurt->IsHpFull() || hurt == target) return false;
  targetActor = hurt;
  // The goal and the character each keep a target, and the two must change together.
  actioner.targetActor = hurt;
  // The new target must get a heal of its own before the next change, which keeps the healer from
  // hopping between targets.
  hasHealedTarget = false;
  return true;
}

// The end is fixed when the goal is made: created at 1000.5 with a time of 2, it is over at
// 1002.5.
QxCharGoalStand::QxCharGoalStand(float time) : finishTime(QxBattleClockSeconds() + time) {}

bool QxCharGoalStand::IsFinish(QxChar&) { return QxBattleClockSeconds() >= finishTime; }

}  // namespace nv1::game
