#pragma once
// Weighted random-drop groups. The table "ig" lists (group, item, weight) rows; the repository
// turns them into groups whose entries hold each item's percent of its group.
#include <cstdint>
#include <memory>
#include <vector>

#include "src/data/IQxInfo.h"
#include "src/data/QxItem.h"

namespace nv1::game {

// One row of "ig".
class QxItemGroupDataRow : public IQxInfo {
 public:
  int32_t id = 0;
  int32_t groupId = 0;
  int32_t itemId = 0;
  float itemRate = 0;  // a weight: only its share of the group's total counts

  void InitFromBinaryReader(Nv1BinaryReader& reader) override;
};

struct QxItemRateInfo {
  std::shared_ptr<QxItem> item;
  float rate = 0;  // percent of the group, 0 to 100
};

class QxItemGroup {
 public:
  // The draw is a whole number from 0 to DrawRange - 1; a rate of 1 percent covers 100 of them.
  static constexpr int DrawRange = 10000;

  int32_t groupId = 0;
  std::vector<QxItemRateInfo> itemRateInfoArray;  // in the order of the "ig" rows

  explicit QxItemGroup(int32_t groupId_ = 0) : groupId(groupId_) {}

  // Appends the shared repository's item with that percent; ignored for a rate of 0 or below
  // or an item the repository lacks.
  void AddItem(int32_t itemId, float normalizedRate);
  // A draw from the engine's generator, then GetItemByRoll.
  std::shared_ptr<QxItem> GetRandomItem() const;
  // The item of the first entry whose running rate total (single precision) x 100 reaches r,
  // so the first entry also takes r = 0; none when rates summing below 100 leave r uncovered.
  std::shared_ptr<QxItem> GetItemByRoll(int r) const;
};

}  // namespace nv1::game
