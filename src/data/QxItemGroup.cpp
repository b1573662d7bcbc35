/*
 * Builds a group's weighted entries and picks one by walking their running total until it reaches
 * the drawn number.
 */
#include "src/data/QxItemGroup.h"

#include "src/app/QxCommon.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {

void QxItemGroupDataRow::InitFromBinaryReader(Nv1BinaryReader& reader) {
  id = reader.ReadInt32();
  groupId = reader.ReadInt32();
  itemId = reader.ReadInt32();
  itemRate = reader.ReadSingle();
}

void QxItemGroup::AddItem(int32_t itemId, float normalizedRate) {
  // Written as a negated comparison so that a NaN rate is dropped too.
  if (!(normalizedRate > 0)) return;
  auto item = QxDataManager::ShareDataManager()->GetItemById(itemId);
  if (!item) return;
  itemRateInfoArray.push_back({std::move(item), normalizedRate});
}

std::shared_ptr<QxItem> QxItemGroup::GetRandomItem() const { return GetItemByRoll(QxCommon::Random(DrawRange)); }

std::shared_ptr<QxItem> QxItemGroup::GetItemByRoll(int r) const {
  float cumulative = 0;
  for (const QxItemRateInfo& entry : itemRateInfoArray) {
    cumulative += entry.rate;
    // With rates 30 and 70, r from 0 to 3000 gives the first entry and 3001 to 9999 the second.
    if (cumulative * 100.0f >= static_cast<float>(r)) return entry.item;
  }
  return nullptr;
}

}  // namespace nv1::game
