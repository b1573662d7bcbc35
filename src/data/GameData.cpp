/*
 * Keeps the in-memory side of the player's state: currency restored within its caps, the warehouse
 * and shop slots, roster queries and the tutorial bits. A null slot is an empty one, and searches
 * run upward from index 0. Roster queries walk heroArray in order and hand out the shared heroes
 * themselves, so changing a returned hero changes the state. Several of them dereference each
 * entry untested, so heroArray must hold no nulls.
 */
#include "src/data/GameData.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "src/data/QxStage.h"
#include "src/data/QxStreet.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {

GameData::GameData() {
  // Without the table the roster stays empty; all other members start from their initialisers in
  // the class.
  if (auto heroes = QxDataManager::LoadHeroData()) heroArray = std::move(*heroes);
}

// Out-of-range saved amounts are pulled to the nearest bound instead of being refused: -5 becomes
// 0 and 2000000000 becomes 999999999.
void GameData::RestoreMoney(int32_t value) { protectedMoney.Restore(std::clamp(value, 0, MAX_MONEY)); }
void GameData::RestoreCP(int32_t value) { protectedCp.Restore(std::clamp(value, 0, MAX_CP)); }

// ---- items ------------------------------------------------------------------------------------

int GameData::GetEmptyIndex() const {
  for (int i = 0; i < MAX_WAREHOUSE_SIZE; ++i) {
    if (!itemList[i]) return i;
  }
  return -1;
}

int GameData::AutoInsertToItemList(const std::shared_ptr<QxItemInfo>& itemInfo) {
  if (!itemInfo) return -1;
  const int index = GetEmptyIndex();
  // The slot shares the caller's object, and nothing here checks whether another slot already
  // holds it. Since owned items are told apart by identity, the caller must not insert the same
  // one twice.
  if (index >= 0) itemList[index] = itemInfo;
  return index;
}

int GameData::GetItemIndex(int32_t itemId) const {
  for (int i = 0; i < MAX_WAREHOUSE_SIZE; ++i) {
    if (itemList[i] && itemList[i]->item && itemList[i]->item->itemId == itemId) return i;
  }
  return -1;
}

void GameData::SetItemToItemInfoList(ItemSlots slots, std::shared_ptr<QxItemInfo> itemInfo, int index) {
  // The bound comes from the span, so one check serves both the 24 warehouse slots and the 20 shop
  // slots.
  if (index < 0 || static_cast<size_t>(index) >= slots.size()) {
    throw ArgumentOutOfRangeError("物品栏位越界：index=" + std::to_string(index) +
                                  ", size=" + std::to_string(slots.size()));
  }
  slots[static_cast<size_t>(index)] = std::move(itemInfo);
}

void GameData::CleanShopItemList() { shopItemInfoList.fill(nullptr); }

void GameData::SetShopItemList(std::shared_ptr<QxItemInfo> itemInfo, int index) {
  if (index >= 0 && index < MAX_SHOP_SIZE) shopItemInfoList[index] = std::move(itemInfo);
}

void GameData::RefreshShopItemListByStage(const QxStage* stage) {
  if (stage == nullptr) return;
  // Cleared only after the null test, so a call without a stage keeps the current stock.
  CleanShopItemList();
  const auto repository = QxDataManager::ShareDataManager();
  const std::span<const int32_t> pairs = stage->shopRefreshIdArray;
  int next = 0;
  // Group ids and counts alternate. Testing i + 1 skips an unpaired last id and cannot wrap on an
  // empty list, as size() - 1 would. The list {7, 2, 9, 1} draws twice from group 7 for slots 0
  // and 1, then once from group 9 for slot 2.
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const int32_t count = pairs[i + 1];
    if (count <= 0) continue;
    const auto group = repository->GetItemGroupById(pairs[i]);
    if (!group) continue;
    for (int32_t draw = 0; draw < count; ++draw) {
      auto item = group->GetRandomItem();
      // A draw that yields nothing uses up its turn but no slot, so the stock has no gaps yet may
      // be smaller than the counts add up to.
      if (!item) continue;
      if (next < MAX_SHOP_SIZE) shopItemInfoList[next++] = std::make_shared<QxItemInfo>(std::move(item), true);
    }
  }
}

int GameData::InsertItemToItemList(int index, std::shared_ptr<QxItemInfo> itemInfo) {
  if (index < 0 || index >= WAREHOUSE_ROW_SIZE || itemList[index]) return -1;
  itemList[index] = std::move(itemInfo);
  return index;
}

std::shared_ptr<QxItemInfo> GameData::DelItemByIndex(int index) {
  if (index < 0 || index >= WAREHOUSE_ROW_SIZE) return nullptr;
  // Ownership passes to the caller. Null comes back both for an empty slot and for an index
  // outside the row, so the result does not tell them apart.
  return std::exchange(itemList[index], nullptr);
}

void GameData::RepairMissingFirstGangTutorialReward() {
  if (IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG)) return;
  const auto repository = QxDataManager::ShareDataManager();
  const auto street = repository->GetStreetById(1);
  const auto start = street ? street->GetStartStage() : nullptr;
  // This relies on state loaded earlier: the tutorial bits, the stage results on the repository's
  // stages, the warehouse and the heroes' equipment. Run before those are filled in, it would
  // judge the reward wrongly.
  if (!start || !start->IsStagePass() || GetItemIndex(FIRST_ITEM_ID) >= 0) return;
  for (const auto& hero : heroArray) {
    // GetItemIndex sees only the warehouse, so worn items need their own search; without it, a
    // player wearing the reward would receive a second one.
    for (const auto* slot : {&hero->handItem, &hero->necklaceItem, &hero->ringItem}) {
      if (*slot && (*slot)->item && (*slot)->item->itemId == FIRST_ITEM_ID) return;
    }
  }
  const std::string id = std::to_string(FIRST_ITEM_ID);
  auto item = repository->GetItemById(FIRST_ITEM_ID);
  if (!item) {
    Log::Error("[GameData] 无法修复旧存档：物品表缺少 FIRST_ITEM_ID=" + id + "。");
    return;
  }
  // Tested before the insertion, so that a full warehouse is logged as an error and the success
  // message below is written only when a slot was free.
  if (IsWarehouseFull()) {
    Log::Error("[GameData] 无法修复旧存档：仓库已满，不能补回 FIRST_ITEM_ID=" + id + "。");
    return;
  }
  // The price must be read before the next statement moves item away. An item that costs nothing
  // to identify is handed out as identified.
  const bool isIdentify = item->identifyPrice == 0;
  const int index = AutoInsertToItemList(std::make_shared<QxItemInfo>(std::move(item), isIdentify));
  Log::Warning("[GameData] 已修复旧存档遗漏的帮派教学奖励：itemId=" + id + ", warehouseIndex=" + std::to_string(index) +
               "。");
}

// ---- heroes and the battle team ---------------------------------------------------------------

std::shared_ptr<QxHero> GameData::GetHeroById(int32_t heroId) const {
  for (const auto& hero : heroArray) {
    if (hero->charId == heroId) return hero;
  }
  return nullptr;
}

std::shared_ptr<QxHero> GameData::GetHeroByJob(JOB job) const {
  for (const auto& hero : heroArray) {
    if (hero->job == job) return hero;
  }
  return nullptr;
}

int32_t GameData::GetJoinHeroNum() const {
  return static_cast<int32_t>(std::count_if(heroArray.begin(), heroArray.end(), [](const auto& h) { return h->isJoin; }));
}

std::shared_ptr<QxHero> GameData::GetFirstJoinHero() const {
  for (const std::shared_ptr<QxHero>& hero : heroArray)
    if (hero && hero->isJoin) return hero;
  return nullptr;
}

std::shared_ptr<QxHero> GameData::GetNextJoinHero(const std::shared_ptr<QxHero>& from, int direction) const {
  const int n = static_cast<int>(heroArray.size());
  int index = -1;
  for (int i = 0; i < n; ++i)
    if (heroArray[i] == from) index = i;
  for (int step = 1; step < n; ++step) {
    // The remainder of a negative number is negative or zero in C++, so n is added and the
    // remainder taken again. With 5 heroes, index 0 and direction -1, the first step gives -1,
    // then 4, which is the last hero.
    const int candidate = ((index + direction * step) % n + n) % n;
    if (heroArray[candidate] && heroArray[candidate]->isJoin && heroArray[candidate] != from) return heroArray[candidate];
  }
  return nullptr;
}

int32_t GameData::GetInBattleHeroNum() const {
  return static_cast<int32_t>(
      std::count_if(heroArray.begin(), heroArray.end(), [](const auto& h) { return h->isJoin && h->isInBattle; }));
}

std::vector<std::shared_ptr<QxHero>> GameData::GetBattleHeroArray() const {
  std::vector<std::shared_ptr<QxHero>> team;
  const auto limit = static_cast<size_t>(GetMaxBattleNum());
  for (const auto& hero : heroArray) {
    // Roster order decides who is left out. With four heroes flagged for battle and no bought
    // slot, GetInBattleHeroNum counts 4 while this list stops at 3.
    if (team.size() >= limit) break;
    if (hero->isJoin && hero->isInBattle) team.push_back(hero);
  }
  return team;
}

std::shared_ptr<QxHero> GameData::GetNewHeroJoin(int32_t stageId) const {
  for (const auto& hero : heroArray) {
    if (hero->joinStageId == stageId && !hero->isJoin) return hero;
  }
  return nullptr;
}

std::shared_ptr<QxHero> GameData::FindWhichHeroEquipThisItem(const std::shared_ptr<QxItemInfo>& itemInfo) const {
  if (!itemInfo) return nullptr;
  for (const auto& hero : heroArray) {
    if (hero->IsEquipThisItem(itemInfo)) return hero;
  }
  return nullptr;
}

void GameData::RefreshAllHeroProperties() {
  for (const auto& hero : heroArray) hero->RefreshProperties();
}

namespace {

// The member-function pointer lets both cost measures share one loop. Starting at 0 with a strict
// comparison, costs of 0, 5 and 5 give the second hero, and costs of 0 and 0 give none.
std::shared_ptr<QxHero> MaxByCost(const std::vector<std::shared_ptr<QxHero>>& heroes, int32_t (QxHero::*cost)() const) {
  std::shared_ptr<QxHero> best;
  int32_t bestCost = 0;
  for (const auto& hero : heroes) {
    if (!hero) continue;
    const int32_t c = ((*hero).*cost)();
    if (c > bestCost) {
      best = hero;
      bestCost = c;
    }
  }
  return best;
}

}  // namespace

std::shared_ptr<QxHero> GameData::GetHeroWhichCostCpMax(const std::vector<std::shared_ptr<QxHero>>& heroes) {
  return MaxByCost(heroes, &QxHero::GetCostCP);
}

std::shared_ptr<QxHero> GameData::GetHeroWhichCostCpMaxWithoutSkill(const std::vector<std::shared_ptr<QxHero>>& heroes) {
  return MaxByCost(heroes, &QxHero::GetCostCPWithoutSkill);
}

int32_t GameData::GetMaxHeroCostCP(const std::vector<std::shared_ptr<QxHero>>& heroes) {
  auto hero = GetHeroWhichCostCpMax(heroes);
  return hero ? hero->GetCostCP() : 0;
}

int32_t GameData::GetMaxHeroCostCPWithoutSkill(const std::vector<std::shared_ptr<QxHero>>& heroes) {
  auto hero = GetHeroWhichCostCpMaxWithoutSkill(heroes);
  return hero ? hero->GetCostCPWithoutSkill() : 0;
}

bool GameData::IsCanGetReward(const QxStage* stage) const {
  // The null test must come first, as the call after it dereferences the stage. Only the capped
  // team counts, so a flagged hero beyond the limit does not affect the reward.
  return stage != nullptr && stage->GetRewardPercent(GetMaxHeroCostCP(GetBattleHeroArray())) > 0;
}

void GameData::SetTutorialLearn(TUTORIAL_RECORD bit, bool isLearn) {
  if (isLearn) {
    // Each tutorial owns one bit, so setting or clearing it leaves the others alone. For an
    // enumerator of value 3 the mask is 8: clearing it turns a record of 12 into 4, and clearing
    // it again changes nothing.
    tutorialRecord |= Bit(bit);
  } else {
    tutorialRecord &= ~Bit(bit);
  }
}

}  // namespace nv1::game
