/*
 * Carries a started skill from its clip to its effect. On a collision frame DoAction hands over to
 * ApplySkill, which picks by skill type between direct hits, shots, buffers, a halo and field
 * effects. A teleport strike also hides the user, moves it and leaves its effect in qxObj, and
 * IsFinish then waits for that effect rather than the clip. The rush is a separate action that
 * only moves the user until it touches its target. ApplySkill and its helpers read
 * skillInfo->skill without a test, so they must be reached through DoAction, which makes it.
 */
#include "src/battle/QxCharAction_Skill.h"

#include <algorithm>

#include "src/app/QxCommon.h"
#include "src/battle/Nv1BattleField.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxElementObject.h"
#include "src/battle/QxFieldEffect.h"
#include "src/battle/QxFlyItem.h"
#include "src/battle/QxHalo.h"
#include "src/battle/QxWorld.h"
#include "src/data/GameData.h"
#include "src/data/QxHero.h"

namespace nv1::game {

namespace {

constexpr float FieldWidth = 1136;
// Teleport spots and random strikes stay on the walkable part of the field.
constexpr float FieldTopLimit = 440;
constexpr float RollSpeedFactor = 2;  // times the user's moveSpeed
// The roll covers twice the user's own width: 120 pixels for a width of 60.
constexpr float RollDistanceInWidths = 2;

}  // namespace

// The roll's end point is fixed here, from where the user stands and faces at the start; turning
// later does not bend it. For other skills the point stays the user's own position.
QxCharUseSkillAction::QxCharUseSkillAction(std::shared_ptr<QxSkillInfo> skillInfo_, std::weak_ptr<QxChar> target_,
                                           const QxChar& user)
    : QxCharAction(STANDARD_ACTION::ACTION_USE_SKILL),
      skillInfo(std::move(skillInfo_)),
      target(std::move(target_)),
      skillTargetPos(user.currentPos) {
  // Reads the member, since the parameter has already been moved from.
  if (skillInfo && skillInfo->skill && skillInfo->skill->skillType == SKILL_TYPE::SKILL_TYPE_SCROLL_ATK) {
    const float reach = RollDistanceInWidths * user.width;
    const int x = static_cast<int>(user.dir == DIR::DIR_RIGHT ? user.currentPos.x + reach : user.currentPos.x - reach);
    // Keeps the end point on the field: a user 60 wide at x 1100, facing right, would reach 1220
    // and gets 1136.
    skillTargetPos = Vector2(static_cast<float>(static_cast<int>(std::clamp(static_cast<float>(x), 0.0f, FieldWidth))),
                             user.currentPos.y);
  }
}

void QxCharUseSkillAction::DoAction(QxChar& actioner, float delta, QxWorld& world) {
  if (IsFinish(actioner)) return;
  if (!skillInfo || !skillInfo->skill) return;
  // The roll moves before the collision test, so a hit on this tick is measured from the new
  // position.
  if (skillInfo->skill->skillType == SKILL_TYPE::SKILL_TYPE_SCROLL_ATK &&
      !QxIsSamePosition(actioner.currentPos, skillTargetPos)) {
    actioner.currentPos = QxCommon::CloseToPos(actioner.currentPos, skillTargetPos,
                                               RollSpeedFactor * actioner.moveSpeed * delta);
  }
  const int hitNum = actioner.GetCurrentCollisionFrameNum();
  if (actioner.IsCurrentElementCollision()) {
    // Runs for each tick that reports a collision, so a clip with several such frames applies the
    // skill several times; a kind that must act once needs its own flag, as the halo has.
    ApplySkill(actioner, world, hitNum);
  } else if (hitNum == 0 && !hasTriggeredNoCollisionFrame && actioner.IsCurrentElementPassFrameIndex(0)) {
    // Without the flag every later tick past the first frame would apply the skill again. The
    // skill is then applied with a hit count of 0.
    hasTriggeredNoCollisionFrame = true;
    ApplySkill(actioner, world, hitNum);
  }
}

bool QxCharUseSkillAction::IsFinish(QxChar& actioner) {
  // A teleport strike clears the clip itself, so from then on its field effect decides when the
  // action ends.
  const bool clipDone =
      !skillInfo || !actioner.HasCurrentElement() || !actioner.flashGo || actioner.IsCurrentElementPlayEnds();
  if (!clipDone) return false;
  // Held while asked: asking may bring its teleporter back, which replaces this very action (the
  // action machine holds the action itself). Once the world has dropped it, it is done.
  if (const std::shared_ptr<QxFieldEffect> effect = qxObj.lock()) return effect->IsNeedRemove();
  return true;
}

// Sweeps the skill's rectangle, laid from the user's present position toward the given side. Each
// opponent found takes its own hit and shows its own effect.
void QxCharUseSkillAction::AreaHit(QxChar& actioner, int hitNum, DIR facing) {
  const QxSkill& skill = *skillInfo->skill;
  Nv1BattleField* controller = Nv1BattleField::Shared();
  bool anyHit = false;
  for (const auto& victim : actioner.GetOpponentsInSkillRect(skill, actioner.currentPos, facing)) {
    victim->BeAttacked(actioner, skillInfo.get(), &actioner, hitNum, false);
    if (controller) controller->AddEffectToTarget(*victim, skill.flyItemInfo.flyItemHitAniId);
    anyHit = true;
  }
  // One sound for the whole sweep, however many were hit, and none for a miss.
  if (anyHit) QxChar::PlaySound(skill.hitSoundId);
}

void QxCharUseSkillAction::ApplySkill(QxChar& actioner, QxWorld& world, int hitNum) {
  // Null once the target is gone. The kinds that touch it directly test for that first; the shots
  // are handed it as it is.
  const std::shared_ptr<QxChar> target = this->target.lock();
  const QxSkill& skill = *skillInfo->skill;
  const FLY_ITEM_INFO& fly = skill.flyItemInfo;
  Nv1BattleField* controller = Nv1BattleField::Shared();
  auto effectOn = [&](QxChar& who, bool cantStop) {
    if (!controller) return;
    if (const auto effect = controller->AddEffectToTarget(who, fly.flyItemHitAniId, false)) effect->isCantStop = cantStop;
  };
  // Passes on both the helpful and the harmful buffers of the skill, unlike the halo, which splits
  // them by side.
  auto buffersOn = [&](QxChar& who) {
    skillInfo->DoBuffer(actioner, who, &actioner, hitNum, BUFFER_OR_DEBUFFER::BUFFER_AND_DEBUFFER);
  };

  switch (skill.skillType) {
    case SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK:
      QxChar::PlaySound(skill.castSoundId);
      actioner.CastFlyItem(target, skillInfo, world, actioner.IsHero(), hitNum, false);
      return;
    case SKILL_TYPE::SKILL_TYPE_MELEE_ATTACK:
      if (!target) return;
      target->BeAttacked(actioner, skillInfo.get(), &actioner, hitNum, false);
      QxChar::PlaySound(skill.hitSoundId);
      if (controller) {
        // Shows the user's own hit effect, as its ordinary swing does, not the one of the skill.
        if (const auto effect = controller->AddEffectToTarget(*target, actioner.flyItemInfo.flyItemHitAniId)) {
          effect->isCantStop = true;
        }
      }
      return;
    case SKILL_TYPE::SKILL_TYPE_NO_TARGET:
      // Both set to -1 means there is nothing to throw, so the skill strikes the area at once;
      // otherwise a shot flies without a target.
      if (fly.flyItemAniId == -1 && static_cast<int>(fly.flyItemMoveType) == -1) {
        AreaHit(actioner, hitNum, actioner.dir);
        return;
      }
      actioner.CastFlyItem(nullptr, skillInfo, world, true, hitNum, false);
      QxChar::PlaySound(skill.castSoundId);
      return;
    case SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE:
      // Tested again here because the teammate may have died between the start of the clip and
      // this frame.
      if (!target || target->IsDead()) return;
      buffersOn(*target);
      effectOn(*target, false);
      QxChar::PlaySound(skill.hitSoundId);
      return;
    case SKILL_TYPE::SKILL_TYPE_BONUS_SELF:
      effectOn(actioner, false);
      buffersOn(actioner);
      QxChar::PlaySound(skill.hitSoundId);
      return;
    case SKILL_TYPE::SKILL_TYPE_HALO:
      LayHalo(actioner);
      return;
    // Casting it does nothing.
    case SKILL_TYPE::SKILL_TYPE_PASSIVE:
      return;
    case SKILL_TYPE::SKILL_TYPE_BONUS_ALL:
      // The caster's own side: an enemy's rally strengthens the enemies.
      if (controller) {
        for (const auto& member : controller->GetUndeadSameCharArray(&actioner)) {
          effectOn(*member, true);
          buffersOn(*member);
        }
      }
      QxChar::PlaySound(skill.hitSoundId);
      return;
    // The three teleport strikes differ in the side the user lands on and in where the effect
    // lies: behind the target with the effect there, behind it with the effect on the target, or
    // in front of it.
    case SKILL_TYPE::SKILL_TYPE_ATK_BEHIND:
      SpawnFieldEffectAtTarget(actioner, world, true, false);
      return;
    case SKILL_TYPE::SKILL_TYPE_ATK_MID:
      SpawnFieldEffectAtTarget(actioner, world, true, true);
      return;
    case SKILL_TYPE::SKILL_TYPE_ATK_BEFORE:
      SpawnFieldEffectAtTarget(actioner, world, false, false);
      // Empty when the target was gone and nothing was laid, hence the test.
      if (const auto effect = qxObj.lock()) effect->isCantStop = true;
      return;
    case SKILL_TYPE::SKILL_TYPE_REMOTE_ATK_ALL:
      QxChar::PlaySound(skill.castSoundId);
      if (!controller) return;
      // Every shot keeps flying while the first one holds the world.
      for (const auto& opponent : controller->GetUndeadHostilityCharArray(&actioner)) {
        if (const auto shot = actioner.CastFlyItem(opponent, skillInfo, world, true, hitNum, false)) shot->isCantStop = true;
      }
      return;
    case SKILL_TYPE::SKILL_TYPE_REBORN:
      if (!target) return;
      if (target->IsDead()) {
        // A revival is the one way up from 0 besides a full recovery.
        target->hp = std::min(1.0f, std::max(target->maxHp, 0.0f));
        // The hit points were written directly, so the bar has to be told its new goal here.
        target->hpBar.targetPercent = target->GetHpPercent();
        target->SetAction_Stand();
        if (const auto state = GameData::Current(); state && target->IsHero()) ++state->totalRebornTime;
      }
      // Also reached for a target that was alive all along. For a dead one it has to follow the
      // revival, so that the buffers go to a living character.
      effectOn(*target, false);
      buffersOn(*target);
      QxChar::PlaySound(skill.hitSoundId);
      return;
    case SKILL_TYPE::SKILL_TYPE_SCROLL_ATK:
      // The rectangle travels with the roll: each collision frame sweeps from wherever the user
      // has got to.
      AreaHit(actioner, hitNum, actioner.dir);
      return;
    case SKILL_TYPE::SKILL_TYPE_CALL_ALL_ATK:
      QxChar::PlaySound(skill.castSoundId);
      actioner.CastFlyItem(target, skillInfo, world, true, hitNum, false);
      return;
    case SKILL_TYPE::SKILL_TYPE_CALL_RANDOM_ATK: {
      QxChar::PlaySound(skill.castSoundId);
      const std::string name = "mov_skill_" + std::to_string(fly.flyItemAniId) + "_char" + std::to_string(actioner.aniId);
      const std::shared_ptr<QxChar> self = actioner.SharedChar();
      // Here lastTime is a number of strikes, not a duration: 3 gives three, and 2.5 also gives
      // three (0, 1 and 2 are below it).
      for (int i = 0; static_cast<float>(i) < skill.lastTime; ++i) {
        const int x = QxCommon::RandomFromBeginToEnd(0, static_cast<int>(FieldWidth));
        const int y = QxCommon::RandomFromBeginToEnd(0, static_cast<int>(FieldTopLimit));
        // These effects are not kept in qxObj, so the action ends with its clip and does not wait
        // for them.
        world.AddObjectToWorld(std::make_shared<QxFieldEffect>(self, skillInfo, Vector2(static_cast<float>(x), static_cast<float>(y)),
                                                               name, 0, -1.0f, false));
      }
      return;
    }
  }
}

void QxCharUseSkillAction::SpawnFieldEffectAtTarget(QxChar& actioner, QxWorld& world, bool isBehind,
                                                    bool useTargetPosAsEffectPos) {
  const std::shared_ptr<QxChar> target = this->target.lock();
  if (!target) return;
  const QxSkill& skill = *skillInfo->skill;
  // Both positions are copied before the user is moved; the effect's last argument below still
  // needs the side the user came from.
  const float ux = actioner.currentPos.x;
  const float tx = target->currentPos.x, ty = target->currentPos.y;
  actioner.isHide = true;
  actioner.ClearCurrentElement();
  // Picks the side of the target, 1 being its right. A user at 100 with a target at 300 lands on
  // the right when going behind it and on the left when staying in front.
  const float side = (isBehind && ux < tx) || (!isBehind && ux >= tx) ? 1.0f : -1.0f;
  // Half of each width puts the two edge to edge, cut to whole pixels: widths of 61 and 40 give
  // 50.5, so 50, and a target at 300 puts the spot at 350 or 250.
  const int offset = static_cast<int>(side * (target->width / 2 + actioner.width / 2));
  const Vector2 spot(tx + static_cast<float>(offset), ty);
  actioner.currentPos = Vector2(std::clamp(spot.x, 0.0f, FieldWidth), std::clamp(spot.y, 0.0f, FieldTopLimit));
  const std::string name =
      "mov_skill_" + std::to_string(skill.flyItemInfo.flyItemAniId) + "_char" + std::to_string(actioner.aniId);
  auto effect = std::make_shared<QxFieldEffect>(actioner.SharedChar(), skillInfo,
                                                useTargetPosAsEffectPos ? Vector2(tx, ty) : spot, name, 0, -1.0f, ux >= tx);
  // Set before the effect enters the world, so it is never there without its target.
  effect->target = target;
  world.AddObjectToWorld(effect);
  // Remembered for IsFinish, which keeps this action going until the effect is done.
  qxObj = effect;
  QxChar::PlaySound(skill.castSoundId);
}

void QxCharUseSkillAction::LayHalo(QxChar& actioner) {
  if (hasLaidHalo) return;
  // Set before the halo is made, so a cast that yields none is not tried again on the next frame.
  hasLaidHalo = true;
  const std::shared_ptr<QxHalo> halo = actioner.AddHalo(skillInfo);
  Nv1BattleField* controller = Nv1BattleField::Shared();
  if (!halo || !controller) return;
  for (const auto& member : controller->GetUndeadSameCharArray(&actioner)) {
    // Hands out the helpful part at once to those of the caster's side, standing in range now,
    // with a fixed hit count of 1 because the halo is laid once.
    if (halo->IsInRange(member.get())) skillInfo->DoBuffer(actioner, *member, &actioner, 1, BUFFER_OR_DEBUFFER::BUFFER);
  }
  // A buffer on the caster adds a chance to stun; it is rolled for each opponent in range on its
  // own and lends its time to the stun.
  const auto stun = actioner.GetBufferByBufferType(BUFFER_TYPE::BUFFER_HALO_STUNE);
  for (const auto& opponent : controller->GetUndeadHostilityCharArray(&actioner)) {
    if (!halo->IsInRange(opponent.get())) continue;
    skillInfo->DoBuffer(actioner, *opponent, &actioner, 1, BUFFER_OR_DEBUFFER::DEBUFFER);
    if (stun && QxCommon::IsRandomInRange(static_cast<int>(stun->bufferInfo.value))) {
      opponent->AddBufferByBufferInfo({BUFFER_TYPE::BUFFER_TYPE_STUNE, 0, stun->bufferInfo.time, BUFFER_OR_DEBUFFER::DEBUFFER},
                                      false, false);
    }
  }
}

// Worked out anew on each call, so the rush follows a target that moves. Without a target it gives
// the user's own position.
Vector2 QxCharRushToFrontWithSkillAction::GetTargetPos(const QxChar& actioner) const {
  const std::shared_ptr<QxChar> target = this->target.lock();
  if (!target) return actioner.currentPos;
  const float reach = target->width / 2 + actioner.width / 2;
  const float tx = target->currentPos.x;
  // With widths of 60 and 40 the reach is 50: a user at 500 heads for 350 beside a target at 300,
  // and one at 100 heads for 250. At equal x the right side is taken.
  return Vector2(actioner.currentPos.x >= tx ? tx + reach : tx - reach, target->currentPos.y);
}

void QxCharRushToFrontWithSkillAction::DoAction(QxChar& actioner, float delta, QxWorld&) {
  if (IsFinish(actioner)) return;
  actioner.currentPos =
      QxCommon::CloseToByDegree(actioner.currentPos, GetTargetPos(actioner), SpeedFactor * actioner.moveSpeed * delta);
}

bool QxCharRushToFrontWithSkillAction::IsFinish(QxChar& actioner) {
  const std::shared_ptr<QxChar> target = this->target.lock();
  // A dead user or target ends the rush wherever the user has got to.
  if (actioner.IsDead() || !target || target->IsDead()) return true;
  // Looser than QxIsSamePosition, which would demand a match to a fraction of a pixel.
  return QxCommon::PointEqualToPointInt(actioner.currentPos, GetTargetPos(actioner));
}

}  // namespace nv1::game
