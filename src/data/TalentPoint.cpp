/*
 * Fills a talent point from its table row and resolves the skill of a skill-teaching point.
 */
#include "src/data/TalentPoint.h"

#include "src/data/QxDataManager.h"

namespace nv1::game {

// The reads follow the column order of the row, so a swapped pair would shift values into the
// wrong fields.
void TalentPoint::InitFromBinaryReader(Nv1BinaryReader& reader) {
  talentId = reader.ReadInt32();
  pageIndex = reader.ReadInt32();
  iconId = reader.ReadInt32();
  bufferType = static_cast<TALENT_BUFFER_TYPE>(reader.ReadInt32());
  bufferValue = reader.ReadInt32();
  price = reader.ReadInt32();
  pos.x = static_cast<float>(reader.ReadInt32());
  pos.y = static_cast<float>(reader.ReadInt32());
  isLinkDown = reader.ReadBoolean();
  isLinkRight = reader.ReadBoolean();
  talentType = reader.ReadInt32();
  // bufferType and bufferValue must be read before this lookup.
  skill = bufferType == TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_SKILL
              ? QxDataManager::ShareDataManager()->GetSkillById(bufferValue)
              : nullptr;
}

}  // namespace nv1::game
