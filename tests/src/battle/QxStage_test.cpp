// Stage, wave and entry-region rows.
#include "src/data/QxStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "src/anim/AnimFixturePackage.h"
#include "src/data/QxAppearRegion.h"
#include "src/data/QxEnemyGroup.h"
#include "src/data/QxStreet.h"
#include "src/data/GameData.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1BinaryTable.h"
#include "src/data/QxAchievement.h"
#include "src/data/QxDataManager.h"
#include "support/BattleHost.h"

namespace nv1::game {
namespace {

using testing::AnimFixtureTest;
using testing::BattleHost;
using testing::EnemySpec;
using testing::RegionSpec;
using testing::StageSpec;
using testing::WaveSpec;

// Base fixture for the row and copy tests. The game data fixture beneath it supplies the tables
// that a test fills with Put and then turns into a repository with LoadAll.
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
  // Reading a row also sets the running wave index to the start index, so a stage is ready to
  // begin without a Reset.
  EXPECT_EQ(stage->currentEnemyGroupIndex, -1);
  // Three two-element columns are split into six members, with the first element as the threshold
  // and the second as the step. Six different numbers reveal a swap within a pair or between
  // pairs.
  EXPECT_EQ((std::vector<int32_t>{stage->rewardOrigin, stage->rewardStep, stage->timeLevelSValue, stage->timePerLevel,
                                  stage->hurtLevelSValue, stage->hurtPerLevel}),
            (std::vector<int32_t>{400, 120, 70, 25, 900, 300}));
  EXPECT_EQ(stage->cpReward, 64);
  EXPECT_EQ(stage->moneyReward, 187);
  EXPECT_EQ(stage->equipmentRewardIdArray, (std::vector<int32_t>{4, 3, 2, 2}));
  // Restock rows are flattened into one list of alternating group and count: {2, 4} and {3, 2}
  // become 2, 4, 3, 2. Readers of the list have to walk it in twos.
  EXPECT_EQ(stage->shopRefreshIdArray, (std::vector<int32_t>{2, 4, 3, 2}));
  EXPECT_EQ(stage->x, 6);
  EXPECT_EQ(stage->y, 1);
  EXPECT_TRUE(stage->isLinkDown);
  EXPECT_FALSE(stage->isLinkRight);
  EXPECT_EQ(stage->stageType, STAGE_TYPE::STAGE_TYPE_END);
  EXPECT_FALSE(stage->IsArena());
  EXPECT_EQ(stage->bestResult, BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE);
  // A value of -1 means that no wave is waiting to enter; the wave tests below see it return to -1
  // once a delayed wave is in.
  EXPECT_EQ(stage->nextGroupDelay, -1.0f);
  // A lone row carries no waves. They come from the "battle" table and are present on stages taken
  // from a loaded repository.
  EXPECT_TRUE(stage->totalEnemyGroup.empty());
}

TEST_F(QxStageTest, PairsReadMissingElementsAsZeroAndRestockRowsNeedAGroupAndACount) {
  struct Case {
    std::vector<int32_t> pair;
    int32_t first, second;
  };
  // A short pair is padded with 0 and a long one is cut: {300} gives 300 and 0, and {5, 6, 7}
  // gives 5 and 6. The same pair goes into three columns, so the rule is checked on each of them.
  for (const Case& c : {Case{{300}, 300, 0}, Case{{}, 0, 0}, Case{{5, 6, 7}, 5, 6}}) {
    SCOPED_TRACE(::testing::PrintToString(c.pair));
    const auto stage = ReadOne<QxStage>(
        StageSpec{.stageId = 1, .rewardPair = c.pair, .timePair = c.pair, .hurtPair = c.pair}, "world");
    EXPECT_EQ(stage->rewardOrigin, c.first);
    EXPECT_EQ(stage->rewardStep, c.second);
    EXPECT_EQ(stage->timeLevelSValue, c.first);
    EXPECT_EQ(stage->hurtPerLevel, c.second);
  }
  // Kept are {1, 2}, {6, 1, 99} without its third element, and {-2, 1}. {7} and {} are too short,
  // {4, 0} and {5, -2} have no positive count, and {-1, 3} has the one group number that means
  // none. Other negative groups pass.
  const auto stage = ReadOne<QxStage>(
      StageSpec{.stageId = 1, .shopRestock = {{1, 2}, {7}, {-1, 3}, {4, 0}, {5, -2}, {6, 1, 99}, {}, {-2, 1}}},
      "world");
  EXPECT_EQ(stage->shopRefreshIdArray, (std::vector<int32_t>{1, 2, 6, 1, -2, 1}));
  EXPECT_EQ(
      ReadOne<QxStage>(StageSpec{.stageId = 1, .startGroupIndex = 2, .stageType = 4}, "world")->currentEnemyGroupIndex,
      2);
  // Types 3 and 4 are both arenas, whereas type 2 in the test above is not.
  EXPECT_TRUE(ReadOne<QxStage>(StageSpec{.stageId = 1, .stageType = 3}, "world")->IsArena());
  EXPECT_TRUE(ReadOne<QxStage>(StageSpec{.stageId = 1, .stageType = 4}, "world")->IsArena());
}

TEST_F(QxStageTest, ARegionAtTheOldRightEdgeMovesToTheFieldsEdge) {
  struct Case {
    int32_t x;
    float stored;
  };
  // The move applies to exactly 960, which becomes 1136. The neighbours 959 and 961 stay put, so
  // this is an equality test and not a clamp, and a region already at 1136 is not shifted a second
  // time.
  for (const Case& c : {Case{960, 1136}, Case{959, 959}, Case{961, 961}, Case{1136, 1136}, Case{-60, -60}}) {
    const auto region =
        ReadOne<QxAppearRegion>(RegionSpec{.regionId = 3, .x = c.x, .y = 40, .width = 60, .height = 300}, "region");
    EXPECT_EQ(region->region, Rect(c.stored, 40, 60, 300)) << c.x;
    EXPECT_EQ(region->regionId, 3);
  }
  // Points of the moved region lie from the field's edge to one pixel short of its width past it.
  const auto region =
      ReadOne<QxAppearRegion>(RegionSpec{.regionId = 3, .x = 960, .y = 40, .width = 3, .height = 2}, "region");
  // The 3 by 2 region has six whole-number points. With 200 even draws, the chance of missing one
  // of them is far below one in a billion, so comparing the full set is dependable.
  std::set<std::pair<float, float>> seen;
  for (int i = 0; i < 200; ++i) {
    const Vector2 p = region->GetRandomPos();
    seen.insert({p.x, p.y});
  }
  // Offsets run from 0 to the size minus 1: x reaches 1138 but not 1139, and y reaches 41 but not
  // 42.
  EXPECT_EQ(seen, (std::set<std::pair<float, float>>{{1136, 40}, {1136, 41}, {1137, 40}, {1137, 41}, {1138, 40},
                                                      {1138, 41}}));
}

TEST_F(QxStageTest, AWaveKeepsOnlyEntriesWithAKnownEnemyAndRegion) {
  // Region 0 exists on purpose: 0 is a valid region id, although an enemy id of 0 marks an unused
  // slot.
  Put<RegionSpec>("region", {{.regionId = 0}, {.regionId = 2}});
  Put<EnemySpec>("enemy", {{.charId = 111}, {.charId = 112}});
  // Loading has to come before the wave is read, because the wave resolves its ids to enemy and
  // region objects while it is being read.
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
  // Of seven entries, {111, 0} and {112, 2} survive. Enemy ids 0, -3 and 999 find no enemy, and
  // region ids -1 and 5 find no region; one bad half is enough to drop the pair.
  ASSERT_EQ(wave->enemyInfoArray.size(), 2u);
  EXPECT_EQ(wave->enemyInfoArray[0].enemy->charId, 111);
  // The entry points at the repository's own region object; regions are shared and not copied.
  EXPECT_EQ(wave->enemyInfoArray[0].appearRegion, repository->GetAppearRegionById(0));
  EXPECT_EQ(wave->enemyInfoArray[1].enemy->charId, 112);
  EXPECT_EQ(wave->enemyInfoArray[1].appearRegion, repository->GetAppearRegionById(2));

  // The lookup itself does not filter. Region 9 is unknown, so the pair comes back with an enemy
  // and a null region, and rejecting such a pair is left to the wave's reader.
  const auto pair = QxEnemyInfo::FromIds(111, 9);
  EXPECT_NE(pair.enemy, nullptr);
  EXPECT_EQ(pair.appearRegion, nullptr);
}

// A repository stage 301 of street 3 with two waves: wave 1 (group 1) holds enemies 111 and 112,
// wave 2 (group 2, two left, delay 3) holds 112 twice.
class QxStageCopyTest : public QxStageTest {
 protected:
  // The tables must be filled before LoadAll, which links the waves to stage 301 through their
  // fieldId. Stages 305 and 304 give street 3 an arena and an end stage beside the start stage.
  void SetUp() override {
    QxStageTest::SetUp();
    Put<RegionSpec>("region", {{.regionId = 1, .x = 960, .y = 40, .width = 60, .height = 300}});
    Put<EnemySpec>("enemy", {{.charId = 111, .maxHp = 100, .atk = 10, .def = 5, .moveSpeed = 8, .atkInterval = 1.0f},
                             {.charId = 112, .maxHp = 60, .atk = 7, .def = 3, .moveSpeed = 10, .atkInterval = 2.0f}});
    Put<StageSpec>("world", {{.stageId = 301, .streetId = 3, .name = "Drying Racks", .startGroupIndex = -1,
                              .rewardPair = {100, 50}, .equipmentRewardIdArray = {4, 3}, .shopRestock = {{2, 1}},
                              .stageType = 1},
                             {.stageId = 305, .streetId = 3, .stageType = 3},
                             {.stageId = 304, .streetId = 3, .stageType = 2}});
    Put<WaveSpec>("battle", {{.id = 1, .fieldId = 301, .groupId = 1, .entries = {{111, 1}, {112, 1}}},
                             {.id = 2, .fieldId = 301, .groupId = 2, .lastWaveLeftNum = 2, .delay = 3,
                              .entries = {{112, 1}, {112, 1}}}});
    repository = LoadAll();
    // This is the repository's own stage, not a copy. Tests change it only to see what a copy
    // takes over, and otherwise check that it stays as loaded.
    source = repository->GetStageById(301);
  }
  std::shared_ptr<QxDataManager> repository;
  std::shared_ptr<QxStage> source;
};

TEST_F(QxStageCopyTest, ACopyHasTheDefinitionAndEnemiesOfItsOwnAndStartsBeforeTheFirstWave) {
  // The result is set after loading, so finding it on the copy proves that the copy takes the
  // stage's present state and not just its table row.
  source->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A;
  // Asking a street for a stage by id hands out a fresh copy, while asking the repository returns
  // the shared object.
  const auto copy = repository->GetStreetById(3)->GetStageById(301);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source);
  EXPECT_EQ(copy->name, "Drying Racks");
  EXPECT_EQ(copy->stageType, STAGE_TYPE::STAGE_TYPE_START);
  EXPECT_EQ(copy->bestResult, BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A);
  EXPECT_EQ(copy->rewardOrigin, 100);
  EXPECT_EQ(copy->rewardStep, 50);
  EXPECT_EQ(copy->equipmentRewardIdArray, source->equipmentRewardIdArray);
  EXPECT_EQ(copy->shopRefreshIdArray, source->shopRefreshIdArray);
  // The copy starts at its start index with nothing waiting, no living enemies and no animation
  // root, so no running battle leaks into it.
  EXPECT_EQ(copy->currentEnemyGroupIndex, -1);
  EXPECT_EQ(copy->nextGroupDelay, -1.0f);
  EXPECT_TRUE(copy->currentEnemyArray.empty());
  EXPECT_EQ(copy->battleFlashRoot, nullptr);
  ASSERT_EQ(copy->totalEnemyGroup.size(), 2u);
  for (size_t w = 0; w < 2; ++w) {
    const QxEnemyGroup& wave = *copy->totalEnemyGroup[w];
    const QxEnemyGroup& original = *source->totalEnemyGroup[w];
    EXPECT_NE(&wave, &original);
    EXPECT_EQ(wave.id, original.id);
    EXPECT_EQ(wave.groupId, original.groupId);
    EXPECT_EQ(wave.lastWaveLeftNum, original.lastWaveLeftNum);
    EXPECT_EQ(wave.delay, original.delay);
    ASSERT_EQ(wave.enemyInfoArray.size(), 2u);
    for (size_t e = 0; e < 2; ++e) {
      // Enemies are duplicated because a battle changes their hp and stats. Regions are only read,
      // so the copy and the source may point at the same one.
      EXPECT_NE(wave.enemyInfoArray[e].enemy, original.enemyInfoArray[e].enemy);
      EXPECT_EQ(wave.enemyInfoArray[e].enemy->charId, original.enemyInfoArray[e].enemy->charId);
      EXPECT_EQ(wave.enemyInfoArray[e].appearRegion, original.enemyInfoArray[e].appearRegion);
    }
  }
  EXPECT_EQ(repository->GetStreetById(3)->GetStageById(999), nullptr);
  // Unlike the lookup by id, the start and end stages are the repository's own objects. Starting a
  // battle on one of them would change the shared definition.
  EXPECT_EQ(repository->GetStreetById(3)->GetStartStage(), source);
  EXPECT_EQ(repository->GetStreetById(3)->GetEndStage(), repository->GetStageById(304));
}

TEST_F(QxStageCopyTest, AResetCopyRecoversItsEnemiesAndStartsOverFromItsStartIndex) {
  const auto copy = source->Clone();
  auto& first = *copy->totalEnemyGroup[0]->enemyInfoArray[0].enemy;
  // The enemy has 100 hp, so this kills it, and Reset has to undo the death as well as the lost
  // hp.
  first.ChangeHp(-100);
  // Each running member is moved away from its starting value so that a Reset which forgets one of
  // them is caught.
  copy->currentEnemyArray.push_back(copy->totalEnemyGroup[0]->enemyInfoArray[0].enemy);
  copy->currentEnemyGroupIndex = 1;
  copy->nextGroupDelay = 2.5f;
  copy->Reset();
  EXPECT_FLOAT_EQ(first.hp, 100);
  EXPECT_FALSE(first.IsDead());
  EXPECT_TRUE(copy->currentEnemyArray.empty());
  EXPECT_EQ(copy->nextGroupDelay, -1.0f);
  EXPECT_EQ(copy->currentEnemyGroupIndex, -1);
  // With a start index of 0 the rewind must end at 0, which shows that Reset reads startGroupIndex
  // and does not fall back to a fixed -1.
  copy->startGroupIndex = 0;
  copy->Reset();
  EXPECT_EQ(copy->currentEnemyGroupIndex, 0);
}

TEST_F(QxStageCopyTest, AWaveMatchesAtOnceForGroupOneElseWhenTheCurrentWaveIsThinnedOut) {
  const auto copy = source->Clone();
  const QxEnemyGroup& firstWave = *copy->totalEnemyGroup[0];
  const QxEnemyGroup& secondWave = *copy->totalEnemyGroup[1];
  // Group 1 needs no wave before it, so it matches even at index -1. Without this rule a battle
  // could not begin.
  EXPECT_TRUE(firstWave.IsMatch(*copy));
  EXPECT_FALSE(secondWave.IsMatch(*copy));  // no current wave
  copy->currentEnemyGroupIndex = 0;
  EXPECT_EQ(copy->GetCurrentEnemyGroup(), copy->totalEnemyGroup[0]);
  EXPECT_EQ(firstWave.GetLiveEnemyNum(), 2);
  EXPECT_TRUE(secondWave.IsMatch(*copy));  // 2 living, 2 allowed
  // Killing enemies of the second wave affects its own count only. Its match depends on how many
  // of the current wave, here the first, are still alive.
  secondWave.enemyInfoArray[0].enemy->ChangeHp(-1000);
  EXPECT_EQ(secondWave.GetLiveEnemyNum(), 1);
  EXPECT_FALSE(secondWave.IsAllEnemyDead());
  secondWave.enemyInfoArray[1].enemy->ChangeHp(-1000);
  EXPECT_TRUE(secondWave.IsAllEnemyDead());
  copy->totalEnemyGroup[1]->lastWaveLeftNum = 1;
  // The limit belongs to the waiting wave: the first wave still has 2 living and the second now
  // allows 1, so it has to wait.
  EXPECT_FALSE(secondWave.IsMatch(*copy));
  // Index 2 lies one past the two waves. The lookup answers null instead of reading beyond the
  // list, and a wave above group 1 then has nothing to compare with.
  copy->currentEnemyGroupIndex = 2;
  EXPECT_EQ(copy->GetCurrentEnemyGroup(), nullptr);
  EXPECT_FALSE(secondWave.IsMatch(*copy));
}

TEST_F(QxStageCopyTest, AnEnemyTitleStrengthensACopyOnceAndNeverTheRepositorysStage) {
  // The title carries two percentages, one for ordinary stages and one for arenas, and applies to
  // enemies only through its JOB_ENEMY target.
  QxAchievement title;
  title.bufferTarget = JOB::JOB_ENEMY;
  title.addEnemyPro = 20;
  title.addArenaEnemyPro = -50;
  const auto copy = source->Clone();
  auto check = [](const QxEnemy& e, float hp, int atk, int def, float speed, float interval) {
    EXPECT_FLOAT_EQ(e.maxHp, hp);
    EXPECT_FLOAT_EQ(e.hp, hp);
    EXPECT_EQ(e.atk, atk);
    EXPECT_EQ(e.def, def);
    EXPECT_FLOAT_EQ(e.moveSpeed, speed);
    EXPECT_FLOAT_EQ(e.atkInterval, interval);
  };
  const QxEnemy& enemy = *copy->totalEnemyGroup[0]->enemyInfoArray[0].enemy;
  // The wound leaves 70 of 100 hp. Applying the title must still end at 120 of 120, so it fills hp
  // up to the new maximum and does not scale what was left.
  copy->totalEnemyGroup[0]->enemyInfoArray[0].enemy->ChangeHp(-30);
  title.AddEnemyValue(*copy);
  // With 20 percent, hp goes from 100 to 120, attack from 10 to 12, defence from 5 to 6 and speed
  // from 8 to 9.6. The attack interval moves the other way, from 1.0 to 0.8, since a stronger
  // enemy strikes more often.
  check(enemy, 120, 12, 6, 9.6f, 0.8f);
  // A restart resets the same copy and applies the worn title again: the first battle's stats.
  copy->Reset();
  // Without restored base stats the bonus would compound, and 120 hp would grow to 144. Reset
  // therefore has to come before the title is applied again.
  title.AddEnemyValue(*copy);
  check(enemy, 120, 12, 6, 9.6f, 0.8f);
  // The source keeps its table values, which holds only because Clone duplicates the enemies.
  check(*source->totalEnemyGroup[0]->enemyInfoArray[0].enemy, 100, 10, 5, 8, 1.0f);
  // A fresh copy of the repository's stage takes it anew.
  const auto again = source->Clone();
  title.AddEnemyValue(*again);
  check(*again->totalEnemyGroup[0]->enemyInfoArray[0].enemy, 120, 12, 6, 9.6f, 0.8f);

  // On an arena the arena's change counts.
  const auto arena = source->Clone();
  arena->stageType = STAGE_TYPE::STAGE_TYPE_ARENA2;
  title.AddEnemyValue(*arena);
  // At -50 percent the stats are halved and the interval grows to 1.5. Integer stats are cut off:
  // a defence of 5 gives 2.5 and is stored as 2.
  check(*arena->totalEnemyGroup[0]->enemyInfoArray[0].enemy, 50, 5, 2, 4, 1.5f);
  // Titles for heroes, and a change of 0, leave the enemies alone.
  for (JOB target : {JOB::JOB_ALL, JOB::JOB_BOXER}) {
    QxAchievement heroTitle = title;
    heroTitle.bufferTarget = target;
    const auto plain = source->Clone();
    heroTitle.AddEnemyValue(*plain);
    check(*plain->totalEnemyGroup[0]->enemyInfoArray[0].enemy, 100, 10, 5, 8, 1.0f);
  }
  QxAchievement none = title;
  none.addEnemyPro = 0.9f;  // truncates to 0
  const auto plain = source->Clone();
  none.AddEnemyValue(*plain);
  // Used as a fraction, 0.9 percent would have given 100.9 hp, so the unchanged 100 shows that the
  // percentage is made whole before it is applied.
  check(*plain->totalEnemyGroup[0]->enemyInfoArray[0].enemy, 100, 10, 5, 8, 1.0f);
}

TEST(QxStageRewardTest, TheReplayRewardFallsBySixthsFromOriginInSteps) {
  QxStage stage;
  stage.rewardOrigin = 100;
  stage.rewardStep = 50;
  struct Case {
    int32_t power;
    float factor;
  };
  // Each whole step past the origin costs one sixth. Power 149 is 49 past 100, less than a step,
  // and pays in full; 349 is 249 past, four whole steps, and pays 2/6; 400 is six steps past and
  // pays nothing. Higher powers stay at 0 and do not turn negative.
  for (const Case& c : {Case{0, 1}, Case{100, 1}, Case{101, 1}, Case{149, 1}, Case{150, 5.0f / 6}, Case{199, 5.0f / 6},
                        Case{200, 4.0f / 6}, Case{349, 2.0f / 6}, Case{350, 1.0f / 6}, Case{399, 1.0f / 6},
                        Case{400, 0}, Case{100000, 0}}) {
    EXPECT_NEAR(stage.GetRewardPercent(c.power), c.factor, 1e-6) << c.power;
  }
  EXPECT_EQ(stage.GetRewardPercent(400), 0.0f);  // exactly, not a rounding rest
  // A step of 0 takes every reduction at once past the origin; huge steps do not overflow.
  stage.rewardStep = 0;
  EXPECT_EQ(stage.GetRewardPercent(101), 0.0f);
  // Origin plus step is about 4.29 billion, more than a signed 32-bit integer holds. The power is
  // only 647 past the origin, less than one step, so the full reward is due.
  stage.rewardOrigin = 2147483000;
  stage.rewardStep = 2147483000;
  EXPECT_EQ(stage.GetRewardPercent(2147483647), 1.0f);
}

TEST(QxStageRewardTest, AStagePaysWhileTheTeamsStrongestHeroIsBelowTheLastThreshold) {
  // Builds a hero whose strength comes from a single learned talent, so the price stands directly
  // for the hero's power. One flag sets both joining and taking part in battle.
  auto hero = [](int32_t price, bool inTeam) {
    auto h = std::make_shared<QxHero>();
    auto tp = std::make_shared<TalentPoint>();
    tp->price = price;
    tp->isLearn = true;
    h->talentPageArray = {{tp}};
    h->isJoin = h->isInBattle = inTeam;
    return h;
  };
  GameData state;
  // The strongest hero in the team has 399, one short of the last threshold of 100 + 6 * 50 = 400,
  // so a sixth is still paid. Counting the benched 5000 would turn the answer to false.
  state.heroArray = {hero(399, true), hero(120, true), hero(5000, false)};  // the benched hero does not count
  QxStage stage;
  stage.rewardOrigin = 100;
  stage.rewardStep = 50;
  EXPECT_TRUE(state.IsCanGetReward(&stage));
  // Raising the second hero from 120 to 400 also shows that the maximum is taken over the team and
  // not just from the first hero.
  state.heroArray[1]->talentPageArray[0][0]->price = 400;
  EXPECT_FALSE(state.IsCanGetReward(&stage));
  // A missing stage pays nothing and is a permitted argument.
  EXPECT_FALSE(state.IsCanGetReward(nullptr));
}

// The wave step in a headless battle on the real actor player: enemies and heroes of the
// fixture's animation set 7, stepped by the battle host frame by frame. Nobody attacks (negative
// attack intervals), so the tests decide who dies.
class QxStageWaveTest : public AnimFixtureTest {
 protected:
  void SetUp() override {
    AnimFixtureTest::SetUp();
    log_ = std::make_unique<LogCapture>();
    host_ = std::make_unique<BattleHost>(wallClock());
    stage_ = std::make_shared<QxStage>();
    // The controller and the tests hold the same stage object, so waves added later through
    // AddWave are seen by the next frame.
    host_->controller().currentStage = stage_;
    region_ = std::make_shared<QxAppearRegion>();
    region_->region = Rect(1136, 40, 60, 300);
  }
  void TearDown() override {
    // The enemies' players hang under the host's battle root, so they are released while the host
    // still exists. The host, the log capture and the base fixture then go in the reverse order of
    // SetUp.
    stage_->CleanAllEnemyAnimations();
    host_.reset();
    log_.reset();
    AnimFixtureTest::TearDown();
  }
  GameViewController& controller() { return host_->controller(); }

  // Gives a hero that does not attack, placed at a fixed point unless told otherwise. The host
  // adds it to the battle, so it counts as soon as the call returns.
  std::shared_ptr<QxHero> Hero(int charId, Vector2 pos = {300, 200}) {
    auto hero = std::make_shared<QxHero>();
    hero->charId = charId;
    hero->aniId = 7;
    hero->baseHp = 300;
    hero->baseAtk = 10;
    hero->baseAtkInterval = -1;
    hero->baseMoveSpeed = 120;
    return host_->AddHero(hero, pos);
  }
  // Creates an enemy without placing it: it joins the battle through a wave or through the host.
  // The default aggro of 7 is the number expected later on its first target.
  static std::shared_ptr<QxEnemy> Enemy(int charId, ATTACK_TYPE attackType = ATTACK_TYPE::ATTACK_TYPE_MELEE) {
    auto enemy = std::make_shared<QxEnemy>();
    enemy->charId = charId;
    enemy->aniId = 7;
    enemy->maxHp = enemy->hp = 100;
    enemy->atk = 10;
    enemy->atkInterval = -1;
    enemy->moveSpeed = 120;
    enemy->attackType = attackType;
    enemy->defaultAggro = 7;
    return enemy;
  }
  // A wave of the stage holding these enemies, all from region_ unless given.
  std::shared_ptr<QxEnemyGroup> AddWave(int groupId, int lastWaveLeftNum, int delay,
                                        std::vector<std::shared_ptr<QxEnemy>> enemies,
                                        std::shared_ptr<QxAppearRegion> region = nullptr) {
    auto wave = std::make_shared<QxEnemyGroup>();
    // Ids count from 1 in the order of adding, while currentEnemyGroupIndex counts from 0; the
    // wave with id 1 has index 0.
    wave->id = static_cast<int32_t>(stage_->totalEnemyGroup.size()) + 1;
    wave->groupId = groupId;
    wave->lastWaveLeftNum = lastWaveLeftNum;
    wave->delay = delay;
    // The enemies are moved into the wave, so a test that needs one later has to keep its own
    // pointer.
    for (auto& enemy : enemies) wave->enemyInfoArray.push_back({std::move(enemy), region ? region : region_});
    stage_->totalEnemyGroup.push_back(wave);
    return wave;
  }
  // Lists ids in order of entry. An enemy that has died stays in here until the stage removes and
  // counts it, so this is not a list of the living.
  std::vector<int32_t> LiveIds() const {
    std::vector<int32_t> ids;
    for (const auto& enemy : stage_->currentEnemyArray) ids.push_back(enemy->charId);
    return ids;
  }
  // Compares by identity, since two enemies may well have equal values.
  bool InWorld(const std::shared_ptr<QxObject>& object) const {
    const auto& objects = host_->controller().world.objectArray;
    return std::find(objects.begin(), objects.end(), object) != objects.end();
  }
  // Takes off the full maximum, which is enough for a wounded character as well.
  static void Kill(QxChar& c) { c.ChangeHp(-c.maxHp); }

  // Wave 1 of three enemies, wave 2 (two left, delay 3) of two: the second wave enters 3 s of
  // battle time after the step that chose it, whatever the battle speed.
  void CheckSecondWaveDelay(float speed) {
    Hero(1);
    controller().logicSpeedDelta = speed;
    const auto first = Enemy(21);
    AddWave(1, 0, 0, {first, Enemy(22), Enemy(23)});
    AddWave(2, 2, 3, {Enemy(31), Enemy(32)});
    host_->Frame();
    EXPECT_EQ(LiveIds(), (std::vector<int32_t>{21, 22, 23}));
    EXPECT_EQ(stage_->currentEnemyGroupIndex, 0);
    host_->Frames(10);
    EXPECT_EQ(stage_->nextGroupDelay, -1.0f);  // three living: the second wave waits

    Kill(*first);
    host_->Frame();  // two living: the second wave is chosen, to enter in 3 s
    EXPECT_EQ(stage_->currentEnemyGroupIndex, 1);
    EXPECT_FLOAT_EQ(stage_->nextGroupDelay, 3);
    const float decidedAt = controller().totalCostTime;
    // The dead enemy still occupies a place in the list, so its size stays at 3 until the second
    // wave enters and pushes it beyond that. The limit of 600 frames keeps a stalled wave from
    // hanging the test.
    const int frames = host_->FramesUntil([&] { return stage_->currentEnemyArray.size() > 3; }, 60 * 10);
    ASSERT_GT(frames, 0);
    const float waited = controller().totalCostTime - decidedAt;
    // The entry falls on a step boundary, so the wait may be off by one step of battle time: 1/60
    // s at normal speed and half of that at half speed, plus a little for rounding.
    EXPECT_NEAR(waited, 3, 1.0f / 60 * speed + 1e-3f);
    // Meanwhile the dead enemy finished its death and left the world, but stays in the live list,
    // not yet counted.
    EXPECT_EQ(LiveIds(), (std::vector<int32_t>{21, 22, 23, 31, 32}));
    EXPECT_EQ(first->action->actionType, STANDARD_ACTION::ACTION_DEAD);
    EXPECT_FALSE(InWorld(first));
    EXPECT_EQ(controller().totalKillEnemyNum, 0);
    EXPECT_EQ(stage_->nextGroupDelay, -1.0f);
    // The entry of the wave and the removal of the dead enemy take separate steps. This one takes
    // 21 off the list and raises the kill count.
    host_->Frame();
    EXPECT_EQ(LiveIds(), (std::vector<int32_t>{22, 23, 31, 32}));
    EXPECT_EQ(controller().totalKillEnemyNum, 1);
  }

  std::unique_ptr<LogCapture> log_;
  std::unique_ptr<BattleHost> host_;
  std::shared_ptr<QxStage> stage_;
  std::shared_ptr<QxAppearRegion> region_;
};

TEST_F(QxStageWaveTest, ASecondWaveEntersThreeSecondsOfBattleTimeAfterTheDecision) { CheckSecondWaveDelay(1); }
// Three seconds of battle time now take about 360 frames instead of 180, so a delay counted in
// frames or wall time would fail here.
TEST_F(QxStageWaveTest, ASecondWavesDelayRunsOnBattleTimeAtHalfSpeed) { CheckSecondWaveDelay(0.5f); }

TEST_F(QxStageWaveTest, ThreeWavesStartOnePerStepAndTheirDeathsGiveTheWin) {
  const auto hero = Hero(1);
  const std::vector<std::shared_ptr<QxEnemy>> enemies = {Enemy(21), Enemy(22), Enemy(31), Enemy(41)};
  AddWave(1, 0, 0, {enemies[0], enemies[1]});
  AddWave(1, 0, 0, {enemies[2]});
  AddWave(1, 0, 0, {enemies[3]});
  // All three waves match at once, yet a step starts just one of them. The fourth step has no wave
  // left and must keep index 2 instead of running past the end.
  for (int32_t expected : {0, 1, 2, 2}) {
    host_->Frame();
    EXPECT_EQ(stage_->currentEnemyGroupIndex, expected);
  }
  EXPECT_EQ(LiveIds(), (std::vector<int32_t>{21, 22, 31, 41}));
  EXPECT_EQ(stage_->IsStageFinish(), BATTLE_RESULT::BATTLE_RESULT_NONE);
  for (const auto& enemy : enemies) Kill(*enemy);
  host_->Frame();
  // Dead, but their deaths are still being shown.
  EXPECT_EQ(controller().battleResut, BATTLE_RESULT::BATTLE_RESULT_NONE);
  // The win waits until the dead have left the live list, which is why the list is empty and the
  // count stands at 4 when the result arrives.
  const int frames =
      host_->FramesUntil([&] { return controller().battleResut != BATTLE_RESULT::BATTLE_RESULT_NONE; }, 60 * 10);
  ASSERT_GT(frames, 0);
  EXPECT_EQ(controller().battleResut, BATTLE_RESULT::BATTLE_RESULT_WIN);
  EXPECT_TRUE(stage_->currentEnemyArray.empty());
  EXPECT_EQ(controller().totalKillEnemyNum, 4);
  EXPECT_FALSE(hero->IsDead());
}

TEST_F(QxStageWaveTest, WithoutAGroupOneFirstWaveNoWaveStartsAndNothingIsWon) {
  Hero(1);
  // With no enemies around, a limit of 5 would be met easily. What blocks the wave is that a group
  // above 1 needs a current wave, and there is none at index -1.
  AddWave(2, 5, 0, {Enemy(21)});
  host_->Frames(30);
  EXPECT_EQ(stage_->currentEnemyGroupIndex, -1);
  EXPECT_TRUE(stage_->currentEnemyArray.empty());
  // An empty field is not a win by itself: as long as a wave has not entered, the battle stays
  // open.
  EXPECT_EQ(controller().battleResut, BATTLE_RESULT::BATTLE_RESULT_NONE);
}

TEST_F(QxStageWaveTest, AHeroWithARevivalLeftKeepsTheBattleGoingThenItIsLost) {
  const auto hero = Hero(1);
  // The buffer's value of 1 grants a single revival, which is used up by the first death below.
  hero->AddBufferByBufferInfo(BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_REBORN, 1, 0, BUFFER_OR_DEBUFFER::BUFFER), true);
  // A summoned ally alone does not keep a battle going.
  const auto summon = Hero(9, {200, 200});
  // The flag marks the ally as a summon, so its survival does not count when the stage decides
  // whether the heroes have lost.
  summon->isCantBeAttack = true;
  AddWave(1, 0, 0, {Enemy(21)});
  host_->Frame();
  Kill(*hero);
  // The hero is dead at this moment, but the revival left keeps the result open.
  EXPECT_EQ(stage_->IsStageFinish(), BATTLE_RESULT::BATTLE_RESULT_NONE);
  const int frames = host_->FramesUntil([&] { return !hero->IsDead(); }, 60 * 10);
  ASSERT_GT(frames, 0) << "the hero rises again";
  EXPECT_EQ(hero->rebornTime, 1);
  EXPECT_EQ(controller().battleResut, BATTLE_RESULT::BATTLE_RESULT_NONE);
  // The revival is spent, so this death ends the battle in the very next step, with the summon
  // still standing.
  Kill(*hero);
  host_->Frame();
  EXPECT_EQ(controller().battleResut, BATTLE_RESULT::BATTLE_RESULT_FALSE);
  EXPECT_FALSE(summon->IsDead());
}

TEST_F(QxStageWaveTest, AnEnteringEnemyIsReadyAtAPointOfItsRegionWithItsFirstTargetAndRangedOnesWalkIn) {
  const auto hero = Hero(1);
  const auto melee = Enemy(21);
  const auto ranged = Enemy(22, ATTACK_TYPE::ATTACK_TYPE_FAR);
  const auto healer = Enemy(23, ATTACK_TYPE::ATTACK_TYPE_HEAL);
  const auto lowRanged = Enemy(24, ATTACK_TYPE::ATTACK_TYPE_FAR);
  auto left = std::make_shared<QxAppearRegion>();
  left->region = Rect(-60, 100, 40, 200);
  auto below = std::make_shared<QxAppearRegion>();
  below->region = Rect(500, -80, 100, 30);
  const auto wave = AddWave(1, 0, 0, {melee, ranged});
  wave->enemyInfoArray.push_back({healer, left});
  wave->enemyInfoArray.push_back({lowRanged, below});
  auto skill = std::make_shared<QxSkill>();
  skill->skillId = 7001;
  // The melee enemy is given a running cooldown and a wound before it enters, so the checks after
  // the frame can tell that entering restores hp and clears the cooldown.
  melee->AddSkill(skill);
  melee->skillInfoArray[0]->cooldownTimeLeft = 12;
  melee->ChangeHp(-60);
  host_->Frame();
  ASSERT_EQ(LiveIds(), (std::vector<int32_t>{21, 22, 23, 24}));
  EXPECT_FLOAT_EQ(melee->hp, melee->maxHp);
  EXPECT_LE(melee->skillInfoArray[0]->cooldownTimeLeft, 0);
  for (const auto& enemy : {melee, ranged}) {
    EXPECT_TRUE(region_->region.Contains(enemy->currentPos)) << enemy->charId;
    // Entry points are whole numbers, as drawn by the region, and have not moved yet in the step
    // of entry.
    EXPECT_EQ(enemy->currentPos.x, std::floor(enemy->currentPos.x));
  }
  EXPECT_TRUE(left->region.Contains(healer->currentPos));
  EXPECT_TRUE(below->region.Contains(lowRanged->currentPos));
  for (const auto& enemy : {melee, ranged, healer, lowRanged}) {
    SCOPED_TRACE(enemy->charId);
    EXPECT_FALSE(enemy->isHide);
    EXPECT_TRUE(InWorld(enemy));
    // The hero is the single target on the list, and it starts with the enemy's defaultAggro.
    ASSERT_EQ(enemy->aggroArray.size(), 1u);
    EXPECT_EQ(enemy->aggroArray[0].hero, hero);
    EXPECT_EQ(enemy->aggroArray[0].aggroValue, 7);
  }
  // Gives the destination if the present goal is a walk and nothing otherwise, so a missing goal
  // and a goal of another kind look the same to the caller.
  auto walkTarget = [](const QxEnemy& e) {
    const auto* goal = dynamic_cast<const QxCharGoalMoveTo*>(e.currentGoal.get());
    return goal ? std::optional<Vector2>(goal->targetPos) : std::nullopt;
  };
  // Melee enemies get no walk-in, since they go for their target themselves.
  EXPECT_FALSE(walkTarget(*melee).has_value());
  // Two region widths toward the middle: left from the right edge, right from the left one.
  ASSERT_TRUE(walkTarget(*ranged).has_value());
  // Region_ is 60 wide, which makes 120 to the left at an unchanged height.
  EXPECT_EQ(*walkTarget(*ranged), Vector2(ranged->currentPos.x - 120, ranged->currentPos.y));
  ASSERT_TRUE(walkTarget(*healer).has_value());
  // The left region is 40 wide, which makes 80 to the right. The healer's type is not melee, so it
  // walks in like the ranged ones.
  EXPECT_EQ(*walkTarget(*healer), Vector2(healer->currentPos.x + 80, healer->currentPos.y));
  // Up from below the field, to a y below 150.
  ASSERT_TRUE(walkTarget(*lowRanged).has_value());
  EXPECT_EQ(walkTarget(*lowRanged)->x, lowRanged->currentPos.x);
  // The height is picked at random, so the test checks the range from 0 up to but not including
  // 150, while x must match exactly.
  EXPECT_GE(walkTarget(*lowRanged)->y, 0);
  EXPECT_LT(walkTarget(*lowRanged)->y, 150);
}

TEST_F(QxStageWaveTest, AnimationsAreReadyTwoWavesAheadAndAllGoWhenTheBattleEnds) {
  Hero(1);
  std::vector<std::shared_ptr<QxEnemy>> enemies;
  // Each enemy gets a wave of its own, with ids 21, 31, 41 and 51. All are in group 1, so the
  // waves enter one per step and the preparation can be followed frame by frame.
  for (int w = 0; w < 4; ++w) {
    enemies.push_back(Enemy(21 + 10 * w));
    AddWave(1, 0, 0, {enemies.back()});
  }
  auto prepared = [&] {
    std::vector<bool> has;
    for (const auto& enemy : enemies) has.push_back(enemy->flashGo != nullptr);
    return has;
  };
  // Before the first step the first two waves are prepared, so the opening wave and its successor
  // do not load in the middle of a battle.
  stage_->InitFirstTimeAnimations(controller().BattleFlashRoot());
  EXPECT_EQ(prepared(), (std::vector<bool>{true, true, false, false}));
  // The second wave's enemy is loaded under the battle root but hidden and inactive, so it is not
  // drawn before its turn.
  const auto& waiting = *enemies[1];
  EXPECT_TRUE(waiting.isHide);
  EXPECT_TRUE(waiting.isAnimationLoad);
  EXPECT_EQ(waiting.flashGo->TopObject()->name(), "enemy_31");
  EXPECT_EQ(waiting.flashGo->TopObject()->transform()->parent(), controller().BattleFlashRoot());
  EXPECT_FALSE(waiting.flashGo->TopObject()->activeSelf());
  host_->Frame();  // wave 1 enters and wave 3 is prepared
  EXPECT_EQ(prepared(), (std::vector<bool>{true, true, true, false}));
  host_->Frame();
  EXPECT_EQ(prepared(), (std::vector<bool>{true, true, true, true}));
  EXPECT_FALSE(enemies[1]->isHide);
  // Releases the players of waves that have entered and of waves still waiting, and forgets the
  // root as well.
  stage_->CleanAllEnemyAnimations();
  EXPECT_EQ(prepared(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(stage_->battleFlashRoot, nullptr);
  for (const auto& enemy : enemies) EXPECT_TRUE(enemy->elementList.empty());
  // Without a root nothing is prepared.
  stage_->InitEnemyAnimationsByGroupIndex(3);
  EXPECT_EQ(enemies[3]->flashGo, nullptr);
}

// A dead enemy's clips are not destroyed in the step it leaves the field or the live list: its
// player stops, hides and keeps every instance until the battle's animations are released.
TEST_F(QxStageWaveTest, ADeadEnemyLeavesWithItsClipsKeptHiddenUntilTheBattlesAnimationsGo) {
  Hero(1);
  const auto dying = Enemy(21);
  AddWave(1, 0, 0, {dying, Enemy(22)});
  stage_->InitFirstTimeAnimations(controller().BattleFlashRoot());
  // Loading every clip up front fixes the number of instances, so a later change of the count can
  // only come from clips being released.
  dying->PrepareAllAnimations();
  ASSERT_TRUE(dying->flashGo);
  const QxActorFlashGo& player = *dying->flashGo;
  const size_t clips = player.cachedActionCount();
  ASSERT_GT(clips, 3u);
  host_->Frame();  // the wave enters
  ASSERT_TRUE(InWorld(dying));
  ASSERT_TRUE(player.TopObject()->activeInHierarchy());
  Kill(*dying);
  ASSERT_GT(host_->FramesUntil([&] { return !InWorld(dying); }, 60 * 10), 0);
  // The pointer comparison comes first and leaves the lambda on failure, because the reference to
  // the player may be used only while the enemy still owns that same player.
  auto expectKeptHidden = [&] {
    ASSERT_EQ(dying->flashGo.get(), &player);
    EXPECT_EQ(player.cachedActionCount(), clips);
    EXPECT_EQ(player.visibleAction(), nullptr);
    EXPECT_EQ(player.currentActionInstance(), nullptr);
    EXPECT_FALSE(player.TopObject()->activeSelf());
    EXPECT_TRUE(dying->elementList.empty());
  };
  expectKeptHidden();
  // Leaving the world and leaving the live list are two moments, so the state is checked after
  // both.
  ASSERT_GT(host_->FramesUntil([&] { return LiveIds() == std::vector<int32_t>{22}; }, 60 * 10), 0);
  expectKeptHidden();
  EXPECT_EQ(controller().totalKillEnemyNum, 1);
  host_->Frames(30);
  expectKeptHidden();
  // The release at the end of the battle still reaches an enemy that left the live list long ago,
  // because it goes through the waves, which keep their enemies.
  stage_->CleanAllEnemyAnimations();
  EXPECT_EQ(dying->flashGo, nullptr);
}

TEST_F(QxStageWaveTest, OnTheTutorialStageTheDeadLeaveAndAreNoLongerAimedAt) {
  // Set before the first frame, since the wave step reads it to leave the waves alone.
  controller().isTutorialStage = true;
  const auto hero = Hero(1);
  const auto first = host_->AddEnemy(Enemy(21), {700, 200});
  const auto second = host_->AddEnemy(Enemy(22), {760, 200});
  AddWave(1, 0, 0, {Enemy(31)});  // the tutorial's script brings its enemies, not the waves
  Kill(*first);
  host_->Frame();
  // Still dying: the searches pass over it.
  ASSERT_EQ(LiveIds(), (std::vector<int32_t>{21, 22}));
  // The dying enemy at x 700 is nearer to the hero at 300 than the living one at 760. Two pairs of
  // attack type and job are tried, and both must skip the nearer one.
  for (auto [attackType, job] : {std::pair{ATTACK_TYPE::ATTACK_TYPE_FAR, JOB::JOB_GUNNER},
                                 std::pair{ATTACK_TYPE::ATTACK_TYPE_MELEE, JOB::JOB_DOG}}) {
    hero->attackType = attackType;
    hero->job = job;
    EXPECT_EQ(hero->IsAnyActorInWarningRange(&stage_->currentEnemyArray), second);
  }
  const int frames = host_->FramesUntil([&] { return stage_->currentEnemyArray.size() == 1; }, 60 * 10);
  ASSERT_GT(frames, 0);
  EXPECT_EQ(LiveIds(), (std::vector<int32_t>{22}));
  EXPECT_EQ(controller().totalKillEnemyNum, 1);
  // The waiting wave is in group 1 and would match at once on an ordinary stage. The index of -1
  // shows that the tutorial does not start it.
  EXPECT_EQ(stage_->currentEnemyGroupIndex, -1);
  Kill(*second);
  host_->Frames(60 * 3);
  EXPECT_TRUE(stage_->currentEnemyArray.empty());
  // With nobody left the search returns null, which callers have to expect.
  EXPECT_EQ(hero->IsAnyActorInWarningRange(&stage_->currentEnemyArray), nullptr);
  EXPECT_EQ(controller().battleResut, BATTLE_RESULT::BATTLE_RESULT_NONE);  // only the script ends it
}

}  // namespace
}  // namespace nv1::game
