// A character's skills: giving them (instances, upgrades, passives), their cooldowns, the
// player's and the AI's ways to start one, the start itself, and the projectiles skills and
// ranged attacks launch.
#include <algorithm>

#include "engine/core/Log.h"
#include "src/app/QxCommon.h"
#include "src/battle/Nv1BattleField.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxCharAction_Skill.h"
#include "src/battle/QxElementObject.h"
#include "src/battle/QxFlyItem.h"
#include "src/data/QxHero.h"

namespace nv1::game {

namespace {

// Launch points scale with the body: a character 100 wide and 200 high fires from 70 units ahead
// of currentPos and 146 above it.
constexpr float LaunchOffsetInWidths = 0.7f;
constexpr float LaunchHeightInHeights = 0.73f;
constexpr float TargetEffectHeightInHeights = 0.75f;

bool NeedsLivingTarget(SKILL_TYPE type) {
  switch (type) {
    case SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK:
    case SKILL_TYPE::SKILL_TYPE_MELEE_ATTACK:
    case SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE:
    case SKILL_TYPE::SKILL_TYPE_ATK_BEHIND:
    case SKILL_TYPE::SKILL_TYPE_ATK_MID:
    case SKILL_TYPE::SKILL_TYPE_ATK_BEFORE:
      return true;
    default:
      return false;
  }
}

// Parked skills are counted as well, so the record holds what was ordered, not only what was
// started.
void CountUse(Nv1BattleField* controller, const std::shared_ptr<QxSkill>& skill) {
  if (controller && skill) controller->diffSkillUsedThisBattle.insert(skill);
}

}  // namespace

// The tests run in a fixed order: upgrade, passive, new skill. An upgrade names its base in
// belongSkillId, and the base has to be added first; otherwise the upgrade falls through and is
// handled as a skill of its own. A negative belongSkillId matches nothing, since the lookup
// rejects negative ids.
void QxChar::AddSkill(const std::shared_ptr<QxSkill>& skill) {
  if (!skill) return;
  if (auto upgraded = GetSkillInfoBySkillId(skill->belongSkillId)) {
    upgraded->AddBelongSkill(skill);
    return;
  }
  if (skill->skillType == SKILL_TYPE::SKILL_TYPE_PASSIVE) {
    AddPassiveSkill(skill);
    return;
  }
  if (GetSkillInfoBySkillId(skill->skillId)) return;
  auto info = std::make_shared<QxSkillInfo>(this, skill);
  // Taken before the push, so the index equals the position in the array: the third skill gets 2.
  info->skillIndex = static_cast<int32_t>(skillInfoArray.size());
  skillInfoArray.push_back(std::move(info));
}

void QxChar::AddPassiveSkill(const std::shared_ptr<QxSkill>& passiveSkill) {
  if (!passiveSkill || passiveSkill->skillType != SKILL_TYPE::SKILL_TYPE_PASSIVE) return;
  // Tested before the buffers are added, because a second pass would apply each of them again.
  if (GetPassiveSkillBySkillId(passiveSkill->skillId)) return;
  for (const BUFFER_INFO& entry : passiveSkill->bufferInfoArray) AddBufferByBufferInfo(entry, true, false);
  passiveSkillArray.push_back(passiveSkill);
}

std::shared_ptr<QxSkillInfo> QxChar::GetSkillInfoBySkillId(int32_t skillId) const {
  if (skillId < 0) return nullptr;
  for (const auto& info : skillInfoArray) {
    if (info && info->skill && info->skill->skillId == skillId) return info;
  }
  return nullptr;
}

std::shared_ptr<QxSkill> QxChar::GetPassiveSkillBySkillId(int32_t skillId) const {
  if (skillId < 0) return nullptr;
  for (const auto& skill : passiveSkillArray) {
    if (skill && skill->skillId == skillId) return skill;
  }
  return nullptr;
}

void QxChar::ResetSkillCooldown() {
  for (const auto& info : skillInfoArray) {
    if (info) info->CoolDownAtOnce();
  }
}

// The time is signed and added, so a shortening is passed as a negative number: with 5 left, -2
// gives 3 and -8 stops at 0. A positive value lengthens the wait.
void QxChar::ReduceSkillCooldown(float time) {
  for (const auto& info : skillInfoArray) {
    if (!info) continue;
    const float left = info->cooldownTimeLeft + time;
    info->cooldownTimeLeft = left > 0 ? left : 0;
  }
}

void QxChar::UpdateSkillCooldownTime(float delta) {
  for (const auto& info : skillInfoArray) {
    if (info) info->UpdateCooldownTime(delta);
  }
}

// The first ready skill in the order of adding wins, so earlier skills take precedence. This only
// picks one; stun and a skill already running are tested by UseSkill.
std::shared_ptr<QxSkillInfo> QxChar::HaveAnySkillToUse() {
  Nv1BattleField* controller = Nv1BattleField::Shared();
  if (!controller) return nullptr;
  for (const auto& info : skillInfoArray) {
    if (info && info->IsCoolDownFinish() && controller->IsTargetInSkillRange(this, info.get())) return info;
  }
  return nullptr;
}

// The early returns refuse a press without parking or counting it. A press that passes them is
// parked for a later order, handled as a revival, or started with or without a rush.
void QxChar::UseSkill(const std::shared_ptr<QxSkillInfo>& skillInfo, const std::shared_ptr<QxChar>& target) {
  Nv1BattleField* controller = Nv1BattleField::Shared();
  if (IsDead() || !skillInfo || !skillInfo->skill) return;
  if (controller && controller->world.stopFrameObject) return;
  if (IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_STUNE) || !skillInfo->IsCoolDownFinish()) return;
  if (action && action->actionType == STANDARD_ACTION::ACTION_USE_SKILL) return;

  const SKILL_TYPE type = skillInfo->skill->skillType;
  const bool isTeamSkill = type == SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE || type == SKILL_TYPE::SKILL_TYPE_BONUS_ALL;
  // A press without a target still parks a teammate's skill: only an opponent is turned away from.
  const std::shared_ptr<QxChar> aimed = target ? GetSkillTarget(*skillInfo, target) : target;
  if (NeedsLivingTarget(type) &&
      (!aimed || aimed->IsDead() || (type == SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE && aimed.get() == this))) {
    // A newly parked skill replaces an earlier one. Its cooldown has not begun, as
    // SetAction_UseSkill was not reached; DoAttack or DoHeal takes it up with the next order.
    currentHavntUseSkillInfo = skillInfo;
    CountUse(controller, skillInfo->skill);
    return;
  }
  if (type == SKILL_TYPE::SKILL_TYPE_REBORN) {
    if (controller) {
      // The target of the press is passed over: given null, GetSkillTarget chooses whom to revive
      // by itself and falls back to the caster.
      if (const std::shared_ptr<QxChar> fallen = GetSkillTarget(*skillInfo, nullptr)) SetAction_UseSkill(skillInfo, fallen);
    }
    CountUse(controller, skillInfo->skill);
    return;
  }
  // Outside team skills the target argument only decides about parking. The start goes to
  // targetActor, which is null if that character no longer exists.
  const std::shared_ptr<QxChar> current = isTeamSkill ? aimed : targetActor.lock();
  if (type == SKILL_TYPE::SKILL_TYPE_MELEE_ATTACK) {
    SetAction_RushAndUseSkill(skillInfo, current);
  } else {
    SetAction_UseSkill(skillInfo, current);
  }
  CountUse(controller, skillInfo->skill);
}

// The effect on the target and the aggro need the battlefield, so they come last and are skipped
// without one. A null target is allowed and only drops the turn and the effect.
void QxChar::SetAction_UseSkill(const std::shared_ptr<QxSkillInfo>& skillInfo, const std::shared_ptr<QxChar>& target) {
  if (!skillInfo || !skillInfo->skill) return;
  const QxSkill& skill = *skillInfo->skill;
  skillInfo->ResetCooldownTimeLeft(*this);
  PlaySound(skill.activeSoundId);
  if (target) FacePoint(target->currentPos);
  SetActionAndAnimation(std::make_shared<QxCharUseSkillAction>(skillInfo, target, *this), 0);
  Nv1BattleField* controller = Nv1BattleField::Shared();
  if (!controller) return;
  if (target && skill.effectInTargetAniId > 0) {
    // Coordinates are cut to whole units: a target at y 100 with height 90 gets its effect at 167,
    // not 167.5.
    const Vector2 at(static_cast<float>(static_cast<int>(target->currentPos.x)),
                     static_cast<float>(static_cast<int>(target->currentPos.y + TargetEffectHeightInHeights * target->height)));
    if (const auto effect = controller->AddEffect("mov_eff_" + std::to_string(skill.effectInTargetAniId), at, false)) {
      effect->isCantStop = true;
    }
  }
  if (skill.aggroInfo.aggroRange == RANGE_TYPE::RANGE_TYPE_ALL) {
    if (auto hero = std::dynamic_pointer_cast<QxHero>(SharedChar())) controller->AddAllAggro(hero, skill.aggroInfo.aggro);
  }
}

void QxChar::SetAction_RushAndUseSkill(const std::shared_ptr<QxSkillInfo>& skillInfo, const std::shared_ptr<QxChar>& target) {
  if (target) FacePoint(target->currentPos);
  SetActionAndAnimation(std::make_shared<QxCharRushToFrontWithSkillAction>(target, skillInfo), 0);
}

// With a skill the projectile data come from it, otherwise from the character's own flyItemInfo,
// and the shot then carries no skill. The result is null when a shot is refused, so callers must
// test it before use.
std::shared_ptr<QxFlyItem> QxChar::CastFlyItem(const std::shared_ptr<QxChar>& target,
                                               const std::shared_ptr<QxSkillInfo>& skillInfo, QxWorld& world,
                                               bool isAlwaysLetWorldStop, int hitNum, bool isCri) {
  const bool isSkill = skillInfo && skillInfo->skill;
  const FLY_ITEM_INFO& fly = isSkill ? skillInfo->skill->flyItemInfo : flyItemInfo;
  const FLY_ITEM_MOVE_TYPE move = fly.flyItemMoveType;
  if (!target && (move == FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE || move == FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_PARABOLA)) {
    // Such a shot aims at its target's position when it is launched; nv1-pack keeps the demo's
    // tables from asking for one, and a damaged table only loses the shot.
    Log::Warning("QxChar.CastFlyItem: 无目标的飞行道具被拒绝 " + std::to_string(fly.flyItemAniId));
    return nullptr;
  }
  // A target at exactly the same x counts as left. Without a target the current facing decides,
  // and below only DIR_LEFT launches to the left.
  const DIR toward = target ? (target->currentPos.x > currentPos.x ? DIR::DIR_RIGHT : DIR::DIR_LEFT) : dir;
  Vector2 start = currentPos;
  if (!(job == JOB::JOB_TAMER && isSkill)) {
    const float dx = LaunchOffsetInWidths * width;
    start = Vector2(toward == DIR::DIR_LEFT ? currentPos.x - dx : currentPos.x + dx,
                    currentPos.y + LaunchHeightInHeights * height);
  }
  auto shot = std::make_shared<QxFlyItem>(fly.flyItemAniId, start, SharedChar(), target, isSkill ? skillInfo : nullptr,
                                          hitNum, isCri);
  shot->isAlwaysLetWorldStop = isAlwaysLetWorldStop;
  world.AddObjectToWorld(shot);
  return shot;
}

std::vector<std::shared_ptr<QxChar>> QxChar::GetOpponentsInSkillRect(const QxSkill& skill, Vector2 pos, DIR facing) const {
  std::vector<std::shared_ptr<QxChar>> inside;
  Nv1BattleField* controller = Nv1BattleField::Shared();
  if (!controller) return inside;
  const Rect area = skill.GetAttackRect(pos, facing);
  // Pointers are moved out of the returned array, so it must be a copy belonging to this call and
  // not the battlefield's own list.
  for (auto& opponent : controller->GetUndeadHostilityCharArray(this)) {
    if (QxCommon::RectIntersects(opponent->GetCollisonRect(), area)) inside.push_back(std::move(opponent));
  }
  return inside;
}

}  // namespace nv1::game
