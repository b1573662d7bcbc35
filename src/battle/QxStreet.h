#pragma once
// A street of the city map and its stages, by stageId in the order of their rows.
#include <cstdint>
#include <memory>

#include "src/battle/QxStage.h"
#include "src/data/OrderedDictionary.h"

namespace nv1::game {

class QxStreet {
 public:
  int32_t streetId = 0;
  OrderedDictionary<int32_t, std::shared_ptr<QxStage>> stageDic;  // the shared stage objects

  explicit QxStreet(int32_t streetId_ = 0) : streetId(streetId_) {}
};

}  // namespace nv1::game
