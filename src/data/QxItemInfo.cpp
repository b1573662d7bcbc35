/*
 * Prices an owned item, reads its bonuses and converts it to and from its save object. The save
 * object holds only the item id and the identified flag, so FromJson looks the definition up again
 * and shares it.
 */
#include "src/data/QxItemInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "src/data/Nv1Truncate.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {

int32_t QxItemInfo::GetBuyPrice() const { return item ? item->GetBuyPrice() : 0; }

int32_t QxItemInfo::GetSellPrice() const {
  // Tested before the definition, so an unidentified entry without an item still sells for 1.
  if (!isIdentify) return 1;
  return item ? item->GetSellPrice() : 0;
}

int32_t QxItemInfo::GetValue(HERO_PRO_TYPE heroProType) const {
  return item ? TruncateToInt32(item->GetValue(heroProType)) : 0;
}

nlohmann::ordered_json QxItemInfo::ToJson() const {
  nlohmann::ordered_json obj = nlohmann::ordered_json::object();
  obj["itemId"] = item ? item->itemId : 0;
  obj["isIdentify"] = isIdentify;
  return obj;
}

std::shared_ptr<QxItemInfo> QxItemInfo::FromJson(const nlohmann::ordered_json* obj) {
  if (obj == nullptr || !obj->is_object()) return nullptr;
  int32_t itemId = 0;
  if (auto it = obj->find("itemId"); it != obj->end()) {
    if (it->is_number_integer()) {
      // is_number_integer also holds for unsigned numbers. Those above INT64_MAX are capped first,
      // because a plain cast would turn 2^63 into a negative id.
      const int64_t wide = it->is_number_unsigned()
                               ? static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX))
                               : it->get<int64_t>();
      itemId = TruncateToInt32(static_cast<double>(wide));
    } else if (it->is_number_float()) {
      itemId = TruncateToInt32(it->get<double>());
    }
  }
  // An id that was missing or mistyped is looked up as 0.
  auto item = QxDataManager::ShareDataManager()->GetItemById(itemId);
  if (!item) return nullptr;
  bool isIdentify = false;
  if (auto it = obj->find("isIdentify"); it != obj->end() && it->is_boolean()) isIdentify = it->get<bool>();
  return std::make_shared<QxItemInfo>(std::move(item), isIdentify);
}

}  // namespace nv1::game
