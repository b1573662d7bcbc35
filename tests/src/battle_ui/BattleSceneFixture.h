#pragma once
// The battle scene as the game plays it: a fresh engine on the demo package, start-up to the
// city, then the pending-stage switch the street map makes, into the loading view and the
// running battle.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "src/startup/MainController.h"
#include "src/startup/Nv1GameModules.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxCharGoal.h"
#include "support/DemoGame.h"
#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1::game::testing {

class BattleSceneTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ResetGame();
    InstallDemoGame(data_.path(), NV1_DEMO_PACKAGE);
  }
  void TearDown() override {
    RenderDevice::SetCurrent(nullptr);
    ResetGame();
    EngineFixture::TearDown();
  }
  static void ResetGame() { ResetGameStatics(); }
  // Start-up from the start-up scene until it completes (or fails).
  void StartUp() {
    ASSERT_TRUE(SceneManager::LoadSceneNow(Nv1GameModules::kStartupScene));
    using State = MainController::StartupState;
    for (int i = 0; i < 600 && MainController::StartupOutcome() != State::Completed &&
                    MainController::StartupOutcome() != State::Failed;
         ++i)
      StepFrames(1);
    ASSERT_EQ(MainController::StartupOutcome(), State::Completed) << MainController::StartupFailure();
  }
  // The switch the street map makes; the battle scene's controller once the scene is loaded.
  GameViewController* OpenStage(int stageId) {
    Task<bool> switched = MainController::SwitchToGameSceneAsync(stageId, false);
    for (int i = 0; i < 60 && !switched.IsCompleted(); ++i) StepFrames(1);
    EXPECT_TRUE(switched.IsCompleted() && switched.GetResult());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "GameScene");
    return GameViewController::ShareGameViewController();
  }
  // Frames until the battle runs: how many it took, -1 when it never did.
  int FramesUntilRunning(GameViewController* c, int maxFrames = 600) {
    for (int i = 1; i <= maxFrames; ++i) {
      StepFrames(1);
      if (c->gameState == GameViewController::GAME_STATE::GAME_STATE_NORMAL) return i;
    }
    return -1;
  }
  // Standing at p (facing a side when one is given) with a long stand goal: it stays there until
  // an order comes.
  static void Hold(QxChar& ch, Vector2 p, std::optional<DIR> facing = std::nullopt) {
    ch.currentPos = p;
    if (facing) ch.dir = *facing;
    ch.SetAction_Stand();
    ch.currentGoal = std::make_shared<QxCharGoalStand>(1000.0f);
  }
  // Where a point of the battle field is on the screen (pixels, y up).
  static Vector2 ScreenPointOf(GameViewController& c, Vector2 battlePoint) {
    const Vector3 world = c.BattleFlashRoot()->TransformPoint(Vector3{battlePoint.x, battlePoint.y, 0});
    const Vector3 s = c.mainCamera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  static std::shared_ptr<QxChar> AttackTarget(const QxChar& ch) {
    auto* goal = dynamic_cast<const QxCharGoalAttack*>(ch.currentGoal.get());
    return goal ? goal->targetActor.lock() : nullptr;
  }

  nv1::testing::TempDirectory data_;
};

}  // namespace nv1::game::testing
