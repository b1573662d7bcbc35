// The end of a battle on the demo package's tables and templates, with a headless battle
// controller, the battle's heads-up display for the modals and a player state saved to a
// temporary data folder: ranks and rewards, the victory's order of writes, the arena, the
// delays in real time, the modal queue and the way back to the city with its faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/PointerEventData.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "engine/render/SpriteRenderer.h"
#include "src/startup/MainController.h"
#include "src/startup/Nv1StartupKeys.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxElementObject.h"
#include "src/data/QxStage.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/battle_ui/Nv1BattleWinViewController.h"
#include "src/battle_ui/Nv1ArenaViewController.h"
#include "src/battle_ui/Nv1BattleFailedViewController.h"
#include "src/ui/Nv1BattleTrophyViewController.h"
#include "src/battle/QxCharAction.h"
#include "src/data/BattleRecord.h"
#include "src/data/GameData.h"
#include "src/data/Nv1ReadyViewRequest.h"
#include "src/data/QxAchievement.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxHero.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemInfo.h"
#include "src/online/Nv1LocalGameServicePlatform.h"
#include "src/online/QxSNSGameCenter.h"
#include "support/BattleHost.h"
#include "support/DemoPackageFixture.h"
#include "support/PackageTables.h"
#include "support/TempDirectory.h"
#include "BattleSceneFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/RecordingAudioMixer.h"
#include "src/battle/QxSelectPoint.h"
#include "src/battle_ui/Nv1BattleLoadingViewController.h"

namespace nv1::game {
namespace {

class GameViewControllerResultsTest : public nv1::testing::DemoPackageFixture {
 protected:
  void SetUp() override {
    DemoPackageFixture::SetUp();
    ASSERT_TRUE(service_->IsInitialized());
    Application::SetPersistentDataPath(data_.path().string());
    ASSERT_TRUE(Nv1StartupKeys::InstallFromSettings());  // the table and save keys, as start-up
    testing::ReadTablesFromDefaultPackage();
    QxDataManager::ResetShareDataManager();
    QxDataManager::ShareDataManager()->InitAllData();
    QxSNSGameCenter::ResetForTests();
    MainController* controller = SceneObject::Create("MainController")->AddComponent<MainController>();
    controller->SetEnabled(false);
    MainController::controller = controller;
    controller->gameData = std::make_shared<GameData>();
    state_ = controller->gameData;
    SceneManager::RegisterScene("MainScene", [](Scene&) { SceneObject::Create("City"); });
    Object::DontDestroyOnLoad(controller->sceneObject());
    NewBattle(102);
  }
  void TearDown() override {
    host_.reset();
    MainController::ResetForTests();
    QxSNSGameCenter::ResetForTests();
    QxDataManager::ResetShareDataManager();
    Application::SetPersistentDataPath("");
    DemoPackageFixture::TearDown();
  }
  GameViewController& gvc() { return host_->controller(); }
  // A fresh battle controller with its display, fighting a copy of the repository's stage with
  // the player's team, as the battle screen sets it up.
  QxStage& NewBattle(int stageId) {
    host_.reset();
    if (hud_) Object::DestroyImmediate(hud_->sceneObject());
    host_ = std::make_unique<testing::BattleHost>(wallClock());
    auto hudPrefab = QxUtility::QxLoadUiPrefab(Nv1BattleHudController::PrefabName);
    EXPECT_NE(hudPrefab, nullptr);
    hud_ = QxUtility::QxInstantiateUiPrefab(hudPrefab.get(), nullptr)->GetComponent<Nv1BattleHudController>();
    gvc().battleHudController = hud_;
    gvc().gameState = GameViewController::GAME_STATE::GAME_STATE_NORMAL;
    shared_ = QxDataManager::ShareDataManager()->GetStageById(stageId);
    gvc().stageId = stageId;
    gvc().currentStage = shared_->Clone();
    gvc().battleHeroArray = state_->GetBattleHeroArray();
    return *gvc().currentStage;
  }
  // Time and damage that give these ranks on the stage copy.
  void RankAs(int timeLevel, int hurtLevel) {
    const QxStage& s = *gvc().currentStage;
    gvc().totalCostTime = timeLevel == 0 ? 1 : static_cast<float>(s.timeLevelSValue + s.timePerLevel * (timeLevel - 1));
    gvc().totalCostHp = hurtLevel == 0 ? 0 : s.hurtLevelSValue + s.hurtPerLevel * (hurtLevel - 1);
  }
  Nv1BattleModalViewController* Shown() { return gvc().resultTipsView; }
  // A tap on the modal's close button while the button still exists.
  static void Tap(const Ref<Nv1BattleModalViewController>& modal) {
    PointerEventData data;
    if (modal && modal->screenButtonForTests()) modal->screenButtonForTests()->OnPointerClick(data);
  }
  static std::string TextOf(Component* modal, const char* name) {
    std::vector<SceneObject*> stack{modal->sceneObject()};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (o->name() == name) return o->GetComponent<Text>()->text();
      for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->GetChild(i));
    }
    return "?";
  }
  // Both heroes of the team and the enemies on the field, as the battle screen puts them there.
  void EnterTeamAnd(std::initializer_list<int> enemyIds) {
    const auto team = gvc().battleHeroArray;
    gvc().battleHeroArray.clear();
    float x = 300;
    for (const auto& hero : team) host_->AddHero(hero, {x += 80, 220});
    x = 700;
    for (int id : enemyIds) enemies_.push_back(host_->AddEnemy(QxDataManager::ShareDataManager()->GetEnemyById(id), {x += 90, 220}));
  }
  static bool InWinPose(const QxChar& c) { return c.action && c.action->actionType == STANDARD_ACTION::ACTION_WIN; }
  bool InCity() { return SceneManager::GetActiveScene().name() == "MainScene"; }
  // Frames until done() holds, at most max; the frames taken or -1.
  int FramesUntil(const std::function<bool()>& done, int max) { return host_->FramesUntil(done, max); }
  void FillWarehouse() {
    const auto item = QxDataManager::ShareDataManager()->GetItemById(311101);
    while (state_->AutoInsertToItemList(std::make_shared<QxItemInfo>(item, true)) >= 0) {
    }
  }
  static std::vector<std::shared_ptr<BattleRecord>> Records(const GameData& state, int stageId) {
    const auto* list = state.battleRecordDic.Find(stageId);
    return list ? *list : std::vector<std::shared_ptr<BattleRecord>>{};
  }
  // The player state as the next start reads it from the data folder.
  std::shared_ptr<GameData> SavedState() { return GameData::LoadGameData(); }

  nv1::testing::TempDirectory data_;
  std::shared_ptr<GameData> state_;
  std::shared_ptr<QxStage> shared_;
  std::unique_ptr<testing::BattleHost> host_;
  Nv1BattleHudController* hud_ = nullptr;
  std::vector<std::shared_ptr<QxEnemy>> enemies_;
};

TEST_F(GameViewControllerResultsTest, RanksFallStrictlyBelowEachThresholdAndTheTotalIsTheRoundedMean) {
  QxStage& stage = *gvc().currentStage;
  stage.timeLevelSValue = 60;
  stage.timePerLevel = 30;
  stage.hurtLevelSValue = 100;
  stage.hurtPerLevel = 50;
  struct Case {
    float time;
    int hurt;
    int timeLevel, hurtLevel, total;
  };
  for (const Case& c : {Case{59.9f, 0, 0, 0, 0}, Case{60, 99, 1, 0, 1}, Case{119.9f, 100, 2, 1, 2}, Case{120, 149, 3, 1, 2},
                        Case{500, 150, 3, 2, 3}, Case{89.9f, 200, 1, 3, 2}, Case{30, 250, 0, 3, 2}, Case{150, 9999, 3, 3, 3}}) {
    gvc().totalCostTime = c.time;
    gvc().totalCostHp = c.hurt;
    EXPECT_EQ(static_cast<int>(gvc().GetCostTimeLevel()), c.timeLevel) << c.time;
    EXPECT_EQ(static_cast<int>(gvc().GetCostHpLevel()), c.hurtLevel) << c.hurt;
    EXPECT_EQ(static_cast<int>(gvc().GetTotalLevel()), c.total) << c.time << " / " << c.hurt;
  }
}

TEST_F(GameViewControllerResultsTest, RewardsFollowTheRankTheReplayPercentAndTheWornTitleAndAreSavedOnce) {
  struct Case {
    const char* name;
    bool replay;
    int thresholdsReached;  // of the six replay thresholds
    float titleAddMoney;
    int money, cp;
  };
  const Case cases[] = {
      {"first clear at rank 2", false, 0, 0, 800, 40},
      {"replay at no reward", true, 6, 0, 1, 1},
      {"replay at 5/6", true, 1, 0, 666, 33},
      {"replay three steps down", true, 3, 0, 399, 19},
      {"first clear with +10% money", false, 0, 10, 880, 40},
  };
  for (const Case& c : cases) {
    QxStage& stage = NewBattle(102);
    shared_->bestResult = c.replay ? BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A : BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE;
    stage.moneyReward = 1000;
    stage.cpReward = 50;
    const int strongest = GameData::GetMaxHeroCostCPWithoutSkill(gvc().battleHeroArray);
    stage.rewardStep = 1;
    stage.rewardOrigin = strongest - c.thresholdsReached;
    auto title = std::make_shared<QxAchievement>();
    title->addMoney = c.titleAddMoney;
    state_->currentAchievement = c.titleAddMoney > 0 ? title : nullptr;
    RankAs(2, 2);
    const int money = state_->money(), cp = state_->cp();
    gvc().ShowBattleWinView();
    gvc().ShowBattleWinView();  // a second call grants nothing
    EXPECT_EQ(state_->money() - money, c.money) << c.name;
    EXPECT_EQ(state_->cp() - cp, c.cp) << c.name;
    ASSERT_NE(Shown(), nullptr) << c.name;
    EXPECT_EQ(TextOf(Shown(), "MoneyValue"), Nv1BattleWinViewController::FormatRewardValue(c.money)) << c.name;
    const std::shared_ptr<GameData> saved = SavedState();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->money(), state_->money()) << c.name;
    EXPECT_EQ(saved->cp(), state_->cp()) << c.name;
  }
}

TEST_F(GameViewControllerResultsTest, AVictoryWritesTheRecordTheBestRankAndTheItemAndLeavesTheStageCopyAlone) {
  QxStage& stage = NewBattle(102);
  shared_->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S;
  RankAs(1, 1);
  gvc().ShowBattleWinView();
  EXPECT_EQ(shared_->bestResult, BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S);  // only ever improves
  EXPECT_EQ(stage.bestResult, BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE);
  EXPECT_TRUE(state_->isFirstWin);
  ASSERT_EQ(Records(*state_, 102).size(), 1u);
  const BattleRecord& record = *Records(*state_, 102).front();
  EXPECT_EQ(record.totalLevel, 1);
  EXPECT_EQ(record.timeLevel, 1);
  EXPECT_EQ(record.hurtLevel, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(record.time), gvc().totalCostTime);
  EXPECT_EQ(record.battleHeroIdArray, (std::vector<int32_t>{1, 3}));
  EXPECT_GE(state_->GetEmptyIndex(), 1);  // the group of rank A gave an item
  EXPECT_NE(state_->itemList[0], nullptr);

  NewBattle(103);
  shared_->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_B;
  RankAs(0, 1);
  gvc().ShowBattleWinView();
  EXPECT_EQ(shared_->bestResult, BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A);
  const std::shared_ptr<GameData> saved = SavedState();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(Records(*saved, 103).size(), 1u);
}

TEST_F(GameViewControllerResultsTest, AFullWarehouseGivesNoItemInAnyKindOfBattle) {
  NewBattle(102);
  gvc().isTutorialStage = true;
  ASSERT_NE(gvc().GetRewardItem(), nullptr);
  EXPECT_EQ(gvc().GetRewardItem()->itemId, 311101);
  FillWarehouse();
  EXPECT_EQ(gvc().GetRewardItem(), nullptr);
  gvc().isTutorialStage = false;
  RankAs(0, 0);
  EXPECT_EQ(gvc().GetRewardItem(), nullptr);
  NewBattle(205);
  gvc().totalKillEnemyNum = 30;
  EXPECT_EQ(gvc().GetRewardItem(), nullptr);
  const auto before = state_->itemList;
  gvc().ShowBattleFalseView();
  EXPECT_EQ(state_->itemList, before);
}

TEST_F(GameViewControllerResultsTest, TheNewStreetNoticeComesOnlyWithTheFirstClearOfAnEndStageBeforeAnotherStreet) {
  struct Case {
    int stageId;
    bool replay;
    bool notice;
  };
  for (const Case& c : {Case{104, false, true}, Case{104, true, false}, Case{102, false, false}, Case{804, false, false}}) {
    state_ = std::make_shared<GameData>();
    MainController::controller->gameData = state_;
    NewBattle(c.stageId);
    shared_->bestResult = c.replay ? BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_C : BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE;
    gvc().ShowBattleWinView();
    std::shared_ptr<Nv1ReadyViewRequest> request;
    EXPECT_EQ(state_->TryPeekReadyView(request), c.notice) << c.stageId;
    if (c.notice) {
      ASSERT_NE(request->message, nullptr);
      EXPECT_EQ(request->message->title, "");
      EXPECT_EQ(request->message->message, QxGameLocaleString::GetLocaleString("STR_NEW_STREET"));
      EXPECT_EQ(state_->lastStreetId, 2);
    } else {
      EXPECT_EQ(state_->lastStreetId, 1) << c.stageId;
    }
  }
}

TEST_F(GameViewControllerResultsTest, AJoiningHeroFightsNextOnlyWithoutAPriceAndWithAFreePlace) {
  NewBattle(103);
  gvc().ShowBattleWinView();
  EXPECT_TRUE(state_->GetHeroById(2)->isJoin);
  EXPECT_TRUE(state_->GetHeroById(2)->isInBattle);  // two heroes fought: a place was free

  NewBattle(203);
  gvc().ShowBattleWinView();
  EXPECT_TRUE(state_->GetHeroById(4)->isJoin);
  EXPECT_FALSE(state_->GetHeroById(4)->isInBattle);  // a join price of 800

  state_->GetHeroById(2)->isInBattle = false;
  state_->GetHeroById(4)->isJoin = false;
  state_->GetHeroById(4)->joinPrice = 0;
  state_->GetHeroById(2)->isInBattle = true;
  auto extra = state_->GetHeroById(5);
  extra->isJoin = extra->isInBattle = true;  // the team of three is full
  NewBattle(203);
  gvc().ShowBattleWinView();
  EXPECT_TRUE(state_->GetHeroById(4)->isJoin);
  EXPECT_FALSE(state_->GetHeroById(4)->isInBattle);
}

TEST_F(GameViewControllerResultsTest, AnArenaLostAtSevenOfTwentyShowsThirtyFivePercentAndKeepsTheBestKillCount) {
  QxStage& stage = NewBattle(205);
  // Twenty enemies over the waves.
  ASSERT_FALSE(stage.totalEnemyGroup.empty());
  std::vector<std::shared_ptr<QxEnemyGroup>> waves;
  for (int i = 0; i < 4; ++i) {
    auto wave = std::make_shared<QxEnemyGroup>(*stage.totalEnemyGroup.front());
    wave->enemyInfoArray.resize(5, wave->enemyInfoArray.front());
    waves.push_back(wave);
  }
  stage.totalEnemyGroup = waves;
  ASSERT_EQ(stage.GetTotalEnemyNum(), 20);
  shared_->bestResult = static_cast<BATTLE_RESULT_LEVEL>(9);
  gvc().totalKillEnemyNum = 7;
  gvc().battleResut = BATTLE_RESULT::BATTLE_RESULT_FALSE;
  const int money = state_->money();
  gvc().ShowBattleFalseView();
  EXPECT_EQ(gvc().GetArenaProgressPercent(), 35);
  auto* arena = dynamic_cast<Nv1ArenaViewController*>(Shown());
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(TextOf(arena, "KillValue"), "7");
  EXPECT_EQ(TextOf(arena, "ProgressValue"), "35%");
  // Five kills earn an item of the arena's table: its card comes after the arena's own.
  ASSERT_EQ(gvc().viewToShowQueue.size(), 1u);
  EXPECT_NE(dynamic_cast<Nv1BattleTrophyViewController*>(gvc().viewToShowQueue.front().get()), nullptr);
  EXPECT_EQ(static_cast<int>(shared_->bestResult), 9);  // 7 does not beat 9
  EXPECT_FALSE(state_->isFirstWin);
  EXPECT_EQ(state_->money(), money);
  EXPECT_TRUE(Records(*state_, 205).empty());
  ASSERT_EQ(QxSNSGameCenter::taskQueue().size(), 1u);
  const auto& score = std::get<QxSNSLeaderboardInfo>(QxSNSGameCenter::taskQueue().front());
  EXPECT_EQ(score.score, 7);
  EXPECT_EQ(score.lbTitleId, "com.qxgames.nv.arena");

  NewBattle(205);
  gvc().totalKillEnemyNum = 12;
  gvc().ShowBattleWinView();
  EXPECT_EQ(static_cast<int>(shared_->bestResult), 12);
  EXPECT_TRUE(state_->isFirstWin);
}

TEST_F(GameViewControllerResultsTest, AnArenaKillCountReachesTheLocalGameServiceOnceAndANewBestReplacesIt) {
  auto service = std::make_shared<Nv1LocalGameServicePlatform>(data_.path().string(), LocalGameServiceOptions{});
  QxSNSGameCenter::SetPlatform(service);
  // The service's answers come through the main-thread queue; draining it stands for the frames
  // (which would also run the result modals on to the city).
  const auto answer = [] {
    for (int i = 0; i < 4; ++i) MainThreadDispatcher::Drain();
  };
  QxSNSGameCenter::Login();
  answer();
  ASSERT_TRUE(QxSNSGameCenter::IsLogin());

  NewBattle(205);
  gvc().totalKillEnemyNum = 7;
  gvc().battleResut = BATTLE_RESULT::BATTLE_RESULT_FALSE;
  gvc().ShowBattleFalseView();
  answer();
  auto reports = service->service().Reports();
  ASSERT_EQ(reports.size(), 1u) << "the kill count is reported once";
  EXPECT_EQ(reports[0].id, "com.qxgames.nv.arena");
  EXPECT_EQ(reports[0].value, 7);

  NewBattle(205);
  gvc().totalKillEnemyNum = 12;
  gvc().ShowBattleWinView();
  answer();
  reports = service->service().Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].value, 12);
  const auto boards = service->service().Leaderboards();
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_EQ(boards[0].bestScore, 12) << "the new best stands on the leaderboard";
  EXPECT_TRUE(QxSNSGameCenterData::FromJson(
                  nv1::testing::ReadText(data_ / QxSNSGameCenterData::SaveFileName))
                  ->mLeaderboard.empty())
      << "nothing is left pending";
}

TEST_F(GameViewControllerResultsTest, TheBossFallsInSlowMotionAndTheVictoryComesFromItsFallThenTheModalAfterFiveSeconds) {
  NewBattle(104);
  EnterTeamAnd({113, 114});
  auto boss = enemies_[1];
  ASSERT_EQ(boss->charId, gvc().currentStage->bossId);
  boss->ChangeHp(-boss->maxHp);
  boss->SetAction_Down(nullptr);
  gvc().BossBeKilled();
  EXPECT_FLOAT_EQ(gvc().logicSpeedDelta, 0.3f);
  EXPECT_TRUE(gvc().bossBeKill);
  EXPECT_TRUE(enemies_[0]->IsDead());  // the others die at once
  EXPECT_EQ(gvc().battleResut, BATTLE_RESULT::BATTLE_RESULT_NONE);

  const int fall = FramesUntil([&] { return gvc().battleResut != BATTLE_RESULT::BATTLE_RESULT_NONE; }, 60 * 20);
  ASSERT_GT(fall, 0);
  EXPECT_EQ(gvc().battleResut, BATTLE_RESULT::BATTLE_RESULT_WIN);
  EXPECT_FLOAT_EQ(gvc().logicSpeedDelta, 1);
  const auto effect = std::find_if(gvc().world.objectArray.begin(), gvc().world.objectArray.end(), [](const auto& o) {
    auto element = std::dynamic_pointer_cast<QxElementObject>(o);
    return element && element->elementName == "mov_eff_48";
  });
  ASSERT_NE(effect, gvc().world.objectArray.end());
  EXPECT_FALSE(InWinPose(*gvc().battleHeroArray[0]));  // the effect's collision frame starts the poses
  EXPECT_GT(FramesUntil([&] { return InWinPose(*gvc().battleHeroArray[0]); }, 60), 0);
  EXPECT_TRUE(InWinPose(*gvc().battleHeroArray[1]));

  // Five seconds of real time from the victory, whatever the battle's pace, then the modal.
  const int wait = FramesUntil([&] { return Shown() != nullptr; }, 60 * 10);
  EXPECT_NEAR(wait, 60 * 5, 60 * 0.5 + 1);
  EXPECT_NE(dynamic_cast<Nv1BattleWinViewController*>(Shown()), nullptr);
  EXPECT_TRUE(shared_->IsStagePass());
}

TEST_F(GameViewControllerResultsTest, ADefeatShowsItsModalAfterThreeSecondsWritesNothingAndClosingReturnsToTheCity) {
  EnterTeamAnd({113});
  const int money = state_->money();
  Time::SetTimeScale(0.3f);  // real time: the pace of the battle does not lengthen the wait
  gvc().battleResut = BATTLE_RESULT::BATTLE_RESULT_FALSE;
  gvc().FinishBattle();
  const int wait = FramesUntil([&] { return Shown() != nullptr; }, 60 * 10);
  Time::SetTimeScale(1);
  EXPECT_NEAR(wait, 60 * 3, 2);
  auto* failed = dynamic_cast<Nv1BattleFailedViewController*>(Shown());
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(state_->money(), money);
  EXPECT_FALSE(state_->isFirstWin);
  EXPECT_FALSE(std::filesystem::exists(GameData::GetGameDataSavePath()));
  Tap(failed);  // before its panel has popped: ignored
  EXPECT_EQ(Shown(), failed);
  FramesUntil([&] { return failed->screenButtonForTests()->IsInteractable(); }, 120);
  Tap(failed);
  Tap(failed);
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(gvc().gameState, GameViewController::GAME_STATE::GAME_STATE_LODING);
  EXPECT_GT(FramesUntil([&] { return InCity(); }, 30), 0);
  EXPECT_TRUE(MainController::ConsumeMainMenuIsToNormalState());
}

TEST_F(GameViewControllerResultsTest, TheVictoryIsGrantedOnceWhateverIsTappedAndTheLastCloseReturnsToTheCity) {
  EnterTeamAnd({113});
  RankAs(0, 0);
  gvc().battleResut = BATTLE_RESULT::BATTLE_RESULT_WIN;
  gvc().FinishBattle();
  FramesUntil([] { return false; }, 60);
  gvc().FinishBattle();  // decided twice: one delay, one grant
  ASSERT_GT(FramesUntil([&] { return Shown() != nullptr; }, 60 * 10), 0);
  const int money = state_->money();
  EXPECT_EQ(money, gvc().currentStage->moneyReward);
  Nv1BattleModalViewController* win = Shown();
  Tap(win);
  FramesUntil([] { return false; }, 60);
  EXPECT_EQ(Shown(), win);  // not before the total rank
  FramesUntil([&] { return win->screenButtonForTests()->IsInteractable(); }, 60 * 5);
  Tap(win);
  Tap(win);
  // The won item next, closed at once; the last close leaves.
  Ref<Nv1BattleModalViewController> trophy = Shown();
  ASSERT_NE(dynamic_cast<Nv1BattleTrophyViewController*>(trophy.get()), nullptr);
  EXPECT_EQ(gvc().gameState, GameViewController::GAME_STATE::GAME_STATE_NORMAL);
  Tap(trophy);
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(gvc().gameState, GameViewController::GAME_STATE::GAME_STATE_LODING);
  EXPECT_GT(FramesUntil([&] { return InCity(); }, 30), 0);
  EXPECT_EQ(state_->money(), money);
  const std::shared_ptr<GameData> saved = SavedState();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->money(), money);
  EXPECT_EQ(Records(*saved, 102).size(), 1u);
}

TEST_F(GameViewControllerResultsTest, ARefusedSceneSwitchAfterTheLastModalIsTriedAgain) {
  gvc().battleResut = BATTLE_RESULT::BATTLE_RESULT_FALSE;
  gvc().ShowBattleFalseView();
  Nv1BattleModalViewController* failed = Shown();
  ASSERT_NE(failed, nullptr);
  FramesUntil([&] { return failed->screenButtonForTests()->IsInteractable(); }, 120);
  ASSERT_TRUE(MainController::TryBeginSceneTransition("Elsewhere"));  // another switch is running
  Tap(failed);
  EXPECT_EQ(gvc().gameState, GameViewController::GAME_STATE::GAME_STATE_NORMAL);  // refused: the battle runs again
  FramesUntil([] { return false; }, 90);
  EXPECT_FALSE(InCity());
  MainController::isSceneTransitioning = false;
  EXPECT_GT(FramesUntil([&] { return InCity(); }, 120), 0);
}

// A scene switch that raises (here: the line it logs about the transition already running
// cannot be written) is logged, the battle runs again with its music, and since nothing on the
// screen could start the way back, it is tried again.
TEST_F(GameViewControllerResultsTest, ASwitchThatRaisesAfterTheLastModalIsLoggedTheBattleRunsAgainAndItIsTriedAgain) {
  gvc().battleResut = BATTLE_RESULT::BATTLE_RESULT_FALSE;
  gvc().ShowBattleFalseView();
  Nv1BattleModalViewController* failed = Shown();
  ASSERT_NE(failed, nullptr);
  FramesUntil([&] { return failed->screenButtonForTests()->IsInteractable(); }, 120);

  struct RaisingSink final : LogSink {
    bool armed = true;
    void Write(const LogRecord& record) override {
      if (armed && record.message.find("忽略重复场景切换请求") != std::string::npos) throw std::runtime_error("log device gone");
    }
  };
  auto sink = std::make_shared<RaisingSink>();
  LogCapture log;
  Log::AddSink(sink);
  ASSERT_TRUE(MainController::TryBeginSceneTransition("Elsewhere"));  // the switch will be refused, loudly
  Tap(failed);
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(gvc().gameState, GameViewController::GAME_STATE::GAME_STATE_NORMAL);
  ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u);
  EXPECT_EQ(log.Messages(LogLevel::Error).front(), "[GameViewController] 返回主城失败：log device gone");
  EXPECT_NE(gvc().battleResultDelayCancellation, nullptr) << "a retry is pending";
  sink->armed = false;
  MainController::isSceneTransitioning = false;
  EXPECT_GT(FramesUntil([&] { return InCity(); }, 120), 0);
  EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
  Log::RemoveSink(sink);
}

// The victory ribbon carries its word as the player reads it: English draws the ribbon's own, the
// others their language's picture (both Chinese scripts the one written alike in both).
TEST_F(GameViewControllerResultsTest, TheVictoryRibbonCarriesItsWordInThePlayersLanguage) {
  struct Case {
    Qx_Language_Type language;
    const char* folder;  // none: the ribbon's own word
  } const cases[] = {{Qx_Language_Type::English, nullptr},
                     {Qx_Language_Type::Arabic, "AR"},
                     {Qx_Language_Type::ChineseSimplified, "TC"},
                     {Qx_Language_Type::Japanese, "JA"}};
  for (const Case& c : cases) {
    NewBattle(102);
    Nv1LanguageSettings::ApplyResolvedLanguage(c.language, "test");
    LogCapture log;
    gvc().battleResut = BATTLE_RESULT::BATTLE_RESULT_WIN;
    gvc().FinishBattle();
    std::shared_ptr<QxElementObject> ribbon;
    for (const auto& o : gvc().world.objectArray)
      if (auto element = std::dynamic_pointer_cast<QxElementObject>(o); element && element->elementName == "mov_eff_48")
        ribbon = element;
    ASSERT_TRUE(ribbon && ribbon->flashGo) << c.folder;
    const Sprite* word = nullptr;
    for (SpriteRenderer* r : ribbon->flashGo->TopObject()->GetComponentsInChildren<SpriteRenderer>(true))
      if (r->sprite() && r->sprite()->name() == "win_text") word = r->sprite().get();
    ASSERT_NE(word, nullptr) << "the ribbon has its word";
    if (c.folder) {
      std::shared_ptr<Sprite> own;
      ASSERT_TRUE(QxUtility::QxTryLoadRes<Sprite>(
          std::string(QxUtility::UiImageAssetDirectory) + "/" + c.folder + "/win_text.png", own));
      EXPECT_EQ(word->texture(), own->texture()) << c.folder;
    }
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
  }
  Nv1LanguageSettings::ResetForTests();
}

TEST_F(GameViewControllerResultsTest, AFailureDuringTheResultDelayIsLoggedAndTheBattleFallsBackToTheCity) {
  LogCapture log;
  gvc().currentStage->moneyReward = -100;  // nv1-pack refuses it; a grant raises
  gvc().battleResut = BATTLE_RESULT::BATTLE_RESULT_WIN;
  gvc().FinishBattle();
  EXPECT_GT(FramesUntil([&] { return InCity(); }, 60 * 7), 0);
  const auto errors = log.Messages(LogLevel::Error);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front().rfind("[GameViewController] 战斗结果延迟流程异常：", 0), 0u) << errors.front();
}

TEST_F(GameViewControllerResultsTest, AModalThatCannotBeSetUpIsNeverShownAndTheBattleReturnsToTheCity) {
  LogCapture log;
  gvc().battleHudController = nullptr;  // no display, no modal root
  gvc().battleResut = BATTLE_RESULT::BATTLE_RESULT_FALSE;
  gvc().ShowBattleFalseView();
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"[GameViewController] 战斗 HUD modalRoot 未初始化。"}));
  EXPECT_GT(FramesUntil([&] { return InCity(); }, 30), 0);
}

// ---- Restart, in the battle scene as the game plays it ----

class GameViewControllerRestartTest : public testing::BattleSceneTest {
 protected:
  // Plays of the clip so far, and how many of them still sound.
  static std::pair<size_t, size_t> MusicPlays(const std::string& clip) {
    auto mixer = std::dynamic_pointer_cast<RecordingAudioMixer>(AudioMixer::Current());
    std::pair<size_t, size_t> plays{0, 0};
    if (!mixer) return plays;
    for (const AudioPlayRecord& r : mixer->Records()) {
      if (r.clip.find(clip) == std::string::npos) continue;
      ++plays.first;
      if (!r.ended && !r.paused) ++plays.second;
    }
    return plays;
  }
  // The animation players of everything the world holds, and of the waves the stage prepared.
  static std::vector<Ref<SceneObject>> PlayersOf(GameViewController& c) {
    std::vector<Ref<SceneObject>> players;
    for (const auto& o : c.world.objectArray)
      if (auto* actor = dynamic_cast<QxFlashActor*>(o.get()); actor && actor->flashGo) players.emplace_back(actor->flashGo->TopObject());
    for (const auto& wave : c.currentStage->totalEnemyGroup)
      for (const auto& entry : wave->enemyInfoArray)
        if (entry.enemy && entry.enemy->flashGo) players.emplace_back(entry.enemy->flashGo->TopObject());
    return players;
  }
  template <class Done>
  int FramesUntil(Done done, int max) {
    for (int i = 1; i <= max; ++i) {
      StepFrames(1);
      if (done()) return i;
    }
    return -1;
  }
};

// A restart once a defeat is decided, before its modal: the same stage copy from its start in
// the same scene, without a loading view, the team walking in again at full health, the pending
// defeat and the first try's animations gone, the music back. Restarting again does not grow
// the battle's objects.
TEST_F(GameViewControllerRestartTest, ARestartAfterADecidedDefeatFightsTheSameStageAgainFromItsStart) {
  StartUp();
  GameViewController* c = OpenStage(102);
  ASSERT_NE(c, nullptr);
  ASSERT_GT(FramesUntilRunning(c), 0);
  ASSERT_GT(FramesUntil([&] { return !c->LiveEnemyArray().empty(); }, 60 * 20), 0);
  StepFrames(60 * 3);
  const std::shared_ptr<QxStage> stage = c->currentStage;
  const std::vector<Ref<SceneObject>> firstPlayers = PlayersOf(*c);
  ASSERT_FALSE(firstPlayers.empty());
  c->ChangeSelectedHero(c->battleHeroArray.front());
  for (const auto& hero : c->battleHeroArray) hero->ChangeHp(-hero->maxHp);
  ASSERT_GT(FramesUntil([&] { return c->battleResut == BATTLE_RESULT::BATTLE_RESULT_FALSE; }, 5), 0);
  ASSERT_NE(c->battleResultDelayCancellation, nullptr);
  const size_t musicPlays = MusicPlays("bgm1").first;

  c->RestartGame();
  EXPECT_EQ(c->gameState, GameViewController::GAME_STATE::GAME_STATE_NORMAL);
  EXPECT_EQ(c->loadingViewController.get(), nullptr);
  EXPECT_EQ(c->battleResut, BATTLE_RESULT::BATTLE_RESULT_NONE);
  EXPECT_EQ(c->battleResultDelayCancellation, nullptr);
  EXPECT_EQ(c->totalCostTime, 0);
  EXPECT_EQ(c->totalCostHp, 0);
  EXPECT_EQ(c->totalKillEnemyNum, 0);
  EXPECT_EQ(c->currentStage, stage) << "the copy is reset, not copied again";
  EXPECT_TRUE(c->LiveEnemyArray().empty());
  EXPECT_EQ(c->selectedHero, nullptr);
  EXPECT_EQ(c->selectPoint->fromChar, nullptr);
  ASSERT_EQ(c->battleHeroArray.size(), 2u);
  EXPECT_EQ(c->world.objectArray.size(), 2u) << "only the team walking in";
  EXPECT_EQ(c->battleHeroArray[0]->currentPos, (Vector2{-50, 220}));
  for (const auto& hero : c->battleHeroArray) EXPECT_EQ(hero->hp, hero->maxHp);
  EXPECT_EQ(MusicPlays("bgm1"), std::make_pair(musicPlays + 1, size_t{1})) << "the music starts again, once";
  StepFrames(1);
  for (const Ref<SceneObject>& player : firstPlayers) EXPECT_FALSE(player) << "the first try's players are destroyed";
  const size_t restartedObjects = Descendants(c->BattleFlashRoot()->sceneObject());

  // The cancelled defeat never shows; the battle runs on.
  StepFrames(60 * 4);
  EXPECT_EQ(c->resultTipsView, nullptr);
  EXPECT_EQ(c->battleResut, BATTLE_RESULT::BATTLE_RESULT_NONE);
  EXPECT_GT(c->battleHeroArray[0]->currentPos.x, 0);
  EXPECT_NEAR(c->totalCostTime, 4 + 1 / 60.0, 1e-3);

  // A second restart, later in the fight, leaves exactly as many objects as the first.
  ASSERT_GT(FramesUntil([&] { return !c->LiveEnemyArray().empty(); }, 60 * 20), 0);
  StepFrames(60 * 3);
  c->RestartGame();
  StepFrames(1);
  EXPECT_EQ(Descendants(c->BattleFlashRoot()->sceneObject()), restartedObjects);
}

// The restart refuses a battle whose result was shown: its rewards stay granted once and its
// modals still lead back to the city; a restart while loading does nothing either.
TEST_F(GameViewControllerRestartTest, AShownVictoryCannotBeRestartedAndIsGrantedOnce) {
  StartUp();
  GameViewController* c = OpenStage(102);
  ASSERT_NE(c, nullptr);
  StepFrames(10);
  c->RestartGame();  // still loading
  EXPECT_NE(c->loadingViewController.get(), nullptr);
  ASSERT_GT(FramesUntilRunning(c), 0);
  const std::shared_ptr<GameData> state = MainController::GameData();
  const int money = state->money();
  c->battleResut = BATTLE_RESULT::BATTLE_RESULT_WIN;
  c->FinishBattle();
  ASSERT_GT(FramesUntil([&] { return c->resultTipsView != nullptr; }, 60 * 6), 0);
  const int granted = state->money() - money;
  EXPECT_GT(granted, 0);
  c->RestartGame();
  StepFrames(60 * 6);
  EXPECT_NE(c->resultTipsView, nullptr);
  EXPECT_EQ(c->battleResut, BATTLE_RESULT::BATTLE_RESULT_WIN);
  EXPECT_EQ(state->money() - money, granted);
  ASSERT_NE(state->battleRecordDic.Find(102), nullptr);
  EXPECT_EQ(state->battleRecordDic.Find(102)->size(), 1u);
}

}  // namespace
}  // namespace nv1::game
