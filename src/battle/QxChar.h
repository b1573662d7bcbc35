#pragma once
// The battle character: base of heroes (and summons) and enemies. This is its data side: the
// stat block the hero and enemy records fill, the skills they own and the plain battle state.
// What needs the battle world (its animated-object base, goals, targets, buffers, halos, the HP
// bar and visuals) and the behaviour join it with the battle simulation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "src/battle/ATTACK_TYPE.h"
#include "src/battle/CHAR_STRAGETY.h"
#include "src/battle/DEAD_TYPE.h"
#include "src/battle/FLY_ITEM_INFO.h"
#include "src/battle/JOB.h"
#include "src/battle/QxSkill.h"
#include "src/battle/QxSkillInfo.h"

namespace nv1::game {

class QxChar {
 public:
  // Walking speed of a new character, pixels per second.
  static constexpr float DEFAULT_MOVE_SPEED = 8;
  // What a new character launches when nothing else is set.
  static constexpr FLY_ITEM_INFO DefaultFlyItemInfo{1, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE, 3, -1, false};
  // Melee slot geometry, pixels.
  static constexpr int ATTACK_RANGE_OFFSET_H = 30;
  static constexpr int ATTACK_RANGE_OFFSET_V = 60;
  static constexpr int COLOR_BE_HIT_LAST_FRAME = 3;
  static constexpr int SourceRenderFrameRate = 30;  // frames per second of the source animations

  QxChar() = default;
  virtual ~QxChar() = default;
  // Skill instances point back at their owner, so a character is never copied as a whole;
  // enemies are copied field by field (QxEnemy::Clone).
  QxChar(const QxChar&) = delete;
  QxChar& operator=(const QxChar&) = delete;

  int32_t aniId = 0;      // animation set: clips are named after it
  int32_t skinIndex = 0;  // avatar skin; 0 for none
  int32_t charId = 0;     // hero or enemy id; the boss is recognised by it
  std::string name;
  float maxHp = 0, hp = 0;  // hp stays within 0..maxHp
  int32_t atk = 0;
  float atkInterval = 0;  // seconds between attacks or heals; negative never attacks
  int32_t def = 0;
  int32_t cri = 0;     // crit chance in percent
  int32_t criDmg = 0;  // filled by the records, read by no battle rule
  CHAR_STRAGETY currentStragety = CHAR_STRAGETY::STRAGETY_ATTACK_RANDOM;
  bool isAIControl = true;  // heroes clear it: they follow the player's hero rules
  ATTACK_TYPE attackType = ATTACK_TYPE::ATTACK_TYPE_MELEE;
  DEAD_TYPE attackDeadType = DEAD_TYPE::DEAD_TYPE_NORMAL;  // how a victim of its critical normal hit dies
  // Sound ids; -1 or 0 is silent.
  int32_t hitSoundId = -1, hitSoundId2 = -1, criHitSoundId = 0, deadSoundId = 0, doHitSoundId = 0;
  JOB job{};
  FLY_ITEM_INFO flyItemInfo = DefaultFlyItemInfo;
  std::vector<std::shared_ptr<QxSkillInfo>> skillInfoArray;  // active skills, in the order given
  std::vector<std::shared_ptr<QxSkill>> passiveSkillArray;
  int32_t touchPriority = 0;         // filled by the records, read by no battle rule
  float cooldownReduceValue = 0;     // percent taken off every skill cooldown
  Vector2 warningRange;              // width and height of the warning rectangle
  bool isAnimationLoad = false;      // the clips are registered
  float atkCooldownLeftTime = 0;     // seconds until the next attack or heal may start
  Color color = Color::White();      // hit-flash tint of the body
  Color maskColor = Color::White();  // normal tint of the body
  // Set by the character's own buffers; fractions (0.25 = +25 %) except criBonus (percent points)
  // and haloRangeBonus (taken as it is).
  float atkBonus = 0, atkSpeedBonus = 0, defBonus = 0, criBonus = 0, criDmgBonus = 0, moveSpeedBonus = 0,
        haloRangeBonus = 0;
  // A skill ordered without a valid target, fired at the next attack or heal order.
  std::shared_ptr<QxSkillInfo> currentHavntUseSkillInfo;
  int32_t rebornTime = 0;        // revivals used in this battle
  float beHitColorTimeLeft = 0;  // seconds left of the red hit flash
  bool isNextAttackMustCri = false;
  bool isCantBeAttack = false;           // cannot be hit or targeted (summons)
  int32_t lastBattleCriNum = 0;          // crits in the battle
  int32_t comboNum = 0;                  // hits landed in a row
  float moveSpeed = DEFAULT_MOVE_SPEED;  // pixels per second

  // Gives the character a skill: an upgrade of a skill it owns is attached to that skill; a
  // passive skill goes to AddPassiveSkill; any other skill not owned yet (by id) becomes a new
  // instance at the end of the skill list. Nothing for none.
  void AddSkill(const std::shared_ptr<QxSkill>& skill);
  // Holds a passive skill once (by id).
  //
  // Stand-in: the forever buffers a passive skill grants are added here once the character's
  // buffer table exists; until then the skill is only recorded.
  void AddPassiveSkill(const std::shared_ptr<QxSkill>& passiveSkill);
  // The first owned active skill, or passive skill, with that id; none for a negative id.
  std::shared_ptr<QxSkillInfo> GetSkillInfoBySkillId(int32_t skillId) const;
  std::shared_ptr<QxSkill> GetPassiveSkillBySkillId(int32_t skillId) const;
};

}  // namespace nv1::game
