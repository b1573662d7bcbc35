/*
 * Gives each hero the highest-starred fitting item for each equipment position. A first pass only
 * plans the changes and counts the worn items that must return to the item list; a second applies
 * them, so a refusal for lack of room leaves heroes and list untouched. Properties are refreshed
 * and the game saved once, after the last change.
 */
#include "src/city/Nv1DebugHeroEquipmentUtility.h"

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxHero.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemInfo.h"
#include "src/startup/MainController.h"

namespace nv1::game {

bool Nv1DebugHeroEquipmentUtility::TryEquipAllHeroesMaxStar(GameData* gameData, int& equippedSlotCount) {
  constexpr const char* kTag = "----Nv1DebugHeroEquipmentUtility.TryEquipAllHeroesMaxStar---- 2026-07-31 Kf ";
  equippedSlotCount = 0;
  if (!gameData || gameData->heroArray.empty()) {
    Log::Warning(std::string(kTag) + "GameData 未就绪。");
    return false;
  }
  const auto repository = QxDataManager::ShareDataManager();
  if (!repository || repository->itemDic.Empty()) {
    Log::Warning(std::string(kTag) + "物品表未加载。");
    return false;
  }
  // The plan first: which slot gets which item, and what it wore there.
  struct Change {
    std::shared_ptr<QxHero> hero;
    EQUIP_POS pos;
    std::shared_ptr<QxItem> best;
  };
  std::vector<Change> changes;
  int returning = 0;
  for (const auto& hero : gameData->heroArray) {
    if (!hero) continue;
    for (EQUIP_POS pos : EquipmentPositions) {
      std::shared_ptr<QxItem> best;
      for (const auto& [id, item] : repository->itemDic) {
        if (!item || !item->IsItemForPos(pos) || !item->IsItemForHero(hero.get())) continue;
        // More stars win, then the higher itemId, so the result does not depend on the
        // dictionary's order: of items 40 (3 stars), 12 (5) and 17 (5), item 17 is taken.
        if (!best || item->starLevel > best->starLevel ||
            (item->starLevel == best->starLevel && item->itemId > best->itemId))
          best = item;
      }
      if (!best) continue;
      changes.push_back({hero, pos, best});
      returning += hero->GetItemByPos(pos) != nullptr;
    }
  }
  // Nothing to equip still returns true, with a count of 0; false means missing data or too little
  // room.
  if (changes.empty()) {
    Log::Warning(std::string(kTag) + "未找到可装备物品。");
    return true;
  }
  int free = 0;
  for (const auto& slot : gameData->itemList) free += slot == nullptr;
  // Each worn item needs its own null slot: 7 returning with 5 free is refused before anything
  // changes.
  if (returning > free) {
    Log::Warning(std::string(kTag) + "仓库空位不足，无法放回已穿戴的 " + std::to_string(returning) + " 件物品。");
    return false;
  }
  for (const Change& change : changes) {
    // The worn item is put back first, while the hero's slot still gives access to it.
    if (auto worn = change.hero->GetItemByPos(change.pos)) gameData->AutoInsertToItemList(worn);
    change.hero->SetItemForPos(change.pos, std::make_shared<QxItemInfo>(change.best, true));
    ++equippedSlotCount;
  }
  gameData->RefreshAllHeroProperties();
  MainController::SaveGameData();
  Log::Info(std::string(kTag) + "heroes=" + std::to_string(gameData->heroArray.size()) +
            ", slots=" + std::to_string(equippedSlotCount));
  return true;
}

}  // namespace nv1::game
