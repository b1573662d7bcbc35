#pragma once
// One row of an arena reward table "ar" + arena id: from this kill count on, the reward is
// drawn from this item group.
#include <cstdint>

#include "src/data/IQxInfo.h"

namespace nv1::game {

class QxArenaRewardInfo : public IQxInfo {
 public:
  int32_t id = 0;  // kill-count threshold
  int32_t itemGroupId = 0;

  void InitFromBinaryReader(Nv1BinaryReader& reader) override {
    id = reader.ReadInt32();
    itemGroupId = reader.ReadInt32();
  }
};

}  // namespace nv1::game
