// Stage, wave and entry-region rows.
#include "src/battle/QxStage.h"

#include <gtest/gtest.h>

#include "src/battle/QxAppearRegion.h"
#include "src/battle/QxEnemyGroup.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1BinaryTable.h"

namespace nv1::game {
namespace {

using testing::EnemySpec;
using testing::RegionSpec;
using testing::StageSpec;
using testing::WaveSpec;

class QxStageTest : public testing::GameDataTest {};

using testing::ReadOne;

TEST_F(QxStageTest, AStageRowIsReadInFileOrder) {
  const auto stage = ReadOne<QxStage>(StageSpec{.stageId = 204,
                                                .streetId = 2,
                                                .aniId = 3,
                                                .bgmId = 9,
                                                .name = "Pier Nine",
                                                .details = "The boss waits.",
                                                .bossId = 124,
                                                .startGroupIndex = -1,
                                                .rewardPair = {400, 120},
                                                .timePair = {70, 25},
                                                .hurtPair = {900, 300},
                                                .cpReward = 64,
                                                .moneyReward = 187,
                                                .equipmentRewardIdArray = {4, 3, 2, 2},
                                                .shopRestock = {{2, 4}, {3, 2}},
                                                .x = 6,
                                                .y = 1,
                                                .isLinkDown = true,
                                                .isLinkRight = false,
                                                .stageType = 2},
                                      "world");
  EXPECT_EQ(stage->stageId, 204);
  EXPECT_EQ(stage->streetId, 2);
  EXPECT_EQ(stage->aniId, 3);
  EXPECT_EQ(stage->bgmId, 9);
  EXPECT_EQ(stage->name, "Pier Nine");
  EXPECT_EQ(stage->details, "The boss waits.");
  EXPECT_EQ(stage->bossId, 124);
  EXPECT_EQ(stage->startGroupIndex, -1);
  EXPECT_EQ(stage->currentEnemyGroupIndex, -1);
  EXPECT_EQ((std::vector<int32_t>{stage->rewardOrigin, stage->rewardStep, stage->timeLevelSValue, stage->timePerLevel,
                                  stage->hurtLevelSValue, stage->hurtPerLevel}),
            (std::vector<int32_t>{400, 120, 70, 25, 900, 300}));
  EXPECT_EQ(stage->cpReward, 64);
  EXPECT_EQ(stage->moneyReward, 187);
  EXPECT_EQ(stage->equipmentRewardIdArray, (std::vector<int32_t>{4, 3, 2, 2}));
  EXPECT_EQ(stage->shopRefreshIdArray, (std::vector<int32_t>{2, 4, 3, 2}));
  EXPECT_EQ(stage->x, 6);
  EXPECT_EQ(stage->y, 1);
  EXPECT_TRUE(stage->isLinkDown);
  EXPECT_FALSE(stage->isLinkRight);
  EXPECT_EQ(stage->stageType, STAGE_TYPE::STAGE_TYPE_END);
  EXPECT_FALSE(stage->IsArena());
  EXPECT_EQ(stage->bestResult, BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE);
  EXPECT_EQ(stage->nextGroupDelay, -1.0f);
  EXPECT_TRUE(stage->totalEnemyGroup.empty());
}

TEST_F(QxStageTest, PairsReadMissingElementsAsZeroAndRestockRowsNeedAGroupAndACount) {
  struct Case {
    std::vector<int32_t> pair;
    int32_t first, second;
  };
  for (const Case& c : {Case{{300}, 300, 0}, Case{{}, 0, 0}, Case{{5, 6, 7}, 5, 6}}) {
    SCOPED_TRACE(::testing::PrintToString(c.pair));
    const auto stage = ReadOne<QxStage>(
        StageSpec{.stageId = 1, .rewardPair = c.pair, .timePair = c.pair, .hurtPair = c.pair}, "world");
    EXPECT_EQ(stage->rewardOrigin, c.first);
    EXPECT_EQ(stage->rewardStep, c.second);
    EXPECT_EQ(stage->timeLevelSValue, c.first);
    EXPECT_EQ(stage->hurtPerLevel, c.second);
  }
  const auto stage = ReadOne<QxStage>(
      StageSpec{.stageId = 1, .shopRestock = {{1, 2}, {7}, {-1, 3}, {4, 0}, {5, -2}, {6, 1, 99}, {}, {-2, 1}}},
      "world");
  EXPECT_EQ(stage->shopRefreshIdArray, (std::vector<int32_t>{1, 2, 6, 1, -2, 1}));
  EXPECT_EQ(
      ReadOne<QxStage>(StageSpec{.stageId = 1, .startGroupIndex = 2, .stageType = 4}, "world")->currentEnemyGroupIndex,
      2);
  EXPECT_TRUE(ReadOne<QxStage>(StageSpec{.stageId = 1, .stageType = 3}, "world")->IsArena());
  EXPECT_TRUE(ReadOne<QxStage>(StageSpec{.stageId = 1, .stageType = 4}, "world")->IsArena());
}

TEST_F(QxStageTest, ARegionAtTheOldRightEdgeMovesToTheFieldsEdge) {
  struct Case {
    int32_t x;
    float stored;
  };
  for (const Case& c : {Case{960, 1136}, Case{959, 959}, Case{961, 961}, Case{1136, 1136}, Case{-60, -60}}) {
    const auto region =
        ReadOne<QxAppearRegion>(RegionSpec{.regionId = 3, .x = c.x, .y = 40, .width = 60, .height = 300}, "region");
    EXPECT_EQ(region->region, Rect(c.stored, 40, 60, 300)) << c.x;
    EXPECT_EQ(region->regionId, 3);
  }
}

TEST_F(QxStageTest, AWaveKeepsOnlyEntriesWithAKnownEnemyAndRegion) {
  Put<RegionSpec>("region", {{.regionId = 0}, {.regionId = 2}});
  Put<EnemySpec>("enemy", {{.charId = 111}, {.charId = 112}});
  auto repository = LoadAll();
  const auto wave =
      ReadOne<QxEnemyGroup>(WaveSpec{.id = 7,
                                     .fieldId = 101,
                                     .groupId = 2,
                                     .lastWaveLeftNum = 3,
                                     .delay = 4,
                                     .entries = {{111, 0}, {0, 2}, {-3, 2}, {112, -1}, {999, 2}, {111, 5}, {112, 2}}},
                            "battle");
  EXPECT_EQ(wave->id, 7);
  EXPECT_EQ(wave->fieldId, 101);
  EXPECT_EQ(wave->groupId, 2);
  EXPECT_EQ(wave->lastWaveLeftNum, 3);
  EXPECT_EQ(wave->delay, 4);
  ASSERT_EQ(wave->enemyInfoArray.size(), 2u);
  EXPECT_EQ(wave->enemyInfoArray[0].enemy->charId, 111);
  EXPECT_EQ(wave->enemyInfoArray[0].appearRegion, repository->GetAppearRegionById(0));
  EXPECT_EQ(wave->enemyInfoArray[1].enemy->charId, 112);
  EXPECT_EQ(wave->enemyInfoArray[1].appearRegion, repository->GetAppearRegionById(2));

  const auto pair = QxEnemyInfo::FromIds(111, 9);
  EXPECT_NE(pair.enemy, nullptr);
  EXPECT_EQ(pair.appearRegion, nullptr);
}

}  // namespace
}  // namespace nv1::game
