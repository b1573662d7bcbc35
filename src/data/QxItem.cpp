#include "src/data/QxItem.h"

#include "src/data/QxHero.h"

namespace nv1::game {

void QxItem::InitFromBinaryReader(Nv1BinaryReader& reader) {
  itemId = reader.ReadInt32();
  starLevel = reader.ReadInt32();
  iconImageId = reader.ReadInt32();
  name = reader.ReadString();
  details = reader.ReadString();
  if (details.empty()) details = "details";
  equipPos = static_cast<EQUIP_POS>(reader.ReadInt32());
  heroId = reader.ReadInt32();
  avatarId = reader.ReadInt32();
  price = reader.ReadInt32();
  identifyPrice = reader.ReadInt32();
  ap = reader.ReadInt32();
  dp = reader.ReadInt32();
  hp = reader.ReadInt32();
  atkSpeed = reader.ReadInt32();
  cri = reader.ReadInt32();
  cridmg = reader.ReadInt32();
  itemBuffer = static_cast<ITEM_BUFFER>(reader.ReadInt32());
  itemBufferValue = reader.ReadInt32();
}

float QxItem::GetValue(HERO_PRO_TYPE proType) const {
  switch (proType) {
    case HERO_PRO_TYPE::HERO_PRO_HP: return static_cast<float>(hp);
    case HERO_PRO_TYPE::HERO_PRO_AP:
      // Summed as integers (64-bit, so two table extremes cannot overflow), then converted.
      return itemBuffer == ITEM_BUFFER::ITEM_BUFFER_ADD_AP
                 ? static_cast<float>(static_cast<int64_t>(ap) + itemBufferValue)
                 : static_cast<float>(ap);
    case HERO_PRO_TYPE::HERO_PRO_DP: return static_cast<float>(dp);
    case HERO_PRO_TYPE::HERO_PRO_CRI: return static_cast<float>(cri);
    case HERO_PRO_TYPE::HERO_PRO_ATKSPEED: return static_cast<float>(atkSpeed);
    case HERO_PRO_TYPE::HERO_PRO_CRIDMG: return static_cast<float>(cridmg);
    case HERO_PRO_TYPE::HERO_PRO_COOLDOWN:
      return itemBuffer == ITEM_BUFFER::ITEM_BUFFER_COOLDOWN ? static_cast<float>(itemBufferValue) : 0.0f;
    default: return 0.0f;
  }
}

bool QxItem::IsItemForHero(const QxHero* hero) const {
  if (hero == nullptr) return false;
  return heroId == 0 || heroId == hero->charId;
}

std::string QxItem::GetIconSpriteName() const { return "item_icon_" + std::to_string(iconImageId); }

}  // namespace nv1::game
