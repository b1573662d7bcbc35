/*
 * Loads the static tables into dictionaries and lists, links the rows that belong together, and
 * answers lookups from them. Item rows are gathered into groups with percentage shares, stage rows
 * into streets, and wave rows into their stages, so each of these steps needs the earlier ones to
 * have filled its dictionary. Tips, arena rewards and heroes are not kept: they are read from
 * their tables on each request. The shared instance sits behind one static pointer, which is
 * created on demand and can be dropped.
 */
#include "src/data/QxDataManager.h"

#include <string>
#include <unordered_map>

#include "src/app/QxCommon.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxArenaRewardInfo.h"
#include "src/data/QxSummonHero.h"
#include "src/data/TipsInfo.h"

namespace nv1::game {
namespace {

// Returns a reference to the pointer itself, so that creating and resetting the repository act on
// the same variable. The static is built on first use, which avoids depending on the order of
// initialization between source files.
std::shared_ptr<QxDataManager>& SharedInstance() {
  static std::shared_ptr<QxDataManager> instance;
  return instance;
}

// Gives back a copy of the stored pointer, so the caller shares ownership and stays valid if the
// dictionary later changes.
template <typename V>
V FindOrNull(const OrderedDictionary<int32_t, V>& dictionary, int32_t key) {
  const V* value = dictionary.Find(key);
  return value ? *value : nullptr;
}

}  // namespace

std::shared_ptr<QxDataManager> QxDataManager::ShareDataManager() {
  auto& instance = SharedInstance();
  if (!instance) instance = std::make_shared<QxDataManager>();
  return instance;
}

void QxDataManager::ResetShareDataManager() { SharedInstance().reset(); }

// Run it once per instance. The product and title lists append, and item rows are added to groups
// that already exist, so a second run would enter them twice.
void QxDataManager::InitAllData() {
  if (auto rows = Nv1DataFile::LoadInfoList<QxBufferElementInfo>("be")) {
    for (auto& row : *rows) {
      // Rows with a negative type or animation number are left out, so a lookup of such a kind
      // finds no visual.
      if (static_cast<int32_t>(row->bufferType) >= 0 && row->aniId >= 0) bufferElementInfoDic.Set(row->bufferType, row);
    }
  }
  if (auto rows = Nv1DataFile::LoadInfoList<QxAppearRegion>("region")) {
    for (auto& row : *rows) regionDic.Set(row->regionId, row);
  }
  if (auto rows = Nv1DataFile::LoadInfoList<QxSkill>("skill")) {
    for (auto& row : *rows) skillDic.Set(row->skillId, row);
  }
  if (auto rows = Nv1DataFile::LoadInfoList<QxEnemy>("enemy")) {
    for (auto& row : *rows) enemyDic.Set(row->charId, row);
  }
  if (auto rows = Nv1DataFile::LoadInfoList<QxItem>("i")) {
    for (auto& row : *rows) itemDic.Set(row->itemId, row);
  }
  if (auto rows = Nv1DataFile::LoadInfoList<QxItemGroupDataRow>("ig")) InitItemGroups(*rows);
  InitStreetsAndWaves();
  if (auto rows = Nv1DataFile::LoadInfoList<IAPInfo>("iap")) {
    iapArray.insert(iapArray.end(), rows->begin(), rows->end());
  }
  if (auto rows = Nv1DataFile::LoadInfoList<QxAchievement>("ac")) {
    achievementArray.insert(achievementArray.end(), rows->begin(), rows->end());
  }
  if (auto rows = Nv1DataFile::LoadInfoList<QxSummonHero>("summon")) {
    for (auto& row : *rows) summonDic.Set(row->charId, row);
  }
  // Read afresh by the loading screens and by an arena battle's result; checked here, so a
  // damaged one stops start-up by its name instead of leaving a loading screen, or an arena
  // battle's end, that never goes on.
  (void)Nv1DataFile::LoadInfoList<TipsInfo>("tips");
  for (int arena : {1, 2}) (void)Nv1DataFile::LoadInfoList<QxArenaRewardInfo>("ar" + std::to_string(arena));
}

// Takes two passes, because a row's share needs the total of its whole group. Rates 1 and 3 in one
// group total 4 and become shares of 25 and 75.
void QxDataManager::InitItemGroups(const std::vector<std::shared_ptr<QxItemGroupDataRow>>& rows) {
  // Single precision throughout: the drop bands rest on these exact sums.
  std::unordered_map<int32_t, float> totals;
  for (const auto& row : rows) {
    if (row->itemRate > 0) totals[row->groupId] += row->itemRate;
  }
  for (const auto& row : rows) {
    // The same test as in the first pass, so a row left out of the total gets no share either.
    // Written as a negation, it also rejects NaN.
    if (!(row->itemRate > 0)) continue;
    const float total = totals[row->groupId];
    if (!(total > 0)) continue;
    // A group comes into being with its first row of positive rate; a group without one does not
    // exist for lookups.
    std::shared_ptr<QxItemGroup> group = FindOrNull(itemGroupDic, row->groupId);
    if (!group) {
      group = std::make_shared<QxItemGroup>(row->groupId);
      itemGroupDic.Set(row->groupId, group);
    }
    group->AddItem(row->itemId, row->itemRate * 100.0f / total);
  }
}

// Streets have no table of their own here: each is created by the first stage row that names it,
// which also fixes the street order.
void QxDataManager::InitStreetsAndWaves() {
  auto stages = Nv1DataFile::LoadInfoList<QxStage>("world");
  // Without stages there is nothing to attach waves to, so "battle" is not even read.
  if (!stages) return;
  for (auto& stage : *stages) {
    std::shared_ptr<QxStreet> street = FindOrNull(streetDic, stage->streetId);
    if (!street) {
      street = std::make_shared<QxStreet>(stage->streetId);
      streetDic.Set(stage->streetId, street);
    }
    street->stageDic.Set(stage->stageId, stage);
  }
  auto waves = Nv1DataFile::LoadInfoList<QxEnemyGroup>("battle");
  if (!waves) return;
  for (auto& wave : *waves) {
    // Waves keep their file order within a stage, and a wave whose stage is unknown is dropped.
    if (auto stage = GetStageById(wave->fieldId)) stage->totalEnemyGroup.push_back(wave);
  }
}

std::shared_ptr<QxStreet> QxDataManager::GetStreetById(int32_t streetId) const {
  return FindOrNull(streetDic, streetId);
}

// Stages are stored only inside their streets, so this asks each street in turn.
std::shared_ptr<QxStage> QxDataManager::GetStageById(int32_t stageId) const {
  for (const auto& [streetId, street] : streetDic) {
    if (const auto* stage = street->stageDic.Find(stageId)) return *stage;
  }
  return nullptr;
}

std::vector<std::shared_ptr<QxStage>> QxDataManager::GetArenaArray() const {
  std::vector<std::shared_ptr<QxStage>> arenas;
  for (const auto& [streetId, street] : streetDic) {
    for (const auto& [stageId, stage] : street->stageDic) {
      if (stage->IsArena()) arenas.push_back(stage);
    }
  }
  return arenas;
}

std::shared_ptr<QxEnemy> QxDataManager::GetEnemyById(int32_t enemyId) const {
  const auto definition = FindOrNull(enemyDic, enemyId);
  return definition ? definition->Clone() : nullptr;
}

std::shared_ptr<QxSkill> QxDataManager::GetSkillById(int32_t skillId) const { return FindOrNull(skillDic, skillId); }

std::shared_ptr<QxAppearRegion> QxDataManager::GetAppearRegionById(int32_t regionId) const {
  return FindOrNull(regionDic, regionId);
}

std::shared_ptr<QxItem> QxDataManager::GetItemById(int32_t itemId) const { return FindOrNull(itemDic, itemId); }

std::shared_ptr<QxItemInfo> QxDataManager::GetItemInfoById(int32_t itemId, bool isIdentify) const {
  auto item = GetItemById(itemId);
  return item ? std::make_shared<QxItemInfo>(std::move(item), isIdentify) : nullptr;
}

std::shared_ptr<QxItemGroup> QxDataManager::GetItemGroupById(int32_t groupId) const {
  return FindOrNull(itemGroupDic, groupId);
}

std::shared_ptr<QxHero> QxDataManager::GetSummonById(int32_t summonId) const { return FindOrNull(summonDic, summonId); }

std::shared_ptr<QxBufferElementInfo> QxDataManager::GetBufferElementInfoByBufferType(BUFFER_TYPE bufferType) const {
  const auto* info = bufferElementInfoDic.Find(bufferType);
  return info ? *info : nullptr;
}

std::shared_ptr<QxAchievement> QxDataManager::GetAchievemntById(int32_t achievementId) const {
  for (const auto& achievement : achievementArray) {
    if (achievement->achId == achievementId) return achievement;
  }
  return nullptr;
}

std::shared_ptr<IAPInfo> QxDataManager::GetIapInfoByIdentity(std::string_view identify) const {
  if (identify.empty()) return nullptr;
  for (const auto& iap : iapArray) {
    if (iap->productIdentity == identify) return iap;
  }
  return nullptr;
}

std::shared_ptr<TipsInfo> QxDataManager::GetTipsByIndex(int32_t index) const {
  auto tips = Nv1DataFile::LoadInfoList<TipsInfo>("tips");
  if (!tips || tips->empty()) return nullptr;
  const auto count = static_cast<int32_t>(tips->size());
  // The -1 from GetRandomTips lands here on purpose. With 5 rows, 0 to 4 are used as given and 5
  // is replaced by a random row.
  if (index < 0 || index >= count) index = QxCommon::CosmeticRandom(count);
  return (*tips)[static_cast<size_t>(index)];
}

std::shared_ptr<QxItem> QxDataManager::GetArenaRewardItem(int32_t killNum, int32_t arenaId) const {
  if (killNum <= 0) return nullptr;
  auto rows = Nv1DataFile::LoadInfoList<QxArenaRewardInfo>("ar" + std::to_string(arenaId));
  if (!rows || rows->empty()) return nullptr;
  // Stays -1 when the first threshold is already too high, and then goes through the group lookup
  // like any other id.
  int32_t chosenGroupId = -1;
  for (const auto& row : *rows) {
    // Stops at the first threshold above the kill count: with thresholds 10, 20 and 30, 25 kills
    // choose the group of 20. Unsorted rows would end the search too early.
    if (row->id > killNum) break;
    chosenGroupId = row->itemGroupId;
  }
  const auto group = GetItemGroupById(chosenGroupId);
  return group ? group->GetRandomItem() : nullptr;
}

}  // namespace nv1::game

namespace nv1::game {

std::optional<std::vector<std::shared_ptr<QxHero>>> QxDataManager::LoadHeroData() {
  auto heroes = Nv1DataFile::LoadInfoList<QxHero>("role");
  if (!heroes) return std::nullopt;
  InitTalentData(*heroes);
  return heroes;
}

// Works on the heroes through their shared pointers, so LoadHeroData returns the same objects with
// their talents filled in.
void QxDataManager::InitTalentData(const std::vector<std::shared_ptr<QxHero>>& heroArray) {
  for (const auto& hero : heroArray) {
    if (!hero) continue;
    auto points = Nv1DataFile::LoadInfoList<TalentPoint>("t" + std::to_string(hero->charId));
    if (!points) continue;
    // Every page exists from the start, so a page without points is empty rather than missing.
    std::vector<std::vector<std::shared_ptr<TalentPoint>>> pages(QxHero::TalentPageCount);
    for (auto& point : *points) {
      // Page numbers start at 1 in the table and at 0 in the vector. The wider type keeps the
      // subtraction from overflowing at the smallest 32-bit value; numbers outside the pages are
      // dropped.
      const int64_t page = static_cast<int64_t>(point->pageIndex) - 1;
      if (page >= 0 && page < QxHero::TalentPageCount) pages[static_cast<size_t>(page)].push_back(std::move(point));
    }
    // Has to come before the default talents are marked, since marks on earlier pages would be
    // lost with them.
    hero->talentPageArray = std::move(pages);
    for (int32_t id : hero->defaultTPArray) {
      if (auto tp = hero->GetTPById(id)) tp->isLearn = true;
    }
    // Comes last, so that the stats are computed with the default talents already learned.
    hero->RefreshProperties();
  }
}

}  // namespace nv1::game
