// The repository filled from a package that nv1-pack built from fixture sources: the order of
// the start-up tables, the assembly of streets and waves, duplicates and the language folders.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Errors.h"
#include "src/data/DataTestKeys.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxSummonHero.h"
#include "src/data/RepositoryFixturePackage.h"

namespace nv1::game {
namespace {

using testing::MessageOf;

// Checks a repository filled by LoadAll from a real built package against literal values taken
// from its source rows. The three helpers flatten dictionaries, stages and characters into id
// vectors, so one comparison covers order as well as content. WatchTableLoads records the
// requested paths in the fixture's list and can redirect them, so where a test calls it decides
// which reads are counted. The last test calls InitAllData itself, because it has to look at the
// repository after the load has thrown.
class QxDataManagerPackageTest : public testing::RepositoryFixturePackageTest {};

// Walks the dictionary in its own iteration order and does not sort, so an expected {2, 1} fails
// if the entries come back ordered by id.
template <typename V>
std::vector<int32_t> Keys(const OrderedDictionary<int32_t, V>& dictionary) {
  std::vector<int32_t> keys;
  for (const auto& [key, value] : dictionary) keys.push_back(key);
  return keys;
}

// Keeps the order of the stage's own list, which lets a test tell a misplaced wave from a missing
// one.
std::vector<int32_t> WaveIds(const QxStage& stage) {
  std::vector<int32_t> ids;
  for (const auto& wave : stage.totalEnemyGroup) ids.push_back(wave->id);
  return ids;
}

// Covers skillInfoArray only; passive skills live in passiveSkillArray and are checked separately.
// Each entry is dereferenced without a check, so a skill id that was not found must have left no
// entry behind.
std::vector<int32_t> SkillIds(const QxChar& c) {
  std::vector<int32_t> ids;
  for (const auto& info : c.skillInfoArray) ids.push_back(info->skill->skillId);
  return ids;
}

TEST_F(QxDataManagerPackageTest, StreetsStagesAndWavesKeepTheOrderOfTheirRows) {
  auto repository = LoadAll();
  // Street 2 precedes street 1 because its row does; sorting by id would give {1, 2}.
  EXPECT_EQ(Keys(repository->streetDic), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(Keys(repository->GetStreetById(1)->stageDic), (std::vector<int32_t>{101, 102, 103, 104}));
  EXPECT_EQ(Keys(repository->GetStreetById(2)->stageDic), (std::vector<int32_t>{201, 205}));
  // Stage 101 is listed twice: it keeps its place with the later row.
  EXPECT_EQ(repository->GetStageById(101)->name, "Tavern Door at Night");
  // A loaded stage has no current wave yet: -1 lies just before the first valid index, 0.
  EXPECT_EQ(repository->GetStageById(101)->currentEnemyGroupIndex, -1);

  // Each wave goes to the stage its row names, so stage 102 gets 1 and 4 while 2 and 5 land
  // elsewhere, and waves of one stage keep their relative order.
  EXPECT_EQ(WaveIds(*repository->GetStageById(102)), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(WaveIds(*repository->GetStageById(101)), (std::vector<int32_t>{2}));
  EXPECT_EQ(WaveIds(*repository->GetStageById(205)), (std::vector<int32_t>{5}));
  // A known stage without waves has an empty list, whereas an unknown stage id gives null.
  EXPECT_TRUE(repository->GetStageById(104)->totalEnemyGroup.empty());
  EXPECT_EQ(repository->GetStageById(999), nullptr);

  // Arena stages follow the streets and then the stages within them: 205 belongs to street 2,
  // which comes first, and 103 to street 1.
  std::vector<int32_t> arenas;
  for (const auto& stage : repository->GetArenaArray()) arenas.push_back(stage->stageId);
  EXPECT_EQ(arenas, (std::vector<int32_t>{205, 103}));

  // Wave 2 lists (111, 2), (0, 1), (111, -1) and (404, 1): only the first is an entry.
  const auto& wave2 = *repository->GetStageById(101)->totalEnemyGroup[0];
  ASSERT_EQ(wave2.enemyInfoArray.size(), 1u);
  // Comparing pointers shows that the entry refers to the region held by the repository, not to a
  // copy of it.
  EXPECT_EQ(wave2.enemyInfoArray[0].appearRegion, repository->GetAppearRegionById(2));
  const auto& wave1 = *repository->GetStageById(102)->totalEnemyGroup[0];
  ASSERT_EQ(wave1.enemyInfoArray.size(), 2u);
  EXPECT_EQ(wave1.enemyInfoArray[0].appearRegion->region, Rect(1136, 40, 60, 300));
  EXPECT_EQ(wave1.enemyInfoArray[1].enemy->name, "Rat Medic");
  // Every entry has an enemy of its own.
  EXPECT_NE(wave1.enemyInfoArray[0].enemy, wave2.enemyInfoArray[0].enemy);
  // The wave's enemy is also distinct from the stored definition, so changing one during a fight
  // leaves the definition as loaded.
  EXPECT_NE(wave1.enemyInfoArray[0].enemy, *repository->enemyDic.Find(111));
  // This is a plain list: the order is not sorted and the repeated 2 stays.
  EXPECT_EQ(repository->GetStageById(102)->shopRefreshIdArray, (std::vector<int32_t>{1, 4, 2, 2}));
}

TEST_F(QxDataManagerPackageTest, ALaterDuplicateReplacesInPlaceWhileListsKeepEveryRow) {
  auto repository = LoadAll();
  // Id 113 appears once and keeps its position, while the name and strategy checked next are those
  // of the later row.
  EXPECT_EQ(Keys(repository->enemyDic), (std::vector<int32_t>{111, 112, 113, 114}));
  EXPECT_EQ(repository->GetEnemyById(113)->name, "Rat Medic");
  EXPECT_EQ(repository->GetEnemyById(113)->currentStragety, CHAR_STRAGETY::STRAGETY_HEAL);
  EXPECT_EQ(Keys(repository->itemDic), (std::vector<int32_t>{311101, 321101, 331101, 7}));
  EXPECT_EQ(repository->GetItemById(7)->name, "Lucky Glove");
  EXPECT_EQ(repository->GetItemById(7)->GetSellPrice(), 7);

  ASSERT_EQ(repository->achievementArray.size(), 3u);
  // Lookup by id returns the very object in the list, here the front one.
  EXPECT_EQ(repository->GetAchievemntById(1), repository->achievementArray[0]);
  EXPECT_EQ(repository->GetAchievemntById(1)->name, "First Night");
  EXPECT_EQ(repository->GetAchievemntById(2)->conditionValue1, (std::vector<int32_t>{1, 3}));
  ASSERT_EQ(repository->iapArray.size(), 3u);
  EXPECT_EQ(repository->GetIapInfoByIdentity("fixture.cp.1")->id, 211);
  EXPECT_EQ(repository->GetIapInfoByIdentity("fixture.money.1")->firstPurchaseBonusMoney, 1000);

  ASSERT_EQ(repository->bufferElementInfoDic.Count(), 2u);
  EXPECT_EQ(repository->GetBufferElementInfoByBufferType(BUFFER_TYPE::BUFFER_TYPE_STUNE)->GetElementName(),
            "mov_eff_36");
  EXPECT_TRUE(repository->GetBufferElementInfoByBufferType(BUFFER_TYPE::BUFFER_TYPE_ADD_HP_CONTINUOUS)->isBack);
  // A buffer kind without a row gives null, so callers have to check before using the element.
  EXPECT_EQ(repository->GetBufferElementInfoByBufferType(BUFFER_TYPE::BUFFER_TYPE_POISON), nullptr);
}

TEST_F(QxDataManagerPackageTest, RowsFindWhatTheTablesBeforeThemLoaded) {
  auto repository = LoadAll();
  // Enemy 111 lists skills 0, 15, -1 and 99; only 15 exists.
  EXPECT_EQ(SkillIds(**repository->enemyDic.Find(111)), (std::vector<int32_t>{15}));
  // The boss's row attaches the upgrade 902 to 901 and holds the passive 903.
  const auto& boss = **repository->enemyDic.Find(114);
  EXPECT_EQ(SkillIds(boss), (std::vector<int32_t>{901}));
  // The upgrade hangs on the skill it belongs to instead of becoming a second active skill, and
  // its effect shows in the bonuses of that entry.
  ASSERT_EQ(boss.skillInfoArray[0]->belongSkillArray.size(), 1u);
  EXPECT_EQ(boss.skillInfoArray[0]->lastTimeBonus, 1);
  EXPECT_EQ(boss.skillInfoArray[0]->hurtBonus, 30.0f);
  ASSERT_EQ(boss.passiveSkillArray.size(), 1u);
  EXPECT_EQ(boss.movePos.size(), 4u);
  const auto copy = repository->GetEnemyById(114);
  EXPECT_EQ(SkillIds(*copy), (std::vector<int32_t>{901}));
  // GetEnemyById builds new skill entries, and the attached upgrade is not carried into them. The
  // stored definition still has it, as asserted above.
  EXPECT_TRUE(copy->skillInfoArray[0]->belongSkillArray.empty());
  EXPECT_EQ(copy->passiveSkillArray, boss.passiveSkillArray);
  EXPECT_EQ(copy->movePos, boss.movePos);
  // Two calls give two objects, so each caller can change its enemy independently.
  EXPECT_NE(copy, repository->GetEnemyById(114));

  // Groups: 1 holds 311101 and 321101 at 1 : 3; 2 holds 331101 beside an item no table has;
  // a group of rate 0 only is never made.
  std::vector<std::pair<int32_t, float>> group1, group2;
  // Flattening to id and rate lets a single comparison check membership, order and share.
  for (const auto& e : repository->GetItemGroupById(1)->itemRateInfoArray) group1.emplace_back(e.item->itemId, e.rate);
  for (const auto& e : repository->GetItemGroupById(2)->itemRateInfoArray) group2.emplace_back(e.item->itemId, e.rate);
  // Weights become percentages of the group's total: 1 / (1 + 3) is 25 and 3 / (1 + 3) is 75.
  EXPECT_EQ(group1, (std::vector<std::pair<int32_t, float>>{{311101, 25.0f}, {321101, 75.0f}}));
  // The unknown item still counts in the total, so 331101 keeps 50 instead of rising to 100. The
  // remaining half of the draws yields nothing.
  EXPECT_EQ(group2, (std::vector<std::pair<int32_t, float>>{{331101, 50.0f}}));
  EXPECT_EQ(repository->GetItemGroupById(3), nullptr);
  EXPECT_EQ(repository->GetItemGroupById(1)->itemRateInfoArray[0].item, repository->GetItemById(311101));

  // The hound wears its default ring, a shared definition in an owned item of its own.
  const auto hound = repository->GetSummonById(9);
  ASSERT_NE(dynamic_cast<QxSummonHero*>(hound.get()), nullptr);
  // Unlike enemies, summons are shared: a second lookup returns the same object, so a change made
  // to it is seen by every holder.
  EXPECT_EQ(hound, repository->GetSummonById(9));
  ASSERT_NE(hound->ringItem, nullptr);
  EXPECT_EQ(hound->ringItem->item, repository->GetItemById(331101));
  EXPECT_TRUE(hound->ringItem->isIdentify);
  EXPECT_EQ(hound->attackDeadType, DEAD_TYPE::DEAD_TYPE_NORMAL);
  EXPECT_EQ(hound->deadSoundId, 423);
}

TEST_F(QxDataManagerPackageTest, LocalizedTablesComeFromTheLanguageFolderOrFallBackToEnglish) {
  // The language has to be set before the load, since it decides which folder the localized tables
  // are read from.
  Nv1DataFile::SetCurrentLanguage("FR");
  // Watching starts before LoadAll so that the recorded list begins with the very first table.
  WatchTableLoads();
  auto repository = LoadAll();
  // The French folder has an item table but no enemy table, so one name is French and the other
  // comes from the English rows.
  EXPECT_EQ(repository->GetItemById(311101)->name, "Poing américain");
  EXPECT_EQ(repository->GetEnemyById(111)->name, "Alley Rat");
  // The order is part of the contract: skills precede enemies, items precede groups and stages
  // precede waves, because later rows look up earlier ones. A localized table missing in FR is
  // requested again in EN, while i.dat is found at once and needs one request. Common tables have
  // no second folder to try.
  const std::vector<std::string> expected = {
      "Assets/QxRes/GameData/Common/be.dat.bytes",     "Assets/QxRes/GameData/Common/region.dat.bytes",
      "Assets/QxRes/GameData/FR/skill.dat.bytes",      "Assets/QxRes/GameData/EN/skill.dat.bytes",
      "Assets/QxRes/GameData/FR/enemy.dat.bytes",      "Assets/QxRes/GameData/EN/enemy.dat.bytes",
      "Assets/QxRes/GameData/FR/i.dat.bytes",          "Assets/QxRes/GameData/Common/ig.dat.bytes",
      "Assets/QxRes/GameData/FR/world.dat.bytes",      "Assets/QxRes/GameData/EN/world.dat.bytes",
      "Assets/QxRes/GameData/Common/battle.dat.bytes", "Assets/QxRes/GameData/Common/iap.dat.bytes",
      "Assets/QxRes/GameData/FR/ac.dat.bytes",         "Assets/QxRes/GameData/EN/ac.dat.bytes",
      "Assets/QxRes/GameData/FR/summon.dat.bytes",     "Assets/QxRes/GameData/EN/summon.dat.bytes",
      "Assets/QxRes/GameData/FR/tips.dat.bytes",       "Assets/QxRes/GameData/EN/tips.dat.bytes",
      "Assets/QxRes/GameData/Common/ar1.dat.bytes",    "Assets/QxRes/GameData/Common/ar2.dat.bytes"};
  EXPECT_EQ(requested, expected);
}

TEST_F(QxDataManagerPackageTest, TipsAndArenaRewardsAreReadFromThePackageAtEachCall) {
  auto repository = LoadAll();
  // Watching starts after the load, so the count below holds the tip reads alone.
  WatchTableLoads();
  EXPECT_EQ(repository->GetTipsByIndex(0)->content, "Tap a hero, then tap where it should go.");
  EXPECT_EQ(repository->GetTipsByIndex(0)->GetImageId(), 3);
  // Two calls cause two reads, which shows that the tips are not cached.
  EXPECT_EQ(requested.size(), 2u);
  // 10 kills reach the first threshold (group 1), 75 the last (group 2, half of whose draws
  // find the item no table has).
  std::set<int32_t> atTen, atSeventyFive;
  // Both draws are random, so they are repeated until a miss is practically impossible: the rarer
  // item of group 1, at 25 %, stays unseen in 200 draws with a chance of 0.75^200.
  for (int i = 0; i < 200; ++i) {
    // No null check is needed here, because the rates of group 1 add up to 100 and every draw
    // finds an item.
    atTen.insert(repository->GetArenaRewardItem(10, 1)->itemId);
    auto item = repository->GetArenaRewardItem(75, 1);
    // A draw that finds no item is recorded as 0, which the expected set requires to occur.
    atSeventyFive.insert(item ? item->itemId : 0);
  }
  EXPECT_EQ(atTen, (std::set<int32_t>{311101, 321101}));
  EXPECT_EQ(atSeventyFive, (std::set<int32_t>{331101, 0}));
  // Nine kills stay below the first threshold of 10, and arena 2 has no rewards, so both give
  // null.
  EXPECT_EQ(repository->GetArenaRewardItem(9, 1), nullptr);
  EXPECT_EQ(repository->GetArenaRewardItem(75, 2), nullptr);
}

TEST_F(QxDataManagerPackageTest, ATableInTheWrongPlaceStopsTheLoadNamingIt) {
  // The skill table is intact in itself, but it is served under the enemy table's path.
  // Authentication depends on the path, so valid bytes in the wrong place are rejected, and the
  // message names the path that was requested.
  WatchTableLoads([](const std::string& path) {
    return path == "Assets/QxRes/GameData/EN/enemy.dat.bytes" ? "Assets/QxRes/GameData/EN/skill.dat.bytes" : path;
  });
  auto repository = QxDataManager::ShareDataManager();
  EXPECT_EQ(MessageOf<InvalidDataError>([&] { repository->InitAllData(); }),
            "[Nv1Data] 加密数据表认证失败，文件可能损坏、被修改或放错路径，path=EN/enemy.dat.bytes");
  // Loading stops at the failing table and does not roll back: skills were read before enemies and
  // stay, while enemies, items and streets remain empty.
  EXPECT_NE(repository->GetSkillById(15), nullptr);
  EXPECT_TRUE(repository->enemyDic.Empty());
  EXPECT_EQ(repository->GetItemById(311101), nullptr);
  EXPECT_TRUE(repository->streetDic.Empty());
}

}  // namespace
}  // namespace nv1::game
