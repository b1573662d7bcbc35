#pragma once
// An owned item: a shared item definition and whether this copy is identified. Owned items
// are told apart by object identity (each slot holds its own QxItemInfo), never by item id.
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "src/data/HERO_PRO_TYPE.h"
#include "src/data/QxItem.h"

namespace nv1::game {

class QxItemInfo {
 public:
  std::shared_ptr<QxItem> item;  // none only in a broken entry
  bool isIdentify = false;

  QxItemInfo(std::shared_ptr<QxItem> item_, bool isIdentify_) : item(std::move(item_)), isIdentify(isIdentify_) {}

  int32_t GetBuyPrice() const;
  // An unidentified item sells for 1 whatever its price.
  int32_t GetSellPrice() const;
  // The item's bonus truncated toward zero; the identified flag does not matter.
  int32_t GetValue(HERO_PRO_TYPE heroProType) const;

  // {"itemId": number, "isIdentify": boolean}
  nlohmann::ordered_json ToJson() const;
  // The owned item of a save object, over the shared repository's definition; none without an
  // object or when the repository lacks the item (the slot that held it stays empty). Missing
  // or mistyped keys read as item 0 and unidentified.
  static std::shared_ptr<QxItemInfo> FromJson(const nlohmann::ordered_json* obj);
};

}  // namespace nv1::game
