#include "src/data/QxHero.h"

#include "src/data/Nv1BinaryReaderExtensions.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {

QxHero::QxHero() {
  skinIndex = -1;
  isAIControl = false;
}

void QxHero::InitHeroFromBinaryReader(Nv1BinaryReader& reader, bool hasAttackDeadType) {
  charId = reader.ReadInt32();
  aniId = reader.ReadInt32();
  name = reader.ReadString();
  details = reader.ReadString();
  job = static_cast<JOB>(reader.ReadInt32());
  joinStageId = reader.ReadInt32();
  joinPrice = reader.ReadInt32();
  baseHp = reader.ReadInt32();
  baseAtk = reader.ReadInt32();
  baseDef = reader.ReadInt32();
  baseMoveSpeed = reader.ReadInt32();
  attackType = static_cast<ATTACK_TYPE>(reader.ReadInt32());
  baseAtkInterval = reader.ReadSingle();
  baseCri = reader.ReadInt32();
  defaultEquipId = reader.ReadInt32();
  const std::vector<int32_t> defaultTalents = Nv1BinaryReaderExtensions::ReadInt32Array(reader);
  attackDeadType = hasAttackDeadType ? static_cast<DEAD_TYPE>(reader.ReadInt32()) : DEAD_TYPE::DEAD_TYPE_NORMAL;
  aggroValue = reader.ReadInt32();
  aggroRange = static_cast<RANGE_TYPE>(reader.ReadInt32());
  const int32_t flyItemAniId = reader.ReadInt32();
  const auto flyItemMoveType = static_cast<FLY_ITEM_MOVE_TYPE>(reader.ReadInt32());
  const int32_t flyItemHitAniId = reader.ReadInt32();
  hitSoundId = reader.ReadInt32();
  hitSoundId2 = reader.ReadInt32();
  criHitSoundId = reader.ReadInt32();
  deadSoundId = reader.ReadInt32();

  if (details.empty()) details = "details";
  maxHp = hp = static_cast<float>(baseHp);
  if (auto item = QxDataManager::ShareDataManager()->GetItemById(defaultEquipId)) {
    const EQUIP_POS pos = item->GetPos();
    PutItemInSlot(pos, std::make_shared<QxItemInfo>(std::move(item), true));
  }
  defaultTPArray.insert(defaultTPArray.end(), defaultTalents.begin(), defaultTalents.end());
  isPaid = joinPrice <= 0;
  isInBattle = isJoin = joinStageId == 0;
  flyItemInfo = FLY_ITEM_INFO(flyItemAniId, flyItemMoveType, flyItemHitAniId, -1, false);
}

std::shared_ptr<QxItemInfo> QxHero::GetItemByPos(EQUIP_POS pos) const {
  switch (pos) {
    case EQUIP_POS::EQUIP_POS_HAND: return handItem;
    case EQUIP_POS::EQUIP_POS_NECKLACE: return necklaceItem;
    case EQUIP_POS::EQUIP_POS_RING: return ringItem;
  }
  return nullptr;
}

void QxHero::PutItemInSlot(EQUIP_POS pos, std::shared_ptr<QxItemInfo> itemInfo) {
  switch (pos) {
    case EQUIP_POS::EQUIP_POS_HAND:
      skinIndex = itemInfo && itemInfo->item ? itemInfo->item->avatarId : 0;
      handItem = std::move(itemInfo);
      break;
    case EQUIP_POS::EQUIP_POS_NECKLACE: necklaceItem = std::move(itemInfo); break;
    case EQUIP_POS::EQUIP_POS_RING: ringItem = std::move(itemInfo); break;
  }
}

}  // namespace nv1::game
