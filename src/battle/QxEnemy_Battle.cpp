// An enemy's skill use in battle: it forgets its aggro and turns on a random hero.
#include "src/battle/Nv1BattleField.h"
#include "src/data/QxEnemy.h"

namespace nv1::game {

void QxEnemy::SetAction_UseSkill(const std::shared_ptr<QxSkillInfo>& skillInfo, const std::shared_ptr<QxChar>& target) {
  QxChar::SetAction_UseSkill(skillInfo, target);
  aggroArray.clear();
  enemyStratey = ENENMY_STRATEGY::STRATEGY_RANDOM;
  if (const Nv1BattleField* controller = Nv1BattleField::Shared()) {
    AddAggro(controller->GetRandomHero(), defaultAggro);
  }
  if (flashGo) flashGo->AdvanceCurrentActionOneSourceFrameBySourceRule();
  ClearCurrentGoal();
}

}  // namespace nv1::game
