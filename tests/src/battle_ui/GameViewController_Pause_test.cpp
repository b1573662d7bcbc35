// The pause view over a running battle, in the battle scene as the game plays it on the demo
// package: the battle held still while it is open and carried on from the same places after a
// resume, the press refused once a result is set or without the display, a scripted world stop
// left as it was, restart and main menu from the view, a broken template that leaves the battle
// running, and the settings page cycling and storing both settings.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/StoredSettings.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/battle_ui/Nv1BattlePauseViewController.h"
#include "src/battle/Nv1BattleTargetingSettings.h"
#include "src/data/QxHero.h"
#include "BattleSceneFixture.h"

namespace nv1::game {
namespace {

// Drives the pause view the way a player does, through the click events of its named buttons, and
// checks the battle from outside by comparing snapshots. The scene tests begin with Battle(),
// which returns null if the stage did not open, so each of them asserts the controller before
// using it. From there a test presses pause, steps frames and compares Positions(), totalCostTime
// and the number of views under the modal root with what they were. A frame is a sixtieth of a
// second here, so 30 frames of running battle add 0.5 to totalCostTime and a paused battle adds
// nothing. The last test needs no battle and checks a view built without its template.
class GameViewControllerPauseTest : public testing::BattleSceneTest {
 protected:
  // Start-up, stage 102 running with its first wave on the field.
  GameViewController* Battle() {
    StartUp();
    GameViewController* c = OpenStage(102);
    EXPECT_NE(c, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and null is handed back for the caller's own ASSERT_NE to stop the test.
    if (!c) return nullptr;
    EXPECT_GT(FramesUntilRunning(c), 0);
    // Ends at the first live enemy, or after 1200 frames, which is 20 seconds.
    for (int i = 0; i < 60 * 20 && c->LiveEnemyArray().empty(); ++i) StepFrames(1);
    StepFrames(60);
    return c;
  }
  // Goes through the display's button, so it also covers the wiring from the display to the
  // controller. It needs battleHudController to be set.
  static void PressPause(GameViewController& c) { c.battleHudController->PauseButton()->onClick().Invoke(); }
  // Depth first and starting with the root itself, so of several objects with one name the first
  // in child order is returned. Only names are compared, so objects on a hidden page are found
  // too.
  static SceneObject* Find(SceneObject* root, const std::string& name) {
    if (root->name() == name) return root;
    for (size_t i = 0; i < root->childCount(); ++i)
      if (SceneObject* found = Find(root->GetChild(i), name)) return found;
    return nullptr;
  }
  // The ASSERT leaves only this helper: after a wrong button name the test is marked failed but
  // carries on with its next line.
  static void Click(Nv1BattlePauseViewController& view, const char* button) {
    SceneObject* o = Find(view.sceneObject(), button);
    ASSERT_NE(o, nullptr) << button;
    o->GetComponent<Button>()->onClick().Invoke();
  }
  // The name must exist in the view and its object must carry a Text, as neither is checked.
  static std::string TextOf(Nv1BattlePauseViewController& view, const char* name) {
    return Find(view.sceneObject(), name)->GetComponent<Text>()->text();
  }
  // Where every object of the world stands.
  static std::map<const QxObject*, Vector2> Positions(const GameViewController& c) {
    // The pointers serve as identities only and are not followed later. Two snapshots differ when
    // an object moved, and also when one was added or removed.
    std::map<const QxObject*, Vector2> at;
    for (const auto& o : c.world.objectArray) at[o.get()] = o->currentPos;
    return at;
  }
  // Heroes without an animation player are skipped. A false result means that at least one hero's
  // animation runs, not that all do.
  static bool AllHeroAnimationsPaused(const GameViewController& c) {
    for (const auto& hero : c.battleHeroArray)
      if (hero->flashGo && !hero->flashGo->isPaused()) return false;
    return true;
  }
  // Counts views in the scene tree, not the controller's reference, so a view the controller has
  // let go of but not destroyed still shows up.
  static size_t PauseViewsUnder(const GameViewController& c) {
    return c.battleHudController->ModalRoot()->sceneObject()->GetComponentsInChildren<Nv1BattlePauseViewController>(true).size();
  }
};

TEST_F(GameViewControllerPauseTest, ThePausedBattleStandsStillAndResumesFromTheSamePlaces) {
  GameViewController* c = Battle();
  ASSERT_NE(c, nullptr);
  c->isTouch = c->isTouchMove = true;  // a drag in progress is dropped
  c->consumeUnsupportedMultiTouchUntilRelease = true;
  PressPause(*c);
  ASSERT_TRUE(c->pauseView);
  EXPECT_FALSE(c->isTouch || c->isTouchMove || c->consumeUnsupportedMultiTouchUntilRelease);
  EXPECT_TRUE(c->pauseView->sceneObject()->activeInHierarchy());
  // Taken before any frame is stepped, so movement in the very first paused frame would be
  // noticed.
  const auto positions = Positions(*c);
  const float time = c->totalCostTime;
  const size_t objects = c->world.objectArray.size();
  StepFrames(60);
  EXPECT_EQ(Positions(*c), positions);
  EXPECT_EQ(c->world.objectArray.size(), objects) << "no wave comes";
  EXPECT_EQ(c->totalCostTime, time);
  EXPECT_TRUE(AllHeroAnimationsPaused(*c));

  // Kept to prove that the second press leaves the same view in place. It must not be used once
  // ResumeButton has been clicked.
  Nv1BattlePauseViewController* view = c->pauseView.get();
  PressPause(*c);  // a second press while it is open
  EXPECT_EQ(c->pauseView.get(), view);
  EXPECT_EQ(PauseViewsUnder(*c), 1u);

  Click(*view, "ResumeButton");
  EXPECT_FALSE(c->pauseView);
  // The controller's reference is empty at once, while the view's object is looked for only after
  // a frame has passed.
  StepFrames(1);
  EXPECT_EQ(PauseViewsUnder(*c), 0u);
  EXPECT_FALSE(AllHeroAnimationsPaused(*c));
  StepFrames(29);
  // 1 + 29 frames since the resume make 0.5 seconds; the 60 paused frames must not be in the sum.
  EXPECT_NEAR(c->totalCostTime, time + 0.5f, 1e-3);
  EXPECT_NE(Positions(*c), positions) << "the battle carries on";
}

TEST_F(GameViewControllerPauseTest, ThePauseButtonDoesNothingOnceAResultIsSetOrWithoutTheDisplay) {
  GameViewController* c = Battle();
  ASSERT_NE(c, nullptr);
  // During the result delay.
  c->battleResut = BATTLE_RESULT::BATTLE_RESULT_WIN;
  c->FinishBattle();
  PressPause(*c);
  EXPECT_FALSE(c->pauseView);
  // Under the result modal.
  for (int i = 0; i < 60 * 6 && !c->resultTipsView; ++i) StepFrames(1);
  // The victory modal comes about five seconds after the result, some 300 frames, so the limit of
  // 360 leaves room.
  ASSERT_NE(c->resultTipsView, nullptr);
  PressPause(*c);
  EXPECT_FALSE(c->pauseView);
  EXPECT_EQ(PauseViewsUnder(*c), 0u);

  // With the result cleared, battleResut can no longer be the ground for refusing the press.
  c->battleResut = BATTLE_RESULT::BATTLE_RESULT_NONE;
  Ref<Nv1BattleHudController> hud = c->battleHudController;
  c->battleHudController = nullptr;
  // Called directly, because PressPause would reach for the display that was just taken away.
  c->PauseButtonClicked();
  EXPECT_FALSE(c->pauseView);
  c->battleHudController = hud;
}

// The tutorial's script stops the world itself; a pause and a resume in the middle of that stop
// leave it stopped, animations included.
TEST_F(GameViewControllerPauseTest, APauseDuringAScriptedWorldStopLeavesTheWorldStopped) {
  GameViewController* c = Battle();
  ASSERT_NE(c, nullptr);
  c->world.isPause = true;
  // Lets the stop take hold before the places are recorded.
  StepFrames(2);
  const auto positions = Positions(*c);
  PressPause(*c);
  ASSERT_TRUE(c->pauseView);
  StepFrames(10);
  c->ResumeButtonClicked();
  StepFrames(30);
  // A resume that simply cleared this flag would set the script's stopped world going.
  EXPECT_TRUE(c->world.isPause);
  EXPECT_EQ(Positions(*c), positions);
  EXPECT_TRUE(AllHeroAnimationsPaused(*c));
  // Once the flag is lifted the battle must move again, so the pause has left no stop of its own
  // behind.
  c->world.isPause = false;
  StepFrames(30);
  EXPECT_NE(Positions(*c), positions);
}

TEST_F(GameViewControllerPauseTest, RestartFightsAgainAtOnceAndMainMenuLeavesForTheCity) {
  GameViewController* c = Battle();
  ASSERT_NE(c, nullptr);
  // A count other than zero, so that the reset to 0 below can be seen.
  c->totalKillEnemyNum = 3;
  PressPause(*c);
  ASSERT_TRUE(c->pauseView);
  Click(*c->pauseView, "RestartButton");
  EXPECT_FALSE(c->pauseView);
  EXPECT_EQ(c->gameState, GameViewController::GAME_STATE::GAME_STATE_NORMAL);
  EXPECT_EQ(c->loadingViewController.get(), nullptr) << "no loading view";
  EXPECT_EQ(c->totalKillEnemyNum, 0);
  EXPECT_EQ(c->totalCostTime, 0);
  EXPECT_TRUE(c->LiveEnemyArray().empty());
  ASSERT_FALSE(c->battleHeroArray.empty());
  // No frame has run since the click, so the start position can be compared exactly.
  EXPECT_EQ(c->battleHeroArray[0]->currentPos, (Vector2{-50, 220})) << "the team walks in again";
  StepFrames(30);
  EXPECT_GT(c->battleHeroArray[0]->currentPos.x, -50);

  PressPause(*c);
  ASSERT_TRUE(c->pauseView);
  Click(*c->pauseView, "MainMenuButton");
  EXPECT_FALSE(c->pauseView);
  // The state changes within the click; the scene itself follows some frames later, at most 120
  // here.
  EXPECT_EQ(c->gameState, GameViewController::GAME_STATE::GAME_STATE_LODING);
  for (int i = 0; i < 120 && SceneManager::GetActiveScene().name() != "MainScene"; ++i) StepFrames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainScene");
}

TEST_F(GameViewControllerPauseTest, APauseTemplateWithAMissingReferenceGoesAndTheBattleRunsOn) {
  GameViewController* c = Battle();
  ASSERT_NE(c, nullptr);
  std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(Nv1BattlePauseViewController::PrefabName);
  ASSERT_NE(prefab, nullptr);
  SceneObject* back = Find(prefab->root(), "SettingsBack");
  ASSERT_NE(back, nullptr);
  Object::DestroyImmediate(back);  // the cached template, as a damaged package would give it
  LogCapture log;
  PressPause(*c);
  EXPECT_FALSE(c->pauseView);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1BattlePauseViewController] Nv1BattlePauseView prefab 静态引用不完整。"));
  StepFrames(1);
  EXPECT_EQ(PauseViewsUnder(*c), 0u);
  const float time = c->totalCostTime;
  StepFrames(30);
  EXPECT_NEAR(c->totalCostTime, time + 0.5f, 1e-3) << "the battle runs on";
}

TEST_F(GameViewControllerPauseTest, TheSettingsPageCyclesTheRangeBothWaysAndStoresEveryChange) {
  GameViewController* c = Battle();
  ASSERT_NE(c, nullptr);
  PressPause(*c);
  ASSERT_TRUE(c->pauseView);
  Nv1BattlePauseViewController& view = *c->pauseView;
  EXPECT_FALSE(view.IsSettingsPageShown());
  EXPECT_EQ(TextOf(view, "Label"), QxGameLocaleString::GetLocaleString("BATTLE_SETTINGS"));
  Click(view, "SettingsButton");
  ASSERT_TRUE(view.IsSettingsPageShown());
  EXPECT_FALSE(Find(view.sceneObject(), "MainPage")->activeSelf());
  // The steps below count from this starting value, 2.
  ASSERT_EQ(Nv1BattleTargetingSettings::DetectionRange(), Nv1BattleDetectionRange::FullScreen);

  struct Step {
    const char* button;
    int range;
    const char* key;
  };
  // Previous goes from 2 to 1, to 0 and round to 2; next then goes from 2 round to 0 and on to 1.
  // Both ends are crossed, and the order matters because each step starts from the range the last
  // one left.
  const Step steps[] = {{"RangePrevious", 1, "BATTLE_DETECTION_SMALL"},  {"RangePrevious", 0, "BATTLE_DETECTION_NONE"},
                        {"RangePrevious", 2, "BATTLE_DETECTION_FULL_SCREEN"}, {"RangeNext", 0, "BATTLE_DETECTION_NONE"},
                        {"RangeNext", 1, "BATTLE_DETECTION_SMALL"}};
  for (const Step& s : steps) {
    Click(view, s.button);
    EXPECT_EQ(static_cast<int>(Nv1BattleTargetingSettings::DetectionRange()), s.range) << s.button;
    // The fallback of -1 is no valid range, so a value that was never written cannot pass for a
    // stored 0.
    EXPECT_EQ(StoredSettings::GetInt("NV1_BATTLE_DETECTION_RANGE", -1), s.range) << "stored at once";
    EXPECT_EQ(TextOf(view, "RangeValue"), QxGameLocaleString::GetLocaleString(s.key));
  }
  SceneObject* tick = Find(view.sceneObject(), "HealingTick");
  EXPECT_TRUE(tick->activeSelf());
  Click(view, "HealingBox");
  EXPECT_FALSE(Nv1BattleTargetingSettings::IsSmartHealingEnabled());
  EXPECT_EQ(StoredSettings::GetInt("NV1_BATTLE_SMART_HEALING", -1), 0);
  EXPECT_FALSE(tick->activeSelf());
  Click(view, "HealingBox");
  EXPECT_TRUE(tick->activeSelf());
  EXPECT_EQ(StoredSettings::GetInt("NV1_BATTLE_SMART_HEALING", -1), 1);

  Click(view, "SettingsBack");
  EXPECT_FALSE(view.IsSettingsPageShown());
  EXPECT_TRUE(Find(view.sceneObject(), "MainPage")->activeSelf());
  EXPECT_TRUE(c->pauseView) << "the settings keep the battle paused";
}

TEST(Nv1BattlePauseViewControllerTest, ABareViewRefusesToInitialiseAndWiresNothing) {
  LogCapture log;
  auto* view = SceneObject::Create("bare", nullptr, TransformKind::Rect)->AddComponent<Nv1BattlePauseViewController>();
  int calls = 0;
  EXPECT_FALSE(view->Initialize([&] { ++calls; }, [&] { ++calls; }, [&] { ++calls; }));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1BattlePauseViewController] Nv1BattlePauseView prefab 静态引用不完整。"));
  // Destroyed before the calls are counted, so a callback fired during destruction would be caught
  // as well.
  Object::DestroyImmediate(view->sceneObject());
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace nv1::game
