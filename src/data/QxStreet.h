#pragma once
// A street of the city map and its stages, by stageId in the order of their rows.
#include <cstdint>
#include <memory>

#include "src/data/QxStage.h"
#include "src/data/OrderedDictionary.h"

namespace nv1::game {

class QxStreet {
 public:
  int32_t streetId = 0;
  OrderedDictionary<int32_t, std::shared_ptr<QxStage>> stageDic;  // the shared stage objects

  explicit QxStreet(int32_t streetId_ = 0) : streetId(streetId_) {}

  // A battle copy of the street's stage with that id; none.
  std::shared_ptr<QxStage> GetStageById(int32_t stageId) const {
    const auto* stage = stageDic.Find(stageId);
    return stage && *stage ? (*stage)->Clone() : nullptr;
  }
  // The first stage in dictionary order of the START type; none.
  std::shared_ptr<QxStage> GetStartStage() const { return GetFirstStageOfType(STAGE_TYPE::STAGE_TYPE_START); }
  // The first stage of the END type; none.
  std::shared_ptr<QxStage> GetEndStage() const { return GetFirstStageOfType(STAGE_TYPE::STAGE_TYPE_END); }
  // Every stage that is not an arena has the best result S (a stage never won fails).
  bool IsAllStageSLevel() const {
    for (const auto& [id, stage] : stageDic) {
      if (stage && !stage->IsArena() && stage->bestResult != BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S) return false;
    }
    return true;
  }

 private:
  std::shared_ptr<QxStage> GetFirstStageOfType(STAGE_TYPE type) const {
    for (const auto& [id, stage] : stageDic) {
      if (stage && stage->stageType == type) return stage;
    }
    return nullptr;
  }
};

}  // namespace nv1::game
