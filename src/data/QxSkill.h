#pragma once
// A skill definition: one row of the table "skill", shared by every character that owns the
// skill. What a character holds of it (cooldown, upgrade bonuses) is a QxSkillInfo.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "src/data/AGGRO_INFO.h"
#include "src/data/BUFFER_INFO.h"
#include "src/data/DEAD_TYPE.h"
#include "src/data/DIR.h"
#include "src/data/FLY_ITEM_INFO.h"
#include "src/data/RANGE_TYPE.h"
#include "src/data/SKILL_TYPE.h"
#include "src/data/IQxInfo.h"
#include "src/data/Nv1TableList.h"
#include "src/data/Nv1TableText.h"

namespace nv1::game {

class QxSkill : public IQxInfo {
 public:
  // Every row carries three buffer entries; those of a negative type are dropped when read.
  static constexpr int BufferEntriesPerRow = 3;

  Nv1TableText name;
  int32_t skillId = 0;
  int32_t belongSkillId = 0;  // the skill this one upgrades; negative for none
  int32_t aniId = 0;          // clip of action aniId + 13 (1..5: ACTION_USE_SKILL .. ACTION_USE_SKILL_5)
  int32_t iconId = 0;
  DEAD_TYPE deadType = DEAD_TYPE::DEAD_TYPE_NORMAL;
  float coolDownTime = 0;  // seconds
  float lastTime = 0;      // halo seconds; for SKILL_TYPE_CALL_RANDOM_ATK the number of strikes
  FLY_ITEM_INFO flyItemInfo;
  AGGRO_INFO aggroInfo;
  int32_t effectInTargetAniId = 0;  // none when not above 0
  SKILL_TYPE skillType = SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK;
  RANGE_TYPE rangeType = RANGE_TYPE::RANGE_TYPE_SINGLE;
  int32_t rangeUp = 0, rangeDown = 0, rangeFront = 0, rangeBehind = 0;  // pixels around the user's feet
  int32_t activeSoundId = 0;
  int32_t hitSoundId = 0;
  int32_t castSoundId = 0;
  Nv1TableList<BUFFER_INFO> bufferInfoArray;
  Nv1TableText skillDetails;

  // The row's 38 fields. A buffer entry is stored as type, value, side, time, and the aggro pair
  // as amount before range: both differ from the records' order.
  void InitFromBinaryReader(Nv1BinaryReader& reader) override;
  // One entry of four int32; kept unless its type is negative.
  static std::optional<BUFFER_INFO> ReadBufferInfo(Nv1BinaryReader& reader);

  // The skill's reach around the user's feet: the front extent lies on the side the user faces.
  Rect GetAttackRect(Vector2 bottomCenterPos, DIR dir) const;
  bool IsHaveBuffer(BUFFER_TYPE bufferType) const;
  // Every type but SKILL_TYPE_MELEE_ATTACK.
  bool IsRemoteSkill() const { return skillType != SKILL_TYPE::SKILL_TYPE_MELEE_ATTACK; }
};

}  // namespace nv1::game
