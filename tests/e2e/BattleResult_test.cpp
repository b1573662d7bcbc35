// Whole battles as a player has them, in one process on the built package (the headless battle
// driver): start-up to the city, a player's progress, the stage started the way the street map
// starts it (MainController::SwitchToGameSceneAsync), the heroes fighting on their own strategies
// with nobody touching the field, the result modal closed by a scripted tap through the event
// system, back in the city, and the save on disk read back: a new player's victory and its won
// item, a weak team's defeat, street 1's boss falling in slow motion, a first clear that brings a
// new gang member, and an arena's result.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"
#include "src/startup/MainController.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxCharAction.h"
#include "src/data/QxStage.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/battle_ui/Nv1ArenaViewController.h"
#include "src/battle_ui/Nv1BattleFailedViewController.h"
#include "src/battle_ui/Nv1NewHeroJoinViewController.h"
#include "src/battle_ui/Nv1BattleWinViewController.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemGroup.h"
#include "support/BattleDriver.h"
#include "support/DemoProgress.h"
#include "support/SaveFile.h"

namespace nv1::game {
namespace {

using Json = nlohmann::ordered_json;
using testing::DemoTeam;

class BattleResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_.emplace(NV1_DEMO_PACKAGE);
    Input::InstallFrameHook();  // the scripted taps reach the event system through it
    ASSERT_TRUE(driver_->StartUp()) << driver_->lastError();
  }
  void TearDown() override { driver_.reset(); }
  void StepFrames(int n) { driver_->Frames(n); }

  // Progress of a player who has passed these stages.
  static void PassStages(std::initializer_list<int> stageIds) {
    for (int id : stageIds)
      QxDataManager::ShareDataManager()->GetStageById(id)->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_C;
  }

  // The saved document as the next start would read it.
  static Json SavedDocument() {
    std::string json, error;
    bool legacy = false;
    EXPECT_TRUE(nv1::testing::DecodeSaveFile(GameData::GetGameDataSavePath(), json, legacy, error)) << error;
    EXPECT_FALSE(legacy);
    return Json::parse(json);
  }

  // The team's state saved as the city leaves it, the stage started as the map starts it, then
  // frames until its first result modal is on screen, nobody touching the field; perFrame runs
  // after each frame. before_ holds the save the battle started from.
  GameViewController* PlayToResultModal(int stageId, DemoTeam team,
                                        const std::function<void(GameViewController&)>& perFrame = {}) {
    GameViewController* c = driver_->OpenStage(stageId, team, kSeed);
    EXPECT_NE(c, nullptr) << driver_->lastError();
    if (!c) return nullptr;
    EXPECT_TRUE(MainController::SaveGameData());
    before_ = SavedDocument();
    for (int i = 0; i < 60 * 600 && !c->resultTipsView; ++i) {
      StepFrames(1);
      if (perFrame) perFrame(*c);
    }
    EXPECT_NE(c->resultTipsView, nullptr) << "no result modal after ten minutes";
    return c;
  }

  // A tap at the middle of the screen through the scripted input and the event system; the
  // result modals close from a full-screen button.
  void TapScreenCentre() {
    const InputScript script = InputScript::Parse(
        R"([{"frame":1,"kind":"down","x":667,"y":375,"finger":1},{"frame":2,"kind":"up","x":667,"y":375,"finger":1}])",
        "battle result test");
    for (int frame = 1; frame <= 3; ++frame) {
      script.Deliver(frame);
      StepFrames(1);
    }
  }

  // Each result modal in turn: waits for its close button and taps; then frames until the city
  // is there. How many modals were closed, -1 when one could not be or the city never came.
  int CloseResultsAndReachCity(GameViewController* c) {
    Ref<GameViewController> battle(c);
    int closed = 0;
    closedModals_.clear();
    while (battle && battle->resultTipsView && closed < 4) {
      Ref<Nv1BattleModalViewController> modal = battle->resultTipsView;
      closedModals_.emplace_back(modal->TypeName());
      if (onModal_) onModal_(*modal);
      for (int i = 0; i < 60 * 6 && modal && !modal->screenButtonForTests()->IsInteractable(); ++i) StepFrames(1);
      if (!modal || !modal->screenButtonForTests()->IsInteractable()) return -1;
      TapScreenCentre();
      if (modal) return -1;  // the tap did not reach it
      ++closed;
    }
    for (int i = 0; i < 120 && SceneManager::GetActiveScene().name() != "MainScene"; ++i) StepFrames(1);
    const bool inCity = SceneManager::GetActiveScene().name() == "MainScene";
    return inCity && !GameViewController::ShareGameViewController() ? closed : -1;
  }
  // No error from start-up to the city.
  void ExpectNoErrors() {
    const auto& errors = driver_->log().Errors();
    EXPECT_TRUE(errors.empty()) << errors.front();
  }

  // A first clear of the stage at the total rank, in the save after the one before the battle:
  // its money and CP (no title worn), its best result, one record of its team. The record.
  static Json ExpectFirstClearSaved(const Json& before, const Json& saved, int stageId, int totalLevel,
                                    const char* team) {
    const std::shared_ptr<QxStage> stage = QxDataManager::ShareDataManager()->GetStageById(stageId);
    const float factor = 1 - 0.1f * static_cast<float>(totalLevel);
    const std::string id = std::to_string(stageId);
    EXPECT_EQ(saved["money"].get<int>(), before["money"].get<int>() + static_cast<int>(factor * stage->moneyReward));
    EXPECT_EQ(saved["cp"].get<int>(), before["cp"].get<int>() + static_cast<int>(factor * stage->cpReward));
    EXPECT_EQ(saved["pass_stage_result"][id].get<int>(), totalLevel);
    EXPECT_EQ(saved["battle_record"][id].size(), 1u);
    const Json record = saved["battle_record"][id].empty() ? Json::object() : saved["battle_record"][id][0];
    EXPECT_EQ(record["total_level"], totalLevel);
    EXPECT_EQ(record["battlHero"], Json::parse(team));
    return record;
  }
  static bool GroupHolds(int groupId, int itemId) {
    const auto group = QxDataManager::ShareDataManager()->GetItemGroupById(groupId);
    if (!group) return false;
    for (const auto& entry : group->itemRateInfoArray)
      if (entry.item && entry.item->itemId == itemId) return true;
    return false;
  }

  static constexpr uint64_t kSeed = 1;
  std::optional<testing::BattleDriver> driver_;
  Json before_;
  // The result modals CloseResultsAndReachCity closed, by type, in order; onModal_ looks at each
  // before its tap.
  std::vector<std::string> closedModals_;
  std::function<void(Nv1BattleModalViewController&)> onModal_;
  static std::string TextOf(Component& modal, const char* name) {
    std::vector<SceneObject*> stack{modal.sceneObject()};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (o->name() == name) return o->GetComponent<Text>() ? o->GetComponent<Text>()->text() : "";
      for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->GetChild(i));
    }
    return "?";
  }
};

// A new player's two heroes win stage 102 on their own; the victory modal closes to the city and
// the save holds the money and CP for the rank, the best result, the record and the won item.
TEST_F(BattleResultTest, AVictoryIsRewardedSavedAndClosedBackToTheCity) {
  PassStages({101});
  GameViewController* c = PlayToResultModal(102, DemoTeam::Weak);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->battleResut, BATTLE_RESULT::BATTLE_RESULT_WIN);
  ASSERT_NE(dynamic_cast<Nv1BattleWinViewController*>(c->resultTipsView), nullptr);
  const int total = static_cast<int>(c->GetTotalLevel());
  const float time = c->totalCostTime;
  const int hurtLevel = static_cast<int>(c->GetCostHpLevel()), timeLevel = static_cast<int>(c->GetCostTimeLevel());
  const std::shared_ptr<QxStage> stage = QxDataManager::ShareDataManager()->GetStageById(102);
  ASSERT_EQ(CloseResultsAndReachCity(c), 2);
  EXPECT_EQ(closedModals_, (std::vector<std::string>{"Nv1BattleWinViewController", "Nv1BattleTrophyViewController"}))
      << "the victory, then the won item";
  ExpectNoErrors();

  const Json saved = SavedDocument();
  EXPECT_EQ(saved["money"].get<int>(), MainController::GameData()->money());
  const Json record = ExpectFirstClearSaved(before_, saved, 102, total, "[1,3]");
  EXPECT_EQ(record["time_level"], timeLevel);
  EXPECT_EQ(record["hurt_level"], hurtLevel);
  EXPECT_NEAR(record.value("time", 0.0), time, 1e-3);
  ASSERT_TRUE(before_["item"].empty());
  ASSERT_EQ(saved["item"].size(), 1u) << saved["item"].dump();
  ASSERT_LT(static_cast<size_t>(total), stage->equipmentRewardIdArray.size());
  const int groupId = stage->equipmentRewardIdArray[static_cast<size_t>(total)];
  EXPECT_TRUE(GroupHolds(groupId, saved["item"]["0"]["itemId"].get<int>())) << saved["item"].dump();
}

// A new player's two heroes sent to the first stage of street 4 (the streets before it passed)
// fall; the defeat modal closes to the city and the save is as it was.
TEST_F(BattleResultTest, AWeakTeamsDefeatClosesBackToTheCityAndWritesNothing) {
  PassStages({101, 102, 103, 104, 201, 202, 203, 204, 301, 302, 303, 304});
  GameViewController* c = PlayToResultModal(401, DemoTeam::Weak);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->battleResut, BATTLE_RESULT::BATTLE_RESULT_FALSE);
  ASSERT_NE(dynamic_cast<Nv1BattleFailedViewController*>(c->resultTipsView), nullptr);
  for (const auto& hero : c->battleHeroArray) EXPECT_TRUE(hero->IsDead()) << hero->charId;
  ASSERT_GE(CloseResultsAndReachCity(c), 1);
  ExpectNoErrors();

  const Json saved = SavedDocument();
  for (const char* key : {"money", "cp", "pass_stage_result", "battle_record", "item", "shop", "hero"})
    EXPECT_EQ(saved[key], before_[key]) << key;
}

// Street 1's boss against a strong team: the boss's death slows
// the battle to 0.3 and drops every other enemy at once, no wave comes after it, and the end of
// its fall is the victory; the first clear of the street's end stage opens street 2 in the save.
TEST_F(BattleResultTest, TheBossFallsInSlowMotionAndItsFallEndsTheBattle) {
  PassStages({101, 102, 103});

  int killedAt = -1, wonAt = -1, frame = 0;
  float timeAtKill = 0, timeAtWin = 0;
  int waveAtKill = 0;
  bool othersDownAtKill = false, bossDeadAtWin = false;
  GameViewController* c = PlayToResultModal(104, DemoTeam::Strong, [&](GameViewController& g) {
    ++frame;
    if (killedAt < 0 && g.bossBeKill) {
      killedAt = frame;
      timeAtKill = g.totalCostTime;
      waveAtKill = g.currentStage->currentEnemyGroupIndex;
      EXPECT_FLOAT_EQ(g.logicSpeedDelta, 0.3f);
      othersDownAtKill = true;
      for (const auto& enemy : g.LiveEnemyArray()) othersDownAtKill = othersDownAtKill && enemy->IsDead();
    }
    if (wonAt < 0 && g.battleResut != BATTLE_RESULT::BATTLE_RESULT_NONE) {
      wonAt = frame;
      timeAtWin = g.totalCostTime;
      for (const auto& enemy : g.LiveEnemyArray())
        if (enemy->charId == g.currentStage->bossId) bossDeadAtWin = enemy->IsDead();
    }
  });
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->battleResut, BATTLE_RESULT::BATTLE_RESULT_WIN);
  ASSERT_GT(killedAt, 0) << "the boss was never killed";
  EXPECT_TRUE(othersDownAtKill);
  ASSERT_GT(wonAt, killedAt) << "the victory waits for the boss's fall";
  EXPECT_TRUE(bossDeadAtWin);
  // Between the kill and the end of the fall the battle clock ran at 0.3 of the frames.
  EXPECT_NEAR(timeAtWin - timeAtKill, 0.3f * static_cast<float>(wonAt - killedAt) / 60, 0.3f / 60 + 1e-3f);
  EXPECT_EQ(c->currentStage->currentEnemyGroupIndex, waveAtKill) << "no wave after the kill";
  EXPECT_FLOAT_EQ(c->logicSpeedDelta, 1);
  const int total = static_cast<int>(c->GetTotalLevel());
  ASSERT_GE(CloseResultsAndReachCity(c), 1);
  ExpectNoErrors();

  const Json saved = SavedDocument();
  ExpectFirstClearSaved(before_, saved, 104, total, "[1,3,2,6,9]");  // roster order, the dog last
  EXPECT_EQ(saved["last_street_id"].get<int>(), 2);
}

// Stage 103's first clear: the victory, the won item and then Dex joining the gang, his stand
// animation playing in the modal; the save holds him joined and in the team.
TEST_F(BattleResultTest, AFirstClearOfStage103ShowsTheVictoryTheItemAndTheJoiningHero) {
  PassStages({101, 102});
  GameViewController* c = PlayToResultModal(103, DemoTeam::Weak);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->battleResut, BATTLE_RESULT::BATTLE_RESULT_WIN);
  ASSERT_FALSE(before_["hero"]["2"]["isJoin"].get<bool>());
  bool previewPlayed = false;
  std::string title;
  onModal_ = [&](Nv1BattleModalViewController& modal) {
    if (auto* join = dynamic_cast<Nv1NewHeroJoinViewController*>(&modal)) {
      title = TextOf(*join, "Title");
      QxActorFlashGo* preview = join->HeroPreviewForTests();
      previewPlayed = preview && preview->TopObject() && preview->TopObject()->activeInHierarchy();
    }
  };
  ASSERT_EQ(CloseResultsAndReachCity(c), 3);
  EXPECT_EQ(closedModals_, (std::vector<std::string>{"Nv1BattleWinViewController", "Nv1BattleTrophyViewController",
                                                     "Nv1NewHeroJoinViewController"}));
  EXPECT_EQ(title, "New gang member!");
  EXPECT_TRUE(previewPlayed) << "the joining hero stands in the modal";
  ExpectNoErrors();
  const Json saved = SavedDocument();
  EXPECT_TRUE(saved["hero"]["2"]["isJoin"].get<bool>());
  EXPECT_TRUE(saved["hero"]["2"]["isInBattle"].get<bool>()) << "no price and a free place";
  EXPECT_EQ(saved["item"].size(), before_["item"].size() + 1);
}

// A weak team in the Dockside Ring: the arena result shows the kills and the progress through
// the waves; the stored best kill count only ever rises.
TEST_F(BattleResultTest, AnArenaShowsItsKillsAndProgressAndKeepsTheBestKillCount) {
  PassStages({101, 102, 103, 104});
  const std::shared_ptr<QxStage> arena = QxDataManager::ShareDataManager()->GetStageById(205);
  arena->bestResult = static_cast<BATTLE_RESULT_LEVEL>(3);
  GameViewController* c = PlayToResultModal(205, DemoTeam::Weak);
  ASSERT_NE(c, nullptr);
  const int kills = c->totalKillEnemyNum;
  const int total = c->currentStage->GetTotalEnemyNum();
  ASSERT_GT(total, 0);
  auto* shown = dynamic_cast<Nv1ArenaViewController*>(c->resultTipsView);
  ASSERT_NE(shown, nullptr) << "the arena's own result comes first";
  EXPECT_EQ(TextOf(*shown, "KillValue"), std::to_string(kills));
  EXPECT_EQ(TextOf(*shown, "ProgressValue"), std::to_string(kills * 100 / total) + "%");
  ASSERT_GE(CloseResultsAndReachCity(c), 1);
  ExpectNoErrors();
  EXPECT_EQ(SavedDocument()["pass_stage_result"]["205"].get<int>(), std::max(3, kills));
}

}  // namespace
}  // namespace nv1::game
