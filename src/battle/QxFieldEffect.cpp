/*
 * Plays a skill's clip on the field and turns its collision frames into hits. DoLogic counts
 * liftTime down, uses up at most one collision frame per call and strikes either the target or the
 * opponents in the skill's rectangle. IsNeedRemove ends the effect by time or by clip. Bringing a
 * teleporting attacker back can be triggered from DoLogic, IsNeedRemove or OnRemovedFromWorld, and
 * hasRestoredTeleportAttacker lets it happen only once.
 */
#include "src/battle/QxFieldEffect.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "src/app/QxUtility.h"
#include "src/battle/Nv1BattleField.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxElementObject.h"
#include "src/battle/QxWorld.h"

namespace nv1::game {

QxFieldEffect::QxFieldEffect(std::shared_ptr<QxChar> attacker_, std::shared_ptr<QxChar> target_,
                             std::shared_ptr<QxSkillInfo> skill, Vector2 pos, const std::string& elementName,
                             int loopNum, float liftTime_, bool isFlipX)
    : skillInfo(std::move(skill)), attacker(std::move(attacker_)), target(std::move(target_)), liftTime(liftTime_) {
  currentPos = pos;
  std::shared_ptr<Template> flashTemplate;
  if (!QxUtility::QxTryLoadRes(QxUtility::QxBuildFlashGoPrefabPath(elementName), flashTemplate) || !flashTemplate) {
    Log::Warning("QxFieldEffect: 特效缺失 " + elementName);
    return;
  }
  Nv1BattleField* controller = Nv1BattleField::Shared();
  Transform* parent = controller ? controller->BattleFlashRoot() : nullptr;
  flashGo = std::make_unique<QxActorFlashGo>(parent, elementName, Vector3{pos.x, pos.y, 0},
                                             Vector3{isFlipX ? -1.0f : 1.0f, 1, 1}, SortingOrderOffset, true);
  const bool loop = loopNum < 0;
  const auto action = QxActorFlashGoAction::Make(elementName, flashTemplate, loop, FallbackDurationSeconds, MaxDurationSeconds);
  if (loop) {
    flashGo->PlayLoop(action);
  } else {
    const QxActorFlashGoActionPtr sequence[] = {action};
    flashGo->PlaySequence(sequence, true);
  }
}

QxFieldEffect::~QxFieldEffect() { Dispose(); }

bool QxFieldEffect::IsTeleportAttackEffect() const {
  if (!skillInfo || !skillInfo->skill) return false;
  const SKILL_TYPE type = skillInfo->skill->skillType;
  return type == SKILL_TYPE::SKILL_TYPE_ATK_BEHIND || type == SKILL_TYPE::SKILL_TYPE_ATK_MID ||
         type == SKILL_TYPE::SKILL_TYPE_ATK_BEFORE;
}

void QxFieldEffect::DoLogic(GameData*, float delta, QxWorld&) {
  // Clamped so that the == 0 test in IsNeedRemove is exact: 0.05 with steps of 0.03 goes to 0.02,
  // then 0. It runs before the player check, so an effect without a player still times out.
  if (liftTime > 0) liftTime = std::max(0.0f, liftTime - delta);
  if (!flashGo) return;
  int collisionIndex = -1, collisionFrameIndex = -1;
  // The consuming call stands first, so the frame is used up even when there is no attacker or
  // skill to strike with.
  if (flashGo->TryConsumeCurrentActionCollision(collisionIndex, collisionFrameIndex) && attacker && skillInfo &&
      skillInfo->skill) {
    const QxSkill& skill = *skillInfo->skill;
    QxChar::PlaySound(skill.hitSoundId);
    const int hitNum = flashGo->CurrentActionCollisionFrameNum();
    Nv1BattleField* controller = Nv1BattleField::Shared();
    auto strike = [&](QxChar& victim, bool cantStop) {
      victim.BeAttacked(*attacker, skillInfo.get(), this, hitNum, false);
      if (!controller) return;
      if (const auto effect = controller->AddEffectToTarget(victim, skill.flyItemInfo.flyItemHitAniId)) {
        effect->isCantStop = cantStop;
      }
    };
    // Teleport strikes hit only their target, whatever the skill's range type says.
    if (IsTeleportAttackEffect()) {
      if (target) strike(*target, true);
    } else if (skill.rangeType == RANGE_TYPE::RANGE_TYPE_SINGLE) {
      if (target) strike(*target, false);
    } else {
      // The rectangle is placed at the effect's position but uses the attacker's facing at the
      // moment of the hit.
      for (const auto& victim : attacker->GetOpponentsInSkillRect(skill, currentPos, attacker->dir)) strike(*victim, false);
    }
  }
  // The attacker returns as soon as the clip ends, even if liftTime keeps the effect in the world
  // longer.
  if (IsTeleportAttackEffect() && flashGo && flashGo->IsCurrentActionEndedBySourceRule()) {
    RestoreTeleportAttackerAfterEffect();
  }
}

bool QxFieldEffect::IsNeedRemove() {
  // A timed effect stays until 0 even if its clip ended earlier. This exit does not restore the
  // attacker; OnRemovedFromWorld does that.
  if (liftTime >= 0) return liftTime == 0;
  if (flashGo && !flashGo->IsCurrentActionEndedBySourceRule()) return false;
  RestoreTeleportAttackerAfterEffect();
  return true;
}

void QxFieldEffect::RestoreTeleportAttackerAfterEffect() {
  if (hasRestoredTeleportAttacker || !IsTeleportAttackEffect() || !attacker || !target) return;
  hasRestoredTeleportAttacker = true;
  attacker->isHide = false;
  // Standing a dead teleporter up would leave it at 0 hp outside its fall, never lying dead
  // (a dead boss would never end the battle): it only comes back into view.
  if (attacker->IsDead()) return;
  // An attacker at x 300 with its target at 200 faces right; equal positions give left.
  attacker->dir = attacker->currentPos.x > target->currentPos.x ? DIR::DIR_RIGHT : DIR::DIR_LEFT;
  attacker->SetAction_Stand();
}

void QxFieldEffect::SyncRender() {
  if (!flashGo) return;
  SceneObject* top = flashGo->TopObject();
  if (!top) return;
  top->transform()->SetLocalPosition(Vector3{currentPos.x, currentPos.y, 0});
  top->SetActive(!isHide);
}

void QxFieldEffect::SyncWorldSortingOrder(int sortingOrder) {
  if (flashGo) flashGo->SetSortingOrderOffset(sortingOrder);
}

void QxFieldEffect::OnRemovedFromWorld() {
  RestoreTeleportAttackerAfterEffect();
  Dispose();
}

// Releases the player only, and does nothing on a second call, so the destructor may follow
// OnRemovedFromWorld.
void QxFieldEffect::Dispose() {
  if (!flashGo) return;
  flashGo->Dispose();
  flashGo.reset();
}

}  // namespace nv1::game
