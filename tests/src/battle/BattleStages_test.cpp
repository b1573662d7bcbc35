// The demo's stages played headless through the battle scene, from the street map's switch to
// the result, with the battle's invariants held after every frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/ui/PointerEventData.h"
#include "src/ui/Nv1BattleModalViewController.h"
#include "src/startup/MainController.h"
#include "src/data/QxDataManager.h"
#include "support/BattleDriver.h"
#include "support/BattleInvariants.h"

namespace nv1::game {
namespace {

using testing::BattleDriver;
using testing::BattleInvariants;
using testing::DemoTeam;

// Ten minutes of battle at most.
constexpr int kResultWithinFrames = 60 * 60 * 10;

class BattleStagesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(driver_.StartUp()) << driver_.lastError(); }

  // The stage's battle running, with the invariants checked after each later frame.
  GameViewController* Open(int stageId, DemoTeam team, uint64_t seed, bool isTutorial = false) {
    GameViewController* c = driver_.OpenStage(stageId, team, seed, isTutorial);
    if (!c) {
      ADD_FAILURE() << driver_.lastError();
      return nullptr;
    }
    driver_.afterFrame = [this, c] { invariants_.Check(*c); };
    return c;
  }
  void TearDown() override {
    driver_.afterFrame = nullptr;
    for (const auto& v : invariants_.violations()) ADD_FAILURE() << v;
    for (const auto& e : driver_.log().Errors()) ADD_FAILURE() << "logged: " << e;
  }

  BattleDriver driver_{NV1_DEMO_PACKAGE};
  BattleInvariants invariants_{kResultWithinFrames};
};

struct StageCase {
  int stageId;
  DemoTeam team;
  bool bot;
  BATTLE_RESULT expected;
};

std::string CaseName(const ::testing::TestParamInfo<StageCase>& info) {
  return "Stage" + std::to_string(info.param.stageId) + "_" + testing::DemoTeamName(info.param.team) +
         (info.param.bot ? "_bot" : "_idle");
}

class BattleStageTableTest : public BattleStagesTest, public ::testing::WithParamInterface<StageCase> {};

// The strong team with the bot wins the start stage of streets 1 to 3; the weak team loses
// Press Hall on street 8.
TEST_P(BattleStageTableTest, EndsWithTheExpectedResultWithinTheBound) {
  const StageCase& k = GetParam();
  GameViewController* c = Open(k.stageId, k.team, 40);
  ASSERT_NE(c, nullptr);
  const auto outcome = driver_.PlayToResult({.bot = k.bot, .maxFrames = kResultWithinFrames});
  ASSERT_TRUE(outcome.reachedResult) << "no result after " << outcome.frames << " frames";
  EXPECT_EQ(outcome.result, k.expected);
  if (k.bot) EXPECT_GT(driver_.skillPresses(), 0) << "the bot never found a skill ready";
  if (k.expected == BATTLE_RESULT::BATTLE_RESULT_WIN) {
    EXPECT_TRUE(c->LiveEnemyArray().empty());
    EXPECT_EQ(c->totalKillEnemyNum, c->currentStage->GetTotalEnemyNum());
  } else {
    for (const auto& hero : c->battleHeroArray) EXPECT_TRUE(hero->isCantBeAttack || hero->IsDead()) << hero->name;
  }
}

INSTANTIATE_TEST_SUITE_P(DemoStages, BattleStageTableTest,
                         ::testing::Values(StageCase{101, DemoTeam::Strong, true, BATTLE_RESULT::BATTLE_RESULT_WIN},
                                           StageCase{201, DemoTeam::Strong, true, BATTLE_RESULT::BATTLE_RESULT_WIN},
                                           StageCase{301, DemoTeam::Strong, true, BATTLE_RESULT::BATTLE_RESULT_WIN},
                                           StageCase{803, DemoTeam::Weak, false, BATTLE_RESULT::BATTLE_RESULT_FALSE}),
                         CaseName);

// The tutorial stage ends only by its script: its waves never come, and with nobody tapping
// its first tip away the script waits there while the bot's hero stands; no result comes.
TEST_F(BattleStagesTest, TheTutorialStageRunsNoWavesAndEndsOnlyByItsScript) {
  GameViewController* c = Open(101, DemoTeam::Weak, 41, /*isTutorial=*/true);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->isTutorialStage);
  const size_t commands = c->tutorialCommandArray.size();
  const auto outcome = driver_.PlayToResult({.bot = true, .maxFrames = 60 * 30});
  EXPECT_FALSE(outcome.reachedResult);
  EXPECT_EQ(c->currentStage->currentEnemyGroupIndex, -1) << "no wave came";
  EXPECT_TRUE(c->LiveEnemyArray().empty());
  EXPECT_EQ(c->tutorialCommandArray.size(), commands - 5) << "waiting at the first tip";
  ASSERT_EQ(c->battleHeroArray.size(), 1u);
  EXPECT_EQ(c->battleHeroArray[0]->charId, 1);
}

// The arena's result is its kill count: every enemy of its waves for the strong team, kept as
// the stage's best; its modal and the won item's card closed, the battle goes back to the city.
TEST_F(BattleStagesTest, TheArenaEndsWithItsKillCountKeptAsTheBest) {
  GameViewController* c = Open(205, DemoTeam::Strong, 42);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->currentStage->IsArena());
  const auto outcome = driver_.PlayToResult({.bot = true, .maxFrames = kResultWithinFrames});
  ASSERT_TRUE(outcome.reachedResult);
  const int kills = c->totalKillEnemyNum;
  EXPECT_GT(kills, 0);
  if (outcome.result == BATTLE_RESULT::BATTLE_RESULT_WIN) EXPECT_EQ(kills, c->currentStage->GetTotalEnemyNum());
  driver_.afterFrame = nullptr;
  Ref<GameViewController> battle(c);
  int modals = 0;
  const int back = driver_.FramesUntil(
      [&] {
        Nv1BattleModalViewController* modal = battle ? battle->resultTipsView : nullptr;
        if (modal && modal->screenButtonForTests()->IsInteractable()) {
          ++modals;
          PointerEventData tap;
          modal->screenButtonForTests()->OnPointerClick(tap);
        }
        return SceneManager::GetActiveScene().name() == MainController::MainSceneName;
      },
      60 * 10);
  EXPECT_GE(modals, 1) << "the arena's result is shown";
  ASSERT_GT(back, 0) << "the arena never went back to the city";
  EXPECT_EQ(static_cast<int>(QxDataManager::ShareDataManager()->GetStageById(205)->bestResult), kills);
}

}  // namespace
}  // namespace nv1::game
