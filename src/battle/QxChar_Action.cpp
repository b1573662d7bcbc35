// The character's tick, its action machine and goals and the entry of every action.
#include <algorithm>

#include "src/app/QxDefine.h"
#include "src/battle/Nv1BattleField.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxCharAction_Skill.h"
#include "src/data/QxStage.h"

namespace nv1::game {

namespace {

constexpr int RevivalEffectId = 22;
// The formulas in RefreshCurrentAnimationSpdByBonus reach 0 at a bonus of 0.5 and turn negative
// beyond it; this floor keeps the scale positive.
constexpr float MinClipSpeedScale = 0.3f;

// Having no action counts as free too. DoAction lets goals run only in these states, so an action
// type added here could be cut short by a goal.
bool IsFreeAction(const QxCharAction* action) {
  return !action || action->actionType == STANDARD_ACTION::ACTION_MOVE ||
         action->actionType == STANDARD_ACTION::ACTION_STAND;
}

// Without an object the character keeps its facing; an object at the same x turns it left.
void FaceObject(QxChar& c, const QxObject* attackObject) {
  if (!attackObject) return;
  c.dir = attackObject->currentPos.x > c.currentPos.x ? DIR::DIR_RIGHT : DIR::DIR_LEFT;
}

}  // namespace

bool QxChar::IsCurrentMoveOrStandAction() const { return IsFreeAction(action.get()); }

bool QxChar::IsCanMove() const {
  return !IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_STUNE) && !IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_TIE);
}

void QxChar::DoLogic(GameData* gameData, float delta, QxWorld& world) {
  // While the character's own clip stops the world, both cooldowns stand still. Its buffers,
  // action and attached effects go on.
  if (!IsLetWorldStop()) {
    UpdateSkillCooldownTime(delta);
    UpdateAtkCooldowntime(delta);
  }
  DoHaloBuffer(delta, world);
  DoBufferLogic(gameData, delta, &world);
  DoAction(delta, world);
  hpBar.DoLogic();
  if (effectArray.empty()) return;
  // The attached effects tick here, not in the world; those done are taken out and disposed.
  size_t kept = 0;
  // Compacts in place, which works because kept never passes i. With three effects and the middle
  // one done, the third moves to slot 1 and the array shrinks to 2. The size is read on each
  // round, so an effect appended during the loop is visited in the same pass.
  for (size_t i = 0; i < effectArray.size(); ++i) {
    const std::shared_ptr<QxObject> obj = effectArray[i];
    if (obj->IsNeedRemove()) {
      obj->OnRemovedFromWorld();
      continue;
    }
    obj->DoLogic(gameData, delta, world);
    effectArray[kept++] = obj;
  }
  effectArray.resize(kept);
}

void QxChar::DoAction(float delta, QxWorld& world) {
  // A dead character has nothing to do while free, and would wait there for ever: its death is
  // presented so that it reaches ACTION_DEAD (the boss callback, a revival, leaving the field).
  if (IsDead() && IsFreeAction(action.get())) {
    SetAction_Down(nullptr);
    return;
  }
  // A stun holds a character that is free at the start of its tick, but an action already under
  // way plays on. The death test stands before this one, so a stunned character that has died
  // still falls.
  if (IsFreeAction(action.get()) && IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_STUNE)) return;
  if (!action) {
    DoGoal(delta);
    return;
  }
  const std::shared_ptr<QxCharAction> running = action;  // the action may replace itself
  running->DoAction(*this, delta, world);
  // A move or stand action is never asked whether it is finished: it lasts until a goal or a hit
  // replaces it. An action that has just turned into one of them lets the goal run in the same
  // tick.
  if (IsFreeAction(action.get())) {
    if (!IsDead()) DoGoal(delta);
    return;
  }
  // Taken again because the running action may have installed another. The copy also keeps the
  // finished action alive while OnActionFinish replaces the member and still reads its fields.
  const std::shared_ptr<QxCharAction> current = action;
  if (current->IsFinish(*this)) OnActionFinish(*current);
}

// Picks the follow-up of an action that has ended. A living victim that is knocked back passes
// through fall back, fall down and get up, and then stands by the default case; a dead one goes
// from fall down to dead.
void QxChar::OnActionFinish(const QxCharAction& finished) {
  switch (finished.actionType) {
    case STANDARD_ACTION::ACTION_DOWN:
    case STANDARD_ACTION::ACTION_FALL_DOWN:
    case STANDARD_ACTION::ACTION_DEAD_HEAD_SHOT:
    case STANDARD_ACTION::ACTION_DEAD_SWORD:
      if (!IsDead()) {
        SetAction_GetUp();
        return;
      }
      if (Nv1BattleField* controller = Nv1BattleField::Shared()) {
        if (const QxStage* stage = controller->currentStage.get(); stage && stage->bossId == charId) {
          controller->BossDownFinish();
        }
      }
      RemoveAllBuffer();
      SetAction_Dead();
      return;
    case STANDARD_ACTION::ACTION_FALL_BACK:
      SetAction_FallDown();
      return;
    case STANDARD_ACTION::ACTION_RUSH_WITH_SKILL: {
      // The skill, and its cooldown, start only now, where the rush ended.
      const auto& rush = static_cast<const QxCharRushToFrontWithSkillAction&>(finished);
      // The lock gives null when the target vanished during the rush, and the skill then starts
      // without one.
      SetAction_UseSkill(rush.skillInfo, rush.target.lock());
      return;
    }
    case STANDARD_ACTION::ACTION_DEAD: {
      // Brought back while lying (a revival skill): it would lie there alive for ever.
      if (!IsDead()) {
        SetAction_Stand();
        return;
      }
      const auto reborn = GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_REBORN);
      // The value is the number of revivals allowed. With value 1 the first test is 1 > 0 and
      // revives; after the count rises, 1 > 1 fails. Returning without a new action leaves the
      // character in its dead action, so the test comes round again.
      if (!reborn || !(reborn->bufferInfo.value > static_cast<float>(rebornTime))) return;
      ++rebornTime;
      ReviveToFullHp();
      if (Nv1BattleField* controller = Nv1BattleField::Shared()) {
        controller->AddEffectToTarget(*this, RevivalEffectId);
      }
      SetAction_Stand();
      return;
    }
    default:
      SetAction_Stand();
      return;
  }
}

void QxChar::DoGoal(float delta) {
  // DoGoal itself takes no goal step in a tick in which it asks a strategy for a goal.
  if (!currentGoal || IsNeedResetGoal()) {
    if (isAIControl) {
      DoStragety();
    } else {
      DoPlayerStragety();
    }
    return;
  }
  RunCurrentGoalStep(delta);
}

void QxChar::RunCurrentGoalStep(float delta) {
  const std::shared_ptr<QxCharGoal> goal = currentGoal;
  if (!goal) return;
  goal->DoLogic(*this, delta);
  // DoLogic may have switched to another goal. Only the goal that was run is finished here, so a
  // fresh one is not ended by its predecessor's test.
  if (currentGoal == goal && goal->IsFinish(*this)) {
    // A stand already in progress is kept, so its clip does not start over.
    if (!action || action->actionType != STANDARD_ACTION::ACTION_STAND) SetAction_Stand();
    FinishCurrentGoal();
  }
}

void QxChar::FinishCurrentGoal() {
  if (const std::shared_ptr<QxCharGoal> goal = currentGoal) {
    goal->Finish(*this);
    // Finish may set a follow-up goal, which must survive; only the finished one is cleared.
    if (currentGoal == goal) currentGoal.reset();
  }
}

void QxChar::SetAction_Stand() { SetActionAndAnimation(std::make_shared<QxCharStandAction>(), -1); }

void QxChar::SetAction_Move() {
  SetActionAndAnimation(std::make_shared<QxCharMoveAction>(), -1);
  // Has to follow the action change, since it reads the new action's type and scales the clip now
  // playing.
  RefreshCurrentAnimationSpdByBonus();
}

void QxChar::SetAction_Attack(const std::shared_ptr<QxChar>& target) {
  atkCooldownLeftTime = GetAtkInterval();
  if (target) FacePoint(target->currentPos);
  bool isCri = false;
  // A promised critical is spent before any roll and cannot promise another. With the fall back
  // buffer, a rolled critical makes the next swing critical, and the swing after that rolls again.
  // A critical won from a tied or stunned target promises nothing.
  if (isNextAttackMustCri) {
    isNextAttackMustCri = false;
    isCri = true;
  } else if (IsRandomCri()) {
    isCri = true;
    if (IsHaveBuffer(BUFFER_TYPE::BUFFER_CRI_ATK_WITH_FALL_BACK)) isNextAttackMustCri = true;
  } else if (target && ((target->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_TIE) &&
                         IsHaveBuffer(BUFFER_TYPE::BUFFER_100_CRI_TO_TIE_TARGET)) ||
                        (target->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_STUNE) &&
                         IsHaveBuffer(BUFFER_TYPE::BUFFER_100_CRI_TO_STUNE_TARGET)))) {
    isCri = true;
  }
  // Counted when the swing starts, whether or not it lands.
  if (isCri) ++lastBattleCriNum;
  SetActionAndAnimation(std::make_shared<QxCharAttackAction>(target, isCri), 0);
  RefreshCurrentAnimationSpdByBonus();
}

void QxChar::SetAction_Heal(const std::shared_ptr<QxChar>& target) {
  SetActionAndAnimation(std::make_shared<QxCharHealAction>(target), 0);
}

void QxChar::SetAction_BeHited() { SetActionAndAnimation(std::make_shared<QxCharBeHittedAction>(), 0); }

void QxChar::SetAction_Down(const QxObject* attackObject) {
  FaceObject(*this, attackObject);
  SetActionAndAnimation(std::make_shared<QxCharDownAction>(IsDead() ? 1 : 0), 0);
}

void QxChar::SetAction_FallBack(const QxObject* attackObject) {
  FaceObject(*this, attackObject);
  const Vector2 bounds = QxBattleSafeHorizontalBounds();
  // The victim flies backwards at its own height: facing left it heads for bounds.y, facing right
  // for bounds.x. The turn towards the attacker must therefore come first.
  const Vector2 targetPos(dir == DIR::DIR_LEFT ? bounds.y : bounds.x, currentPos.y);
  Nv1BattleField* controller = Nv1BattleField::Shared();
  if (IsDead() && controller) controller->AddBloodEffect(currentPos);
  SetActionAndAnimation(std::make_shared<QxCharFallBackAction>(targetPos), 0);
}

void QxChar::SetAction_HeadShot() {
  if (Nv1BattleField* controller = Nv1BattleField::Shared()) controller->AddBloodEffect(currentPos);
  SetActionAndAnimation(std::make_shared<QxCharHeadShotAction>(), 0);
}

void QxChar::SetAction_SwordDead() {
  if (Nv1BattleField* controller = Nv1BattleField::Shared()) controller->AddBloodEffect(currentPos);
  SetActionAndAnimation(std::make_shared<QxCharSwordCutAction>(), 0);
}

void QxChar::SetAction_GetUp() { SetActionAndAnimation(std::make_shared<QxCharGetUpAction>(), 0); }
void QxChar::SetAction_FallDown() { SetActionAndAnimation(std::make_shared<QxCharFallDownAction>(), 0); }
void QxChar::SetAction_Dead() { SetActionAndAnimation(std::make_shared<QxCharDeadAction>(), 0); }
void QxChar::SetAction_Win() { SetActionAndAnimation(std::make_shared<QxCharWinAction>(), 0); }

void QxChar::SetDeadActionByDeadType(DEAD_TYPE deadType, const QxObject* attackObject) {
  // This switch turns head shot and sword deaths into the ordinary fall; a fall back death ignores
  // it.
  const bool plain = QxDefine::isDisableEnemyHeadShotAndSwordDeathPresentation;
  switch (deadType) {
    case DEAD_TYPE::DEAD_TYPE_HEAD_SHOT:
      if (plain) break;
      SetAction_HeadShot();
      return;
    case DEAD_TYPE::DEAD_TYPE_FALL_BACK:
      SetAction_FallBack(attackObject);
      return;
    case DEAD_TYPE::DEAD_TYPE_SWORD:
      if (plain) break;
      SetAction_SwordDead();
      return;
    default:
      break;
  }
  SetAction_Down(attackObject);
}

void QxChar::RefreshCurrentAnimationSpdByBonus() {
  if (!action) return;
  switch (action->actionType) {
    case STANDARD_ACTION::ACTION_MOVE:
      // A positive bonus lowers the scale: 0.2 gives 0.6, while 0.4 gives 0.2 and is raised to
      // 0.3. The value comes from the bonus alone, so repeated calls do not add up. Actions
      // outside these cases, such as the rush, keep the scale they have.
      SetCurrentElementSpeedScale(std::max(MinClipSpeedScale, 1 - 2 * moveSpeedBonus));
      return;
    case STANDARD_ACTION::ACTION_ATTACK1:
    case STANDARD_ACTION::ACTION_ATTACK2:
    case STANDARD_ACTION::ACTION_ATTACK3:
      SetCurrentElementSpeedScale(std::max(MinClipSpeedScale, 1 - 2 * atkSpeedBonus));
      return;
    default:
      return;
  }
}

}  // namespace nv1::game
