#pragma once
// The battle scene as the game plays it: a fresh engine on the demo package, start-up to the
// city, then the pending-stage switch the street map makes, into the loading view and the
// running battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/platform/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "src/startup/MainController.h"
#include "src/startup/Nv1GameModules.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxCharGoal.h"
#include "support/DemoGame.h"
#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1::game::testing {

// One scripted pointer event, its frame counted from the next frame (1).
struct Ev {
  int frame;
  const char* kind;  // "down", "move", "up", "touch_down", ...
  Vector2 at;        // screen pixels
  int finger = 0;
};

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
    ASSERT_TRUE(RunStartUp([this] { StepFrames(1); })) << MainController::StartupFailure();
  }
  // The switch the street map makes; the battle scene's controller once the scene is loaded.
  GameViewController* OpenStage(int stageId, bool isTutorial = false) {
    Task<bool> switched = MainController::SwitchToGameSceneAsync(stageId, isTutorial);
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
  // The objects below o, o not counted.
  static size_t Descendants(const SceneObject* o) {
    size_t n = 0;
    for (size_t i = 0; i < o->childCount(); ++i) n += 1 + Descendants(o->GetChild(i));
    return n;
  }
  // The middle of the character's body on screen.
  static Vector2 BodyOnScreen(GameViewController& c, const QxChar& ch) {
    return ScreenPointOf(c, ch.currentPos + Vector2(0, ch.height / 2));
  }
  // The middle of a display element on screen.
  static Vector2 ScreenCentreOf(RectTransform& rect) {
    Canvas* canvas = rect.GetComponentInParent<Canvas>();
    const Camera* eventCamera =
        !canvas || canvas->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera();
    return RectTransformUtility::WorldToScreenPoint(
        eventCamera, rect.TransformPoint(Vector3{rect.rect().center().x, rect.rect().center().y, 0}));
  }
  // Plays the events through the scripted input, frame by frame, and one frame more unless
  // told not to.
  void Play(const std::vector<Ev>& events, bool oneFrameMore = true) {
    std::ostringstream json;
    json << "[";
    int last = 0;
    for (size_t i = 0; i < events.size(); ++i) {
      const Ev& e = events[i];
      json << (i ? "," : "") << "{\"frame\":" << e.frame << ",\"kind\":\"" << e.kind << "\",\"x\":" << e.at.x
           << ",\"y\":" << e.at.y << ",\"finger\":" << e.finger << "}";
      last = std::max(last, e.frame);
    }
    json << "]";
    const InputScript script = InputScript::Parse(json.str(), "battle scene test");
    for (int f = 1; f <= last + (oneFrameMore ? 1 : 0); ++f) {
      script.Deliver(f);
      StepFrames(1);
    }
  }
  void Tap(Vector2 at) { Play({{1, "down", at}, {2, "up", at}}); }
  void Drag(Vector2 from, Vector2 to) { Play({{1, "down", from}, {2, "move", (from + to) * 0.5f}, {3, "move", to}, {4, "up", to}}); }
  static std::shared_ptr<QxChar> AttackTarget(const QxChar& ch) {
    auto* goal = dynamic_cast<const QxCharGoalAttack*>(ch.currentGoal.get());
    return goal ? goal->targetActor.lock() : nullptr;
  }

  nv1::testing::TempDirectory data_;
};

}  // namespace nv1::game::testing
