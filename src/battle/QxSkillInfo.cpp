/*
 * Folds the values of attached upgrade skills into one skill's bonuses and works out its cooldown
 * from them. Attaching and detaching both go through ApplyBelongSkillBonus with opposite signs, so
 * an upgrade's entries must not change while it is attached. The full cooldown is computed afresh
 * on each call, while cooldownTimeLeft keeps its old count until it is reset.
 */
#include "src/battle/QxSkillInfo.h"

#include <algorithm>

#include "src/battle/QxChar.h"
#include "src/data/GameData.h"
#include "src/data/QxAchievement.h"

namespace nv1::game {

void QxSkillInfo::AddBelongSkill(const std::shared_ptr<QxSkill>& belongSkill) {
  if (!belongSkill || !skill || belongSkill->belongSkillId != skill->skillId) return;
  // Duplicates are told by pointer, not by id, so two separate objects for the same upgrade would
  // both count.
  if (std::find(belongSkillArray.begin(), belongSkillArray.end(), belongSkill) != belongSkillArray.end()) return;
  belongSkillArray.push_back(belongSkill);
  ApplyBelongSkillBonus(*belongSkill, 1);
}

void QxSkillInfo::RemoveBelongSkill(const std::shared_ptr<QxSkill>& belongSkill) {
  auto it = std::find(belongSkillArray.begin(), belongSkillArray.end(), belongSkill);
  if (!belongSkill || it == belongSkillArray.end()) return;
  // The bonuses come off before the erase because belongSkill may refer to the very array element
  // being erased.
  ApplyBelongSkillBonus(*belongSkill, -1);
  belongSkillArray.erase(it);
}

void QxSkillInfo::ApplyBelongSkillBonus(const QxSkill& belongSkill, int sign) {
  for (const BUFFER_INFO& entry : belongSkill.bufferInfoArray) {
    const float delta = static_cast<float>(sign) * entry.value;
    switch (entry.bufferType) {
      case BUFFER_TYPE::BUFFER_TYPE_HURT: hurtBonus += delta; break;
      case BUFFER_TYPE::BUFFER_TYPE_ADD_HP: healBonus += delta; break;
      case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK: atkBonus += delta; break;
      case BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF: defBonus += delta; break;
      case BUFFER_TYPE::BUFFER_TYPE_CHANGE_CRISTAL: criBonus += delta; break;
      case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD: atkIntervalBonus += delta; break;
      case BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD: moveSpeedBonus += delta; break;
      case BUFFER_TYPE::BUFFER_TYPE_COOLDOWN: cooldownBonus += delta; break;
      // The cast drops the fraction toward zero for both signs, so an entry of 2.7 adds 2 and
      // later takes 2 back.
      case BUFFER_TYPE::BUFFER_TYPE_LAST_TIME: lastTimeBonus += static_cast<int32_t>(delta); break;
      case BUFFER_TYPE::BUFFER_BLOOD_SUCKING: bloodSuckBonus += delta; break;
      case BUFFER_TYPE::BUFFER_TYPE_ADD_POISON_BONUS: poisonBonus += delta; break;
      case BUFFER_TYPE::BUFFER_HALO_RANGE_BIG: haloRangeBonus += delta; break;
      case BUFFER_TYPE::BUFFER_HALO_LAST_TIME: haloLastTimeBonus += static_cast<int32_t>(delta); break;
      default: break;
    }
  }
}

float QxSkillInfo::GetCoolDownTime(const QxChar& owner) const {
  if (!skill) return 0;
  float reduce = owner.cooldownReduceValue;
  if (const auto reset = owner.GetBufferByBufferType(BUFFER_TYPE::BUFFER_SKILL_RESET)) reduce += reset->bufferInfo.value;
  // For example, 20 s with a bonus of -2 and a reduce of 25 gives 18 x 0.75 = 13.5 s; a title cut
  // of 20 then makes it 10.8 s.
  float t = (skill->coolDownTime + cooldownBonus) * (1 - reduce / 100);
  if (skill->skillType == SKILL_TYPE::SKILL_TYPE_REBORN) {
    if (const auto state = GameData::Current(); state && state->currentAchievement) {
      const QxAchievement& title = *state->currentAchievement;
      if (title.addRebornSkillCollDown != 0 && (title.bufferTarget == JOB::JOB_ALL || title.bufferTarget == owner.job)) {
        t *= 1 - title.addRebornSkillCollDown / 100;
      }
    }
  }
  return std::max(t, 0.0f);
}

float QxSkillInfo::GetCoolDownPercent(const QxChar& owner) const {
  const float full = GetCoolDownTime(owner);
  if (!(full > 0)) return 1;
  // With 4 s left of 10 this is 0.6. The clamp covers a count slightly below 0 and a full time
  // that shrank below the time left.
  return std::clamp(1 - cooldownTimeLeft / full, 0.0f, 1.0f);
}

std::string QxSkillInfo::GetSkillAniKey(DIR dir) const {
  if (!skill) return {};
  return QxFlashActor::GetAniNameByAction(static_cast<STANDARD_ACTION>(skill->aniId + 13), dir);
}

}  // namespace nv1::game
