#pragma once
// A stage: one row of the table "world", the battle it stands for with its rewards, rank
// thresholds, map cell and links, boss and waves. The repository's stage objects are shared
// for the whole run and carry the player's best result; a battle fights a copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/battle/BATTLE_RESULT_LEVEL.h"
#include "src/battle/QxEnemyGroup.h"
#include "src/battle/STAGE_TYPE.h"
#include "src/data/IQxInfo.h"
#include "src/data/QxEnemy.h"

namespace nv1::game {

class QxStage : public IQxInfo {
 public:
  int32_t aniId = 0;  // background "bg_{0}"
  std::string name;
  int32_t stageId = 0;
  int32_t streetId = 0;
  int32_t startGroupIndex = 0;  // wave index a reset stage starts from
  int32_t x = 0, y = 0;         // cell on the street map
  bool isLinkDown = false, isLinkRight = false;
  int32_t cpReward = 0, moneyReward = 0;
  std::vector<int32_t> equipmentRewardIdArray;  // item group ids by the win's total rank
  int32_t timeLevelSValue = 0, timePerLevel = 0;  // seconds
  int32_t hurtLevelSValue = 0, hurtPerLevel = 0;
  int32_t rewardOrigin = 0, rewardStep = 0;  // replay reward thresholds
  std::vector<int32_t> shopRefreshIdArray;   // pairs (item group id, count), flattened
  STAGE_TYPE stageType{};
  std::vector<std::shared_ptr<QxEnemyGroup>> totalEnemyGroup;  // the waves, in row order
  int32_t currentEnemyGroupIndex = -1;  // the last wave that has started; -1 before the first
  int32_t bossId = 0;                   // charId of the boss enemy
  int32_t bgmId = 0;
  std::string details;
  // Best rank reached (lower is better); for an arena the best kill count.
  BATTLE_RESULT_LEVEL bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE;
  std::vector<std::shared_ptr<QxEnemy>> currentEnemyArray;  // spawned enemies not yet dropped
  float nextGroupDelay = -1;  // seconds until the pending wave spawns; -1 when none is pending

  // The row's 20 fields. A pair array gives its first and second element (0 when missing); a
  // restock row counts only with two elements, a group id other than -1 and a count above 0.
  void InitFromBinaryReader(Nv1BinaryReader& reader) override;

  // Won at least once (for an arena: played).
  bool IsStagePass() const { return bestResult != BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE; }
  // Enemy entries over all waves.
  int32_t GetTotalEnemyNum() const {
    size_t total = 0;
    for (const auto& wave : totalEnemyGroup) total += wave ? wave->enemyInfoArray.size() : 0;
    return static_cast<int32_t>(total);
  }
  bool IsArena() const {
    return stageType == STAGE_TYPE::STAGE_TYPE_ARENA1 || stageType == STAGE_TYPE::STAGE_TYPE_ARENA2;
  }
};

}  // namespace nv1::game
