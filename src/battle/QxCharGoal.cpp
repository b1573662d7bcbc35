#include "src/battle/QxCharGoal.h"

#include "engine/core/Clock.h"
#include "src/battle/QxChar.h"
#include "src/data/QxEnemy.h"

namespace nv1::game {

namespace {

// One walking step toward the point: turn and run when not already running that way.
void WalkToward(QxChar& actioner, Vector2 point, float delta) {
  if (!actioner.IsCanMove()) return;
  const DIR facing = point.x > actioner.currentPos.x ? DIR::DIR_RIGHT : DIR::DIR_LEFT;
  const bool running = actioner.action && actioner.action->actionType == STANDARD_ACTION::ACTION_MOVE;
  if (!running || actioner.dir != facing) {
    actioner.dir = facing;
    actioner.SetAction_Move();
  }
  actioner.MoveToBySpeed(point, delta);
}

Vector2 FeetOf(const QxChar& target) { return Vector2(target.currentPos.x, target.currentPos.y - 2); }

}  // namespace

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
  WalkToward(actioner, FeetOf(*target.lock()), delta);
}

bool QxCharGoalHeal::IsFinish(QxChar& actioner) {
  const auto target = targetActor.lock();
  if (!target || target->IsDead()) return true;
  return dynamic_cast<const QxEnemy*>(&actioner) != nullptr && target->IsHpFull();
}

void QxCharGoalHeal::DoLogic(QxChar& actioner, float) {
  if (IsFinish(actioner)) return;
  if (actioner.atkInterval < 0 || actioner.atkCooldownLeftTime > 0) return;
  const auto target = targetActor.lock();
  actioner.FacePoint(target->currentPos);
  actioner.SetAction_Heal(target);
  actioner.UpdateLastAtkTime();
}

QxCharGoalStand::QxCharGoalStand(float time) : finishTime(QxBattleClockSeconds() + time) {}

bool QxCharGoalStand::IsFinish(QxChar&) { return QxBattleClockSeconds() >= finishTime; }

}  // namespace nv1::game
