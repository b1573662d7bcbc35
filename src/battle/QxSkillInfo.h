#pragma once
// One character's instance of a skill: the shared definition, the upgrade skills attached to it
// and the bonuses they add. The owner holds its instances; an instance never outlives it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/data/DIR.h"
#include "src/data/QxSkill.h"

namespace nv1::game {

class QxChar;
class QxObject;

class QxSkillInfo {
 public:
  float cooldownTimeLeft = 0;  // seconds until ready; ready when not above 0
  std::shared_ptr<QxSkill> skill;
  std::vector<std::shared_ptr<QxSkill>> belongSkillArray;
  int32_t skillIndex = 0;  // position in the owner's skill list
  float cooldownBonus = 0;  // seconds added to the cooldown
  float hurtBonus = 0;
  int32_t lastTimeBonus = 0;  // seconds added to the skill's timed buffers
  float atkBonus = 0, defBonus = 0, moveSpeedBonus = 0, atkIntervalBonus = 0, criBonus = 0, healBonus = 0,
        bloodSuckBonus = 0, poisonBonus = 0;
  int32_t haloLastTimeBonus = 0;  // seconds added to a halo's duration
  float haloRangeBonus = 0;       // percent added to a halo's reach
  QxChar* actor = nullptr;        // the owner (not owned)

  explicit QxSkillInfo(std::shared_ptr<QxSkill> skill_) : skill(std::move(skill_)) {}
  QxSkillInfo(QxChar* actor_, std::shared_ptr<QxSkill> skill_) : skill(std::move(skill_)), actor(actor_) {}

  // Attaches an upgrade of this very skill (its belongSkillId is this skill's id) once, adding
  // its bonuses; anything else is ignored.
  void AddBelongSkill(const std::shared_ptr<QxSkill>& belongSkill);
  // Detaches an attached upgrade and takes its bonuses back.
  void RemoveBelongSkill(const std::shared_ptr<QxSkill>& belongSkill);
  // Adds sign x value of each of the upgrade's entries to the bonus of its type; entry types
  // without a bonus add nothing.
  void ApplyBelongSkillBonus(const QxSkill& belongSkill, int sign);

  // Full cooldown in seconds: (coolDownTime + cooldownBonus) x (1 - reduce / 100), reduce being
  // the owner's cooldownReduceValue plus its SKILL_RESET buffer's value (own or lent); the worn
  // fame title's revival cut then shortens a revival skill of a job it covers. Never below 0:
  // reductions of 100 % or more make the skill ready at once instead of turning the count
  // negative.
  float GetCoolDownTime(const QxChar& owner) const;
  void ResetCooldownTimeLeft(const QxChar& owner) { cooldownTimeLeft = GetCoolDownTime(owner); }
  // Counts down while above 0, unclamped (it may end slightly below 0).
  void UpdateCooldownTime(float delta) {
    if (cooldownTimeLeft > 0) cooldownTimeLeft -= delta;
  }
  bool IsCoolDownFinish() const { return cooldownTimeLeft <= 0; }
  void CoolDownAtOnce() { cooldownTimeLeft = 0; }
  // 1 = ready; 1 when the full cooldown is 0.
  float GetCoolDownPercent(const QxChar& owner) const;
  // Seconds a halo of this skill lasts.
  float GetLastTime() const { return (skill ? skill->lastTime : 0) + static_cast<float>(haloLastTimeBonus); }
  // The clip key of the skill's action (aniId + 13) in that facing.
  std::string GetSkillAniKey(DIR dir) const;

  // Applies one buffer entry of the skill to the target: damage, healing, a timed buffer with
  // the skill's bonuses, or an immediate effect (a blow, a fall, an area heal). hitNum below 2
  // counts as 1; attackObject is what the target is pushed away from.
  void DoBuffer(QxChar& attacker, QxChar& target, const BUFFER_INFO& buffer, const QxObject* attackObject,
                int hitNum) const;
  // The skill's entries of one side (or both), then those of its upgrades that are not folded
  // into the bonuses.
  void DoBuffer(QxChar& attacker, QxChar& target, const QxObject* attackObject, int hitNum,
                BUFFER_OR_DEBUFFER doBufferOrDebuffer) const;
  // Both sides, pushing away from the caster whatever struck (attackObject is not used).
  void DoBuffer(QxChar& attacker, QxChar& target, const QxObject* attackObject, int hitNum) const;
  // The kinds an upgrade turns into bonuses of the skill instead of applying them.
  static bool IsPassiveSkillExpandBuffer(BUFFER_TYPE bufferType);
};

}  // namespace nv1::game
