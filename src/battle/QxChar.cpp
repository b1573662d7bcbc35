#include "src/battle/QxChar.h"

namespace nv1::game {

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
  info->skillIndex = static_cast<int32_t>(skillInfoArray.size());
  skillInfoArray.push_back(std::move(info));
}

void QxChar::AddPassiveSkill(const std::shared_ptr<QxSkill>& passiveSkill) {
  if (!passiveSkill || passiveSkill->skillType != SKILL_TYPE::SKILL_TYPE_PASSIVE) return;
  if (GetPassiveSkillBySkillId(passiveSkill->skillId)) return;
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

}  // namespace nv1::game
