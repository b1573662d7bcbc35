// The battle scene as the game plays it: start-up on the demo package to the city, then the
// pending-stage switch the street map uses, into the loading view, the running battle and the
// end of the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/EngineModules.h"
#include "engine/assets/PackageManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/RecordingAudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/DataDirectory.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "src/anim/Nv1FlashRenderTexturePresenter.h"
#include "src/app/QxUtility.h"
#include "src/startup/MainController.h"
#include "src/startup/Nv1GameModules.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxSkillInfo.h"
#include "engine/core/Random.h"
#include "src/battle/QxCharGoal.h"
#include "src/battle/QxSelectPoint.h"
#include "src/data/QxStage.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/battle_ui/Nv1BattleLoadingViewController.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "src/ui/Nv1SafeAreaService.h"
#include "BattleSceneFixture.h"
#include "support/EngineFixture.h"
#include "support/StartupStatics.h"
#include "support/GoldenImage.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

class GameViewControllerScreenTest : public testing::BattleSceneTest {
 protected:
  // The battle of a stage, running.
  GameViewController* RunningBattle(int stageId) {
    GameViewController* c = OpenStage(stageId);
    if (c) {
      EXPECT_GT(FramesUntilRunning(c), 0);
    }
    return c;
  }
  static bool IsMusicPlaying(const std::string& clip) {
    auto mixer = std::dynamic_pointer_cast<RecordingAudioMixer>(AudioMixer::Current());
    if (!mixer) return false;
    const auto& records = mixer->Records();
    return std::any_of(records.begin(), records.end(), [&](const AudioPlayRecord& r) {
      return r.clip.find(clip) != std::string::npos && !r.ended && !r.paused;
    });
  }

};

// The loading view stays up for 2 s of real time from the loading's start, whatever the frames:
// 120 frames of 1/60 s, 60 when real time runs twice as fast, and at once when building the
// battle took longer than that; then the view goes, the display comes and the battle runs.
TEST_F(GameViewControllerScreenTest, LoadingLastsTwoSecondsOfRealTime) {
  StartUp();
  GameViewController* c = OpenStage(102);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->gameState, GameViewController::GAME_STATE::GAME_STATE_LODING);
  ASSERT_NE(c->loadingViewController.get(), nullptr) << "the loading view is up from the start";
  const double start = Time::realtimeSinceStartupAsDouble();
  int shown = 0;
  while (c->loadingViewController && shown < 600) {
    StepFrames(1);
    ++shown;
  }
  // The view was drawn in 120 frames of 1/60 s (121 when the sum of the steps falls a hair short).
  EXPECT_GE(shown, 120);
  EXPECT_LE(shown, 121);
  EXPECT_GE(Time::realtimeSinceStartupAsDouble() - start, GameViewController::MIN_LOADING_TIME - 1e-9);
  // The loading scope is released on a later frame; then the display comes and the battle runs.
  EXPECT_LE(FramesUntilRunning(c, 3), 3);
  ASSERT_NE(c->battleHudController.get(), nullptr) << "the display is up";
  EXPECT_NE(c->HudCanvasTransform(), nullptr);
  EXPECT_EQ(c->loadingCancellation, nullptr);
}

TEST_F(GameViewControllerScreenTest, LoadingCountsRealTimeNotFrames) {
  StartUp();
  struct Case {
    double realPerFrame;
    int minFrames, maxFrames;
  } const cases[] = {{2.0 / 60, 60, 62}, {0.5 / 60, 240, 242}};
  for (const Case& k : cases) {
    double real = Time::realtimeSinceStartupAsDouble();
    Time::SetRealTimeSource([&real] { return real; });
    GameViewController* c = OpenStage(102);
    ASSERT_NE(c, nullptr);
    const double start = real;
    int frames = 0;
    while (c->gameState != GameViewController::GAME_STATE::GAME_STATE_NORMAL && frames < 1000) {
      real += k.realPerFrame;
      StepFrames(1);
      ++frames;
    }
    EXPECT_GE(frames, k.minFrames) << k.realPerFrame;
    EXPECT_LE(frames, k.maxFrames) << k.realPerFrame;
    EXPECT_GE(real - start, GameViewController::MIN_LOADING_TIME);
    Time::SetRealTimeSource(nullptr);
    Task<bool> back = MainController::SwitchToMainSceneAsync();
    for (int i = 0; i < 60 && !back.IsCompleted(); ++i) StepFrames(1);
    ASSERT_TRUE(back.IsCompleted() && back.GetResult());
  }
}

// The team stands on its formation slots shifted left by 718 (slot 0 at x = -50) and walks to
// them; the tamer's dog starts where its owner does and walks where its owner walks.
TEST_F(GameViewControllerScreenTest, TheTeamWalksInFromTheLeftInFormationWithTheDog) {
  StartUp();
  std::shared_ptr<GameData> state = MainController::GameData();
  ASSERT_NE(state, nullptr);
  std::shared_ptr<QxHero> tamer = state->GetHeroById(6);
  ASSERT_NE(tamer, nullptr);
  tamer->isJoin = true;
  tamer->isInBattle = true;
  GameViewController* c = RunningBattle(102);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->battleHeroArray.size(), 4u) << "three heroes and the dog";
  struct Slot {
    int charId;
    Vector2 start, goal;
  } const slots[] = {{1, {-50, 220}, {668, 220}}, {3, {-250, 270}, {468, 270}}, {6, {-250, 170}, {468, 170}}};
  for (size_t i = 0; i < 3; ++i) {
    const std::shared_ptr<QxHero>& hero = c->battleHeroArray[i];
    EXPECT_EQ(hero->charId, slots[i].charId);
    EXPECT_EQ(hero->currentPos, slots[i].start) << hero->charId;
    auto* goal = dynamic_cast<QxCharGoalMoveTo*>(hero->currentGoal.get());
    ASSERT_NE(goal, nullptr) << hero->charId;
    EXPECT_EQ(goal->targetPos, slots[i].goal) << hero->charId;
    EXPECT_NE(hero->flashGo, nullptr) << "its animation player is under the battle root";
  }
  const std::shared_ptr<QxHero>& dog = c->battleHeroArray[3];
  EXPECT_EQ(dog->job, JOB::JOB_DOG);
  EXPECT_TRUE(dog->isCantBeAttack);
  EXPECT_EQ(dog->owner.lock(), tamer);
  EXPECT_EQ(dog->baseAtk, tamer->GetAtk() / 2);
  EXPECT_EQ(dog->currentPos, (Vector2{-250, 170}));
  auto* dogGoal = dynamic_cast<QxCharGoalMoveTo*>(dog->currentGoal.get());
  ASSERT_NE(dogGoal, nullptr);
  EXPECT_EQ(dogGoal->targetPos, (Vector2{468, 170}));
  // Nothing walks while the loading view is up; afterwards they do.
  StepFrames(30);
  EXPECT_GT(c->battleHeroArray[0]->currentPos.x, -50);
}

// Battle time runs with the battle, also through the delay before the result modal, and stands
// still while the pause view or a result modal is open.
TEST_F(GameViewControllerScreenTest, BattleTimeStandsStillWhilePausedAndRunsDuringTheResultDelay) {
  StartUp();
  GameViewController* c = RunningBattle(102);
  ASSERT_NE(c, nullptr);
  StepFrames(60);
  EXPECT_NEAR(c->totalCostTime, 1.0f, 1e-3);

  c->PauseButtonClicked();
  ASSERT_TRUE(c->pauseView);
  const Vector2 walking = c->battleHeroArray[0]->currentPos;
  StepFrames(60);
  EXPECT_NEAR(c->totalCostTime, 1.0f, 1e-3);
  EXPECT_EQ(c->battleHeroArray[0]->currentPos, walking) << "the battle stands still";
  c->ResumeButtonClicked();

  c->battleResut = BATTLE_RESULT::BATTLE_RESULT_WIN;  // the delay before the first result modal
  StepFrames(30);
  EXPECT_NEAR(c->totalCostTime, 1.5f, 1e-3);

  // The frame loop only asks whether a result modal is open.
  static char openView;
  c->resultTipsView = reinterpret_cast<Nv1BattleModalViewController*>(&openView);
  StepFrames(30);
  EXPECT_NEAR(c->totalCostTime, 1.5f, 1e-3);
  c->resultTipsView = nullptr;
}

// The music comes back with the application only while the battle runs without a result.
TEST_F(GameViewControllerScreenTest, ResumingRestartsTheMusicOnlyWhileNoResultExists) {
  StartUp();
  GameViewController* c = RunningBattle(102);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(IsMusicPlaying("bgm1"));
  MainController* root = MainController::Controller();
  root->PauseApplication();
  StepFrames(1);
  EXPECT_FALSE(IsMusicPlaying("bgm1"));
  root->ResumeApplication();
  StepFrames(1);
  EXPECT_TRUE(IsMusicPlaying("bgm1"));

  c->battleResut = BATTLE_RESULT::BATTLE_RESULT_FALSE;
  root->PauseApplication();
  root->ResumeApplication();
  StepFrames(1);
  EXPECT_FALSE(IsMusicPlaying("bgm1")) << "a result keeps its own quiet";
}

// A battle that cannot be built does not sit on a blank loading screen: the failure is logged
// and the player is back in the city, which opens at its street map.
TEST_F(GameViewControllerScreenTest, ALoadingFailureReturnsToTheCity) {
  StartUp();
  LogCapture log;
  GameViewController* c = OpenStage(9999);  // no such stage
  ASSERT_NE(c, nullptr);
  for (int i = 0; i < 120 && SceneManager::GetActiveScene().name() != "MainScene"; ++i) StepFrames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[GameViewController] Loading 流程异常："));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainScene");
  EXPECT_EQ(GameViewController::ShareGameViewController(), nullptr);
  EXPECT_TRUE(MainController::ConsumeMainMenuIsToNormalState()) << "the city opens at its map";
}

// Leaving while the loading view is up cancels the loading quietly; nothing of it runs on in
// the destroyed controller.
TEST_F(GameViewControllerScreenTest, LeavingDuringLoadingCancelsItQuietly) {
  StartUp();
  GameViewController* c = OpenStage(102);
  ASSERT_NE(c, nullptr);
  StepFrames(10);
  LogCapture log;
  Task<bool> back = MainController::SwitchToMainSceneAsync();
  for (int i = 0; i < 60 && !back.IsCompleted(); ++i) StepFrames(1);
  ASSERT_TRUE(back.IsCompleted() && back.GetResult());
  StepFrames(150);
  EXPECT_EQ(GameViewController::ShareGameViewController(), nullptr);
  EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
}

// A battle scene started without the start-up scene warns and stays off.
TEST_F(GameViewControllerScreenTest, WithoutAPlayerStateTheBattleDoesNotStart) {
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadSceneNow("GameScene"));
  StepFrames(3);
  GameViewController* c = GameViewController::ShareGameViewController();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "GameViewController: GameData 未就绪，请从 InitScene 启动。"));
  EXPECT_FALSE(c->enabled());
  EXPECT_EQ(c->BattleFlashRoot(), nullptr);
  EXPECT_EQ(c->gameState, GameViewController::GAME_STATE::GAME_STATE_LODING);
}

// Leaving the battle scene takes its world and animations with it; the heroes stay the player's.
TEST_F(GameViewControllerScreenTest, LeavingTheSceneReleasesTheBattle) {
  StartUp();
  GameViewController* c = RunningBattle(102);
  ASSERT_NE(c, nullptr);
  std::shared_ptr<QxHero> leader = c->battleHeroArray.front();
  EXPECT_NE(leader->flashGo, nullptr);
  Task<bool> back = MainController::SwitchToMainSceneAsync();
  for (int i = 0; i < 60 && !back.IsCompleted(); ++i) StepFrames(1);
  ASSERT_TRUE(back.IsCompleted() && back.GetResult());
  EXPECT_EQ(GameViewController::ShareGameViewController(), nullptr);
  EXPECT_EQ(leader->flashGo, nullptr) << "the animation player went with the scene";
  EXPECT_EQ(MainController::GameData()->GetHeroById(leader->charId), leader);
}

// A battle frame of stage 102 on the software screen, as the player sees it: the team on its
// slots with the boxer selected (the marker under him, his skill button at the bottom left with
// its cooldown running), the
// street's first wave facing them, hurt ones showing red and green in their HP bars, the pause
// button at the top right; and the same behind a 100-pixel notch on the left, where the
// display's black strip covers the notch and the skill buttons move clear of it. Seeded, and
// everyone held where the test puts them so that no change of tactics moves the picture.
class GameViewControllerGoldenTest : public GameViewControllerScreenTest {
 protected:
  void ExpectBattleFrame(float leftInset, const std::string& golden) {
    Random::Seed(102);
    Screen::SetSafeAreaInsets(leftInset, 0);
    StartUp();
    if (HasFatalFailure()) return;
    GameViewController* c = RunningBattle(102);
    ASSERT_NE(c, nullptr);
    QxStage& stage = *c->currentStage;
    for (int i = 0; i < 60 * 30 && stage.currentEnemyArray.empty(); ++i) StepFrames(1);
    ASSERT_FALSE(stage.currentEnemyArray.empty()) << "the first wave came";
    stage.currentEnemyGroupIndex = static_cast<int32_t>(stage.totalEnemyGroup.size()) - 1;  // no more waves
    stage.nextGroupDelay = -1;

    int slot = 0;
    for (const std::shared_ptr<QxHero>& hero : c->battleHeroArray)
      if (!hero->isCantBeAttack) Hold(*hero, GameViewController::FormationSlot(slot++), DIR::DIR_RIGHT);
    const Vector2 enemyAt[] = {{900, 250}, {980, 150}, {1040, 300}, {860, 120}};
    for (size_t i = 0; i < stage.currentEnemyArray.size() && i < std::size(enemyAt); ++i) {
      QxEnemy& enemy = *stage.currentEnemyArray[i];
      enemy.hp = enemy.maxHp;
      Hold(enemy, enemyAt[i], DIR::DIR_LEFT);
    }
    StepFrames(5);
    // Hurt ones: the green falls at once, the red follows it down.
    stage.currentEnemyArray.front()->ChangeHpPercent(-40);
    c->battleHeroArray.front()->ChangeHpPercent(-25);
    c->ChangeSelectedHero(c->battleHeroArray.front());
    c->selectPoint->pos = c->battleHeroArray.front()->currentPos;
    c->selectPoint->ChangeToNormalState();
    // His skill is recharging: the dark mask covers the lower part of the button's face.
    const std::shared_ptr<QxSkillInfo>& skill = c->battleHeroArray.front()->skillInfoArray.front();
    skill->cooldownTimeLeft = skill->skill->coolDownTime * 0.6f;
    StepFrames(10);

    auto device = SoftwareRenderDevice::Create(Screen::width(), Screen::height());
    RenderDevice::SetCurrent(device.get());
    StepFrames(2);
    const std::string out = ::testing::TempDir() + "/nv1_" + golden.substr(golden.rfind('/') + 1);
    RenderPipeline::RequestScreenshot(out);
    StepFrames(1);
    RenderDevice::SetCurrent(nullptr);
    nv1::testing::ExpectMatchesGolden(out, golden);
  }
};

TEST_F(GameViewControllerGoldenTest, ABattleFrame) { ExpectBattleFrame(0, "render/golden_battle_frame.png"); }

TEST_F(GameViewControllerGoldenTest, ABattleFrameBehindANotch) {
  ExpectBattleFrame(100, "render/golden_battle_frame_notch.png");
}

}  // namespace
}  // namespace nv1::game
