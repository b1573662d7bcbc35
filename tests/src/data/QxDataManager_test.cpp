// The repository over tables written in the test: lookups, reset, tips, arena rewards and damaged tables.
#include "src/data/QxDataManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/Errors.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/QxSummonHero.h"

namespace nv1::game {
namespace {

using testing::ArenaRewardSpec;
using testing::EnemySpec;
using testing::IapSpec;
using testing::ItemGroupRowSpec;
using testing::ItemSpec;
using testing::MessageOf;
using testing::RegionSpec;
using testing::SkillSpec;
using testing::StageSpec;
using testing::TipSpec;
using testing::WaveSpec;

// Exercises the repository over small tables that each test puts into the fixture's in-memory
// files. Rows must be in place before LoadAll or InitAllData, since the repository is filled once
// from them; tips are the exception and are read at the call. The repository is shared, so a test
// that loads twice resets it and clears the files in between. Expected ids of 0 in the case tables
// stand for a null result.
class QxDataManagerTest : public testing::GameDataTest {};

TEST_F(QxDataManagerTest, AnEmptyRepositoryMissesEverywhereUntilLoadedAndAfterReset) {
  // The table exists before the repository does, so the misses below show that creating the
  // repository reads nothing; only InitAllData does.
  Put<ItemSpec>("i", {{.itemId = 1}});
  auto first = QxDataManager::ShareDataManager();
  EXPECT_EQ(first, QxDataManager::ShareDataManager());
  EXPECT_EQ(first->GetItemById(1), nullptr);
  EXPECT_TRUE(first->GetArenaArray().empty());
  EXPECT_EQ(first->GetStageById(101), nullptr);
  EXPECT_EQ(first->GetEnemyById(111), nullptr);
  EXPECT_EQ(first->GetAchievemntById(1), nullptr);
  EXPECT_EQ(first->GetIapInfoByIdentity("nv1.money.1"), nullptr);
  EXPECT_TRUE(first->iapArray.empty());

  first->InitAllData();
  ASSERT_NE(first->GetItemById(1), nullptr);

  // Reset lets go of the shared instance without emptying it, so the pointer in first stays valid.
  QxDataManager::ResetShareDataManager();
  auto second = QxDataManager::ShareDataManager();
  // Since first is still held, its address cannot be reused, and different pointers really mean
  // different repositories.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->GetItemById(1), nullptr);
  // Holders of the old repository keep it whole.
  EXPECT_NE(first->GetItemById(1), nullptr);
}

TEST_F(QxDataManagerTest, WithoutTheStageTableNoWaveIsReadAndWithoutWavesStagesAreEmpty) {
  // The wave names stage 101, but no stage table exists. LoadAll still succeeds: an absent table
  // is tolerated, unlike a damaged one.
  Put<WaveSpec>("battle", {{.id = 1, .fieldId = 101}});
  auto repository = LoadAll();
  EXPECT_TRUE(repository->streetDic.Empty());

  // Both steps are needed: without the reset the old repository would be returned, and without
  // clearing the files the wave row would still be there for stage 101.
  QxDataManager::ResetShareDataManager();
  files.clear();
  Put<StageSpec>("world", {{.stageId = 101}});
  repository = LoadAll();
  EXPECT_TRUE(repository->GetStageById(101)->totalEnemyGroup.empty());
}

TEST_F(QxDataManagerTest, LookupsShareDefinitionsButCopyEnemiesAndMakeNewOwnedItems) {
  Put<SkillSpec>("skill", {{.skillId = 15}});
  // Of the four skill slots only 15 names a skill; the zeros add no entry, hence the size of 1
  // asserted below.
  Put<EnemySpec>("enemy", {{.charId = 111, .skillIds = {15, 0, 0, 0}}});
  Put<ItemSpec>("i", {{.itemId = 12}});
  PutSummons({{.charId = 9, .job = 9}});
  auto repository = LoadAll();

  // Items and skills are shared definitions, so repeated lookups return the same pointer.
  EXPECT_EQ(repository->GetItemById(12), repository->GetItemById(12));
  EXPECT_EQ(repository->GetSkillById(15), repository->GetSkillById(15));
  auto first = repository->GetEnemyById(111);
  auto second = repository->GetEnemyById(111);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  ASSERT_EQ(first->skillInfoArray.size(), 1u);
  // The copies differ down to their skill entries, so state kept in an entry belongs to one enemy,
  // while the skill definition behind it stays shared.
  EXPECT_NE(first->skillInfoArray[0], second->skillInfoArray[0]);
  EXPECT_EQ(first->skillInfoArray[0]->skill, repository->GetSkillById(15));
  // The back pointer has to name the copy. If it still named the stored enemy, the skill would act
  // for the wrong character.
  EXPECT_EQ(first->skillInfoArray[0]->actor, first.get());

  auto owned = repository->GetItemInfoById(12);
  // The second argument sets whether the owned item is identified; leaving it out means
  // identified.
  auto unidentified = repository->GetItemInfoById(12, false);
  EXPECT_NE(owned, repository->GetItemInfoById(12));
  EXPECT_EQ(owned->item, repository->GetItemById(12));
  EXPECT_TRUE(owned->isIdentify);
  EXPECT_FALSE(unidentified->isIdentify);
  // An id without a definition gives null, not an owned item with nothing inside.
  EXPECT_EQ(repository->GetItemInfoById(13), nullptr);

  auto summon = repository->GetSummonById(9);
  ASSERT_NE(summon, nullptr);
  EXPECT_NE(dynamic_cast<QxSummonHero*>(summon.get()), nullptr);
  EXPECT_EQ(summon, repository->GetSummonById(9));
}

TEST_F(QxDataManagerTest, StoreProductsAreFoundByTheirExactIdentifier) {
  Put<IapSpec>("iap", {{.id = 201, .money = 1000, .productIdentity = "nv1.money.1"},
                       {.id = 202, .money = 5000, .productIdentity = "nv1.money.2"},
                       {.id = 211, .cp = 50, .productIdentity = ""}});
  auto repository = LoadAll();
  struct Case {
    const char* identify;
    int32_t id;
  };
  // The match is on the whole identifier and is case-sensitive: the upper-case form and the prefix
  // "nv1.money" both miss, although similar products exist.
  for (const Case& c : {Case{"nv1.money.2", 202}, Case{"nv1.money.1", 201}, Case{"", 0}, Case{"NV1.MONEY.1", 0},
                        Case{"nv1.money", 0}}) {
    SCOPED_TRACE(c.identify);
    auto found = repository->GetIapInfoByIdentity(c.identify);
    EXPECT_EQ(found ? found->id : 0, c.id);
  }
}

TEST_F(QxDataManagerTest, TipsAreReadAtEveryCallAndAnIndexOutsideGivesARandomTip) {
  // Nothing is loaded in this test, because tips come straight from the files; without a tips
  // table the result is null.
  auto repository = QxDataManager::ShareDataManager();
  EXPECT_EQ(repository->GetRandomTips(), nullptr);
  // A table that is present but has no rows also gives null, since there is nothing to fall back
  // on.
  Put<TipSpec>("tips", {});
  EXPECT_EQ(repository->GetTipsByIndex(0), nullptr);

  Put<TipSpec>("tips", {{.id = 1}, {.id = 2}, {.id = 3}});
  // The index is a zero-based row position, not an id: index 1 is the second row, whose id is 2.
  EXPECT_EQ(repository->GetTipsByIndex(1)->id, 2);
  EXPECT_NE(repository->GetTipsByIndex(1), repository->GetTipsByIndex(1));
  std::set<int32_t> seen;
  for (int i = 0; i < 60; ++i) {
    // With three tips the valid indexes are 0 to 2, so -1, 3 and 5 all lead to a random tip. The
    // 180 draws make it practically certain that each tip turns up.
    for (int32_t index : {-1, 3, 5}) seen.insert(repository->GetTipsByIndex(index)->id);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));

  // The new table is seen without a reload, and its single row makes the random choice
  // predictable.
  Put<TipSpec>("tips", {{.id = 9, .content = "changed"}});
  EXPECT_EQ(repository->GetRandomTips()->content, "changed");
}

TEST_F(QxDataManagerTest, AnArenaRewardComesFromTheLastThresholdReached) {
  Put<ItemSpec>("i", {{.itemId = 1}, {.itemId = 2}, {.itemId = 3}});
  // Each group holds one item, so the item returned tells which threshold was chosen.
  Put<ItemGroupRowSpec>("ig", {{.id = 1, .groupId = 11, .itemId = 1},
                               {.id = 2, .groupId = 12, .itemId = 2},
                               {.id = 3, .groupId = 13, .itemId = 3}});
  Put<ArenaRewardSpec>("ar1",
                       {{.id = 10, .itemGroupId = 11}, {.id = 30, .itemGroupId = 12}, {.id = 60, .itemGroupId = 13}});
  // Group 99 is not among the groups above, so arena 3 gives nothing even though 5 kills pass its
  // threshold of 1.
  Put<ArenaRewardSpec>("ar3", {{.id = 1, .itemGroupId = 99}});
  auto repository = LoadAll();
  struct Case {
    int32_t killNum;
    int32_t arenaId;
    int32_t itemId;
  };
  // Thresholds are inclusive and the highest one reached wins: 29 kills still count for 10 and
  // give item 1, 30 gives item 2, and 75 passes all three and gives item 3. Below 10, negative
  // counts included, there is no reward, and arena 2 has no table.
  const Case cases[] = {{0, 1, 0},  {-5, 1, 0}, {9, 1, 0},  {10, 1, 1}, {29, 1, 1}, {30, 1, 2},
                        {59, 1, 2}, {60, 1, 3}, {75, 1, 3}, {75, 2, 0}, {5, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kills " << c.killNum << " arena " << c.arenaId);
    auto item = repository->GetArenaRewardItem(c.killNum, c.arenaId);
    EXPECT_EQ(item ? item->itemId : 0, c.itemId);
    if (item) {
      // The reward is the shared item definition, not an owned copy.
      EXPECT_EQ(item, repository->GetItemById(c.itemId));
    }
  }
}

// A table that is present but damaged stops the load: the tables before it are in, the ones
// after it are not, and the error names the table.
TEST_F(QxDataManagerTest, ADamagedTableStopsTheLoadWithItsMessage) {
  // Each damage function runs on top of a complete set of good tables and spoils one of them, so
  // the exact message can only come from that table.
  struct Case {
    const char* table;
    std::function<void(QxDataManagerTest&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"skill",
       [](QxDataManagerTest& t) {
         // Cut the second row short.
         auto body = testing::TableBody(testing::Rows<SkillSpec>({{.skillId = 1}, {.skillId = 2}}));
         // Three bytes fewer leave the first row whole and cut into the second, so the error
         // reports row=2, counting from 1.
         body.resize(body.size() - 3);
         t.PutBody("skill", body);
       },
       "[Nv1Data] 顺序 bytes 读取失败，table=skill, row=2, type=QxSkill"},
      {"i",
       [](QxDataManagerTest& t) {
         auto body = testing::TableBody(testing::Rows<ItemSpec>({{.itemId = 1}}));
         // The row itself reads correctly; the one extra byte is what remains afterwards. Leftover
         // bytes are an error, because they mean that the table and the row layout disagree.
         body.push_back(0);
         t.PutBody("i", body);
       },
       "[Nv1Data] 顺序 bytes 末尾存在未消费字节，table=i, remaining=1"},
      {"world",
       [](QxDataManagerTest& t) {
         // The English stage table placed in the common folder does not verify there.
         const ByteBuffer body = testing::TableBody(testing::Rows<StageSpec>({{.stageId = 101}}));
         t.files["Assets/QxRes/GameData/EN/world.dat.bytes"] =
             std::make_shared<const ByteBuffer>(Nv1DataCodec::Encode(body, "Common/world.dat.bytes"));
       },
       "[Nv1Data] 加密数据表认证失败，文件可能损坏、被修改或放错路径，path=EN/world.dat.bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // A failed load leaves a partly filled repository, so each case starts from a new one and from
    // fresh files.
    QxDataManager::ResetShareDataManager();
    files.clear();
    Put<RegionSpec>("region", {{.regionId = 1}});
    Put<SkillSpec>("skill", {{.skillId = 1}});
    Put<ItemSpec>("i", {{.itemId = 1}});
    Put<StageSpec>("world", {{.stageId = 101}});
    PutSummons({{.charId = 9}});
    c.damage(*this);
    // InitAllData is called directly so that the exception can be caught and the same repository
    // inspected afterwards.
    auto repository = QxDataManager::ShareDataManager();
    EXPECT_EQ(MessageOf<InvalidDataError>([&] { repository->InitAllData(); }), c.message);
    // Regions load before all three damaged tables and summons after them, so this pair shows in
    // every case that earlier data stays and later tables are never reached.
    EXPECT_NE(repository->GetAppearRegionById(1), nullptr);
    EXPECT_EQ(repository->GetSummonById(9), nullptr);
  }
}

}  // namespace
}  // namespace nv1::game
