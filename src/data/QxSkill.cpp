/*
 * Reads a skill row and answers questions about its reach and effects. The row has no field names,
 * so the reads must stay in the row's order; one read moved or left out shifts every field after
 * it. Buffer entries pass through ReadBufferInfo, and IsHaveBuffer later searches only those that
 * were kept.
 */
#include "src/data/QxSkill.h"

#include <algorithm>

namespace nv1::game {

void QxSkill::InitFromBinaryReader(Nv1BinaryReader& reader) {
  skillId = reader.ReadInt32();
  belongSkillId = reader.ReadInt32();
  iconId = reader.ReadInt32();
  aniId = reader.ReadInt32();
  deadType = static_cast<DEAD_TYPE>(reader.ReadInt32());
  flyItemInfo.flyItemGenAniId = reader.ReadInt32();
  flyItemInfo.isGenAniInTop = reader.ReadBoolean();
  flyItemInfo.flyItemAniId = reader.ReadInt32();
  flyItemInfo.flyItemMoveType = static_cast<FLY_ITEM_MOVE_TYPE>(reader.ReadInt32());
  flyItemInfo.flyItemHitAniId = reader.ReadInt32();
  effectInTargetAniId = reader.ReadInt32();
  activeSoundId = reader.ReadInt32();
  castSoundId = reader.ReadInt32();
  hitSoundId = reader.ReadInt32();
  name = Nv1TableText::Read(reader);
  // An empty text is replaced by a fixed placeholder, so name and skillDetails are never empty
  // after a read.
  if (name.empty()) name = "name";
  skillDetails = Nv1TableText::Read(reader);
  if (skillDetails.empty()) skillDetails = "details";
  coolDownTime = static_cast<float>(reader.ReadInt32());
  skillType = static_cast<SKILL_TYPE>(reader.ReadInt32());
  lastTime = static_cast<float>(reader.ReadInt32());
  rangeType = reader.ReadBoolean() ? RANGE_TYPE::RANGE_TYPE_ALL : RANGE_TYPE::RANGE_TYPE_SINGLE;
  rangeUp = reader.ReadInt32();
  rangeDown = reader.ReadInt32();
  rangeFront = reader.ReadInt32();
  rangeBehind = reader.ReadInt32();
  // All the row's entries are read, but kept ones are packed to the front: types 4, -1, 7 give a
  // list of two, 4 and 7.
  bufferInfoArray = Nv1TableList<BUFFER_INFO>::MakeInStorage(reader, BufferEntriesPerRow, [&](std::span<BUFFER_INFO> room) {
    size_t kept = 0;
    for (int i = 0; i < BufferEntriesPerRow; ++i) {
      if (auto info = ReadBufferInfo(reader)) room[kept++] = *info;
    }
    return kept;
  });
  aggroInfo.aggro = reader.ReadInt32();
  aggroInfo.aggroRange = static_cast<RANGE_TYPE>(reader.ReadInt32());
}

std::optional<BUFFER_INFO> QxSkill::ReadBufferInfo(Nv1BinaryReader& reader) {
  BUFFER_INFO info;
  info.bufferType = static_cast<BUFFER_TYPE>(reader.ReadInt32());
  info.value = static_cast<float>(reader.ReadInt32());
  info.bufferOrDebuffer = static_cast<BUFFER_OR_DEBUFFER>(reader.ReadInt32());
  info.time = reader.ReadInt32();
  // Tested only after all four numbers are read, so a dropped entry still leaves the reader at the
  // start of the next one.
  if (static_cast<int32_t>(info.bufferType) < 0) return std::nullopt;
  return info;
}

Rect QxSkill::GetAttackRect(Vector2 bottomCenterPos, DIR dir) const {
  // With x 500, front 100 and behind 20, the rectangle starts at 400 facing left and at 480
  // otherwise; it is 120 wide both ways.
  const float left = bottomCenterPos.x - static_cast<float>(dir == DIR::DIR_LEFT ? rangeFront : rangeBehind);
  return Rect(left, bottomCenterPos.y - static_cast<float>(rangeDown), static_cast<float>(rangeFront + rangeBehind),
              static_cast<float>(rangeUp + rangeDown));
}

bool QxSkill::IsHaveBuffer(BUFFER_TYPE bufferType) const {
  return std::any_of(bufferInfoArray.begin(), bufferInfoArray.end(),
                     [bufferType](const BUFFER_INFO& info) { return info.bufferType == bufferType; });
}

}  // namespace nv1::game
