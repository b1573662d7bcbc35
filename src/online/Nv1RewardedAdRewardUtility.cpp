/*
 * Draws an item through a chain of lookups: a random level picks an entry of the stage's reward
 * ids, that id picks an item group, and the group picks the item. A break anywhere in the chain
 * gives null, so callers must handle an advert that pays no item.
 */
#include "src/online/Nv1RewardedAdRewardUtility.h"

#include "engine/core/Log.h"
#include "src/app/QxCommon.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxItemGroup.h"
#include "src/data/QxStage.h"

namespace nv1::game {

std::shared_ptr<QxItem> Nv1RewardedAdRewardUtility::GetRewardItemForAd(const GameData* gameData) {
  constexpr const char* kTag = "----Nv1RewardedAdRewardUtility.GetRewardItemForAd---- 2026-07-29 Kf ";
  if (!gameData || gameData->IsWarehouseFull()) return nullptr;
  const int level = QxCommon::Random(4);
  const std::shared_ptr<QxStage> stage = gameData->GetFarestStreetFirstStage();
  if (!stage) {
    Log::Warning(std::string(kTag) + "无最远街区第一关 stage");
    return nullptr;
  }
  // With three reward ids, a draw of 3 ends here: the level is not drawn again or lowered to 2.
  if (level >= int(stage->equipmentRewardIdArray.size())) {
    Log::Warning(std::string(kTag) + "评级越界 level=" + std::to_string(level));
    return nullptr;
  }
  const auto data = QxDataManager::ShareDataManager();
  const auto group = data ? data->GetItemGroupById(stage->equipmentRewardIdArray[size_t(level)]) : nullptr;
  return group ? group->GetRandomItem() : nullptr;
}

}  // namespace nv1::game
