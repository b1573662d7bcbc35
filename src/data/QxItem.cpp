/*
 * Reads equipment rows and answers questions about them: the bonus for a stat, who may wear the
 * item, and the text of its special effect. One number, itemBufferValue, serves all effects, so
 * both the stat lookup and the text depend on itemBuffer to know what it means. Effect texts come
 * from the locale table and have their placeholders filled in here.
 */
#include "src/data/QxItem.h"

#include "src/app/QxGameLocaleString.h"
#include "src/data/QxHero.h"

namespace nv1::game {
namespace {

// Scans the source once from left to right and never looks at inserted text again, so a
// replacement containing the pattern cannot loop. The pattern must not be empty, because start
// would then stop advancing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text, start, at - start).append(to);
    start = at + from.size();
  }
  // Adds what follows the last match, or the whole text when there was none.
  return out.append(text, start);
}

}  // namespace

void QxItem::InitFromBinaryReader(Nv1BinaryReader& reader) {
  itemId = reader.ReadInt32();
  starLevel = reader.ReadInt32();
  iconImageId = reader.ReadInt32();
  name = Nv1TableText::Read(reader);
  details = Nv1TableText::Read(reader);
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

// The effect's number counts toward a stat in two cases: added to ap for ADD_AP, so 10 with an
// effect of 5 gives 15, and alone as the cooldown bonus. Properties not listed give 0.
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
  // A heroId of 0 means that all heroes may wear the item; a null hero is refused even then.
  return heroId == 0 || heroId == hero->charId;
}

std::string QxItem::GetIdentifyDetails() const {
  switch (itemBuffer) {
    case ITEM_BUFFER::ITEM_BUFFER_RECOVER:
      return FormatLocalizedIntegerDetails(QxGameLocaleString::ITEM_BUFFER_RECOVER_DETAILS, itemBufferValue);
    case ITEM_BUFFER::ITEM_BUFFER_ATK_FAR_DEF:
      return FormatLocalizedIntegerDetails(QxGameLocaleString::ITEM_BUFFER_ATK_FAR_DEF_DETAILS, itemBufferValue);
    case ITEM_BUFFER::ITEM_BUFFER_COOLDOWN:
      return FormatLocalizedIntegerDetails(QxGameLocaleString::ITEM_BUFFER_COOLDOWN_DETAILS, itemBufferValue);
    case ITEM_BUFFER::ITEM_BUFFER_REBORN:
      // Its text has no number.
      return QxGameLocaleString::GetLocaleString(QxGameLocaleString::ITEM_BUFFER_REBORN_DETAILS);
    case ITEM_BUFFER::ITEM_BUFFER_ADD_AP:
      return FormatLocalizedIntegerDetails(QxGameLocaleString::ITEM_BUFFER_ADD_AP_DETAILS, itemBufferValue);
  }
  // Reached when itemBuffer holds none of the effects above, so such an item has no effect text.
  return "";
}

std::string QxItem::FormatLocalizedIntegerDetails(std::string_view localeKey, int32_t value) {
  const std::string text = QxGameLocaleString::GetLocaleString(localeKey);
  if (text.empty()) return "";
  // Handles the two printf marks these texts use. With 5, "%d%%" first becomes "5%%" and then
  // "5%". A number brings in no percent sign, so the second pass changes just those of the text,
  // and a repeated %d gets the same value.
  return ReplaceAll(ReplaceAll(text, "%d", std::to_string(value)), "%%", "%");
}

std::string QxItem::GetIconSpriteName() const { return "item_icon_" + std::to_string(iconImageId); }

}  // namespace nv1::game
