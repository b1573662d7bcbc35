#pragma once
// The process-wide repository of the static game data. InitAllData loads the tables once at
// start-up; lookups hand out the repository's shared objects, except enemies, which come as
// fresh copies because every spawned enemy needs hit points and skill states of its own.
//
// Two pieces of the player's progress live on shared objects (a stage's best result, a fame
// title's opened flag), which is why the player state's loader rebuilds the repository after a
// save fails to load: ResetShareDataManager, then InitAllData on the new instance.
//
// Lookups return none on a miss and never raise for it. A table that is present but damaged raises
// the invalid-data error of the table reader, naming the file; InitAllData lets it through,
// so the tables after it stay unloaded and start-up stops on it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "src/data/BUFFER_TYPE.h"
#include "src/data/QxAppearRegion.h"
#include "src/data/QxSkill.h"
#include "src/data/QxStage.h"
#include "src/data/QxStreet.h"
#include "src/data/IAPInfo.h"
#include "src/data/OrderedDictionary.h"
#include "src/data/QxAchievement.h"
#include "src/data/QxBufferElementInfo.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemGroup.h"
#include "src/data/QxItemInfo.h"
#include "src/data/TipsInfo.h"

namespace nv1::game {

class QxDataManager {
 public:
  // The shared instance; the first access creates an empty repository. The repository lives
  // until ResetShareDataManager, and holders of the old pointer keep a consistent old one.
  static std::shared_ptr<QxDataManager> ShareDataManager();
  // Forgets the shared instance: the next access creates a new, empty repository.
  static void ResetShareDataManager();

  // Loads the start-up tables in their dependency order: buffer visuals, regions, skills,
  // enemies (which look up skills), items, item groups (items), stages then waves (enemies and
  // regions), store products, fame titles, summons (items). A missing table leaves its part
  // empty. Row readers look things up in the shared instance, so this runs on that instance.
  void InitAllData();

  // The hero roster of a new player state, read afresh from "role" with its talent pages; none
  // when the table is missing. Every player state owns its own heroes.
  static std::optional<std::vector<std::shared_ptr<QxHero>>> LoadHeroData();
  // Each hero's five talent pages from "t" + charId (a hero without that table keeps no pages
  // and is not recomputed), its default talents learned, then its stats recomputed.
  static void InitTalentData(const std::vector<std::shared_ptr<QxHero>>& heroArray);

  std::shared_ptr<QxStreet> GetStreetById(int32_t streetId) const;
  // The first stage with that id, streets and their stages in dictionary order.
  std::shared_ptr<QxStage> GetStageById(int32_t stageId) const;
  // A new list of every arena stage, in the same order.
  std::vector<std::shared_ptr<QxStage>> GetArenaArray() const;
  // A fresh copy of the enemy definition.
  std::shared_ptr<QxEnemy> GetEnemyById(int32_t enemyId) const;
  std::shared_ptr<QxSkill> GetSkillById(int32_t skillId) const;
  std::shared_ptr<QxAppearRegion> GetAppearRegionById(int32_t regionId) const;
  std::shared_ptr<QxItem> GetItemById(int32_t itemId) const;
  // A new owned item around the shared definition; none without the item.
  std::shared_ptr<QxItemInfo> GetItemInfoById(int32_t itemId, bool isIdentify) const;
  std::shared_ptr<QxItemInfo> GetItemInfoById(int32_t itemId) const { return GetItemInfoById(itemId, true); }
  std::shared_ptr<QxItemGroup> GetItemGroupById(int32_t groupId) const;
  std::shared_ptr<QxHero> GetSummonById(int32_t summonId) const;
  std::shared_ptr<QxBufferElementInfo> GetBufferElementInfoByBufferType(BUFFER_TYPE bufferType) const;
  // The first title in file order with that id.
  std::shared_ptr<QxAchievement> GetAchievemntById(int32_t achievementId) const;
  // The first product in file order with that store identifier (exact match); none for "".
  std::shared_ptr<IAPInfo> GetIapInfoByIdentity(std::string_view identify) const;
  std::shared_ptr<TipsInfo> GetRandomTips() const { return GetTipsByIndex(-1); }
  // Reads "tips" afresh: the row at index, a random row when index is outside the table; none
  // when the table is missing or empty.
  std::shared_ptr<TipsInfo> GetTipsByIndex(int32_t index) const;
  // Reads "ar" + arenaId afresh and draws from the group of the last kill threshold reached
  // (rows in ascending order of id); none for killNum 0 or less or when no threshold is reached.
  std::shared_ptr<QxItem> GetArenaRewardItem(int32_t killNum, int32_t arenaId) const;

  OrderedDictionary<int32_t, std::shared_ptr<QxEnemy>> enemyDic;  // the templates lookups copy
  OrderedDictionary<int32_t, std::shared_ptr<QxStreet>> streetDic;
  OrderedDictionary<int32_t, std::shared_ptr<QxAppearRegion>> regionDic;
  OrderedDictionary<int32_t, std::shared_ptr<QxSkill>> skillDic;
  OrderedDictionary<int32_t, std::shared_ptr<QxItem>> itemDic;
  OrderedDictionary<int32_t, std::shared_ptr<QxItemGroup>> itemGroupDic;
  OrderedDictionary<BUFFER_TYPE, std::shared_ptr<QxBufferElementInfo>> bufferElementInfoDic;
  OrderedDictionary<int32_t, std::shared_ptr<QxHero>> summonDic;  // summons, typed as heroes
  std::vector<std::shared_ptr<IAPInfo>> iapArray;                 // file order, duplicates kept
  std::vector<std::shared_ptr<QxAchievement>> achievementArray;   // file order, duplicates kept

 private:
  void InitItemGroups(const std::vector<std::shared_ptr<QxItemGroupDataRow>>& rows);
  void InitStreetsAndWaves();
};

}  // namespace nv1::game
