#pragma once
// An item definition: one row of the table "i". The definition is shared by every owned copy
// of it (QxItemInfo).
#include <cstdint>
#include <string>
#include <string_view>

#include "src/data/EQUIP_POS.h"
#include "src/data/HERO_PRO_TYPE.h"
#include "src/data/IQxInfo.h"
#include "src/data/ITEM_BUFFER.h"
#include "src/data/Nv1TableText.h"

namespace nv1::game {

class QxHero;

class QxItem : public IQxInfo {
 public:
  int32_t itemId = 0;
  int32_t starLevel = 0;  // 1 to 3 stars, a crown from 4 up
  int32_t iconImageId = 0;
  Nv1TableText name;
  Nv1TableText details;
  EQUIP_POS equipPos{};
  int32_t heroId = 0;    // charId of the only hero that may wear it; 0 = any hero
  int32_t avatarId = 0;  // body skin a hero shows while the item is in the hand slot
  int32_t price = 0;
  int32_t identifyPrice = 0;
  int32_t ap = 0, dp = 0, hp = 0;
  int32_t atkSpeed = 0;  // percent
  int32_t cri = 0;       // percent points
  int32_t cridmg = 0;
  ITEM_BUFFER itemBuffer{};
  int32_t itemBufferValue = 0;

  void InitFromBinaryReader(Nv1BinaryReader& reader) override;

  // The item's bonus for one property; an ADD_AP effect counts in the attack and a COOLDOWN
  // effect is the cooldown bonus.
  float GetValue(HERO_PRO_TYPE proType) const;
  bool IsItemForHero(const QxHero* hero) const;
  bool IsItemForPos(EQUIP_POS pos) const { return equipPos == pos; }
  EQUIP_POS GetPos() const { return equipPos; }
  std::string GetIconSpriteName() const;
  int32_t GetBuyPrice() const { return price; }
  int32_t GetSellPrice() const { return price / 4; }
  int32_t GetIdentifyPrice() const { return identifyPrice; }
  // The special effect described in the current language; the empty text for none.
  std::string GetIdentifyDetails() const;

  // The key's text in the current language with every "%d" replaced by the value's decimal
  // digits and then every "%%" by "%"; the empty text stays empty.
  static std::string FormatLocalizedIntegerDetails(std::string_view localeKey, int32_t value);
};

}  // namespace nv1::game
