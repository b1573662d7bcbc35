// The first stage's script on the battle screen as the game plays it: the demo package's stage
// 101 opened with the tutorial flag from a new player's state, played by scripted pointer input
// as a player who follows the tips would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/battle/QxCharAction.h"
#include "src/battle/QxFlashActor.h"
#include "src/data/QxStage.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/battle_ui/Nv1BattleSkillButtonView.h"
#include "src/battle_ui/TutorialCommand.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "src/ui/Nv1PointerTipsView.h"
#include "BattleSceneFixture.h"

namespace nv1::game {
namespace {

constexpr size_t kScriptLength = 37;

class GameViewControllerTutorialTest : public testing::BattleSceneTest {
 protected:
  void SetUp() override {
    BattleSceneTest::SetUp();
    Input::InstallFrameHook();
  }
  void OpenTutorial() {
    c_ = OpenStage(101, true);
    ASSERT_NE(c_, nullptr);
    ASSERT_GT(FramesUntilRunning(c_), 0);
    ASSERT_TRUE(c_->isTutorialStage);
  }
  template <class T>
  T* Head() const {
    return c_->tutorialCommandArray.empty() ? nullptr : dynamic_cast<T*>(c_->tutorialCommandArray.front().get());
  }
  // The pointers on the display that are not closing.
  std::vector<Nv1PointerTipsView*> Pointers() const {
    std::vector<Nv1PointerTipsView*> live;
    if (Transform* canvas = c_->HudCanvasTransform())
      for (Nv1PointerTipsView* p : canvas->sceneObject()->GetComponentsInChildren<Nv1PointerTipsView>(true))
        if (!p->IsCloseStarted()) live.push_back(p);
    return live;
  }
  static std::shared_ptr<QxHero> Hero(int id) { return MainController::GameData()->GetHeroById(id); }
  Vector2 Body(const QxChar& ch) const { return BodyOnScreen(*c_, ch); }
  // Bare ground at the top of the field (no character walks there, no button).
  Vector2 Ground() const { return ScreenPointOf(*c_, {568, 560}); }
  Nv1BattleSkillButtonView* FirstSkillButton() const {
    const auto& buttons = c_->battleHudController->SkillButtonViews();
    return buttons.empty() ? nullptr : buttons.front().get();
  }

  // One move of a player who follows the tips: a tap for a tip, the drag a drag pointer shows,
  // the skill button the skill pointer points at, the boxer sent at an enemy the script waits to
  // see beaten; otherwise a frame goes by. onMove sees each taught step before it is played.
  std::function<void(const char* step)> onMove;
  void PlayerMove() {
    auto see = [&](const char* step) {
      if (onMove) onMove(step);
    };
    if (Head<TutorialCommand_ShowPointerTips>() && !Pointers().empty()) {
      see("tip");
      shownTips.push_back(Pointers().front()->tipsText->text());
      Tap(Ground());
    } else if (auto* atk = Head<TutorialCommand_WaitForAtk>(); atk && !Pointers().empty()) {
      see("attack");
      Drag(Body(*atk->actor), Body(*atk->target));
    } else if (auto* heal = Head<TutorialCommand_WaitForHeal>(); heal && !Pointers().empty()) {
      see("heal");
      Drag(Body(*heal->actor), Body(*heal->target));
    } else if (Head<TutorialCommand_WaitForUseSkill>() && !Pointers().empty() && FirstSkillButton()) {
      see("skill");
      Tap(ScreenCentreOf(*FirstSkillButton()->rectTransform()));
    } else if (auto* wait = Head<TutorialCommand_WaitForHpBelow>();
               wait && std::dynamic_pointer_cast<QxEnemy>(wait->actor) && !wait->actor->IsDead() &&
               !c_->IsTargetControlLimit(GameViewController::LIMIT_CONTROL_ATK) &&
               Hero(1)->GetAttackTarget() != wait->actor) {
      see("protect");
      Drag(Body(*Hero(1)), Body(*wait->actor));
    } else {
      StepFrames(1);
    }
  }
  // Moves until the queue holds `left` commands (or the frames run out): false when stuck.
  bool PlayUntil(size_t left, int maxFrames = 60 * 90) {
    const int start = Time::frameCount();
    while (c_->tutorialCommandArray.size() > left)
      if (Time::frameCount() - start > maxFrames) return false; else PlayerMove();
    return true;
  }

  GameViewController* c_ = nullptr;
  std::vector<std::string> shownTips;
};

// A new player is taken through the whole script: each tip tapped away, the boxer's attack by a
// drag while a ground tap moves nobody, the boxer's close-combat skill while the script holds the
// world (its rush counts), the barmaid's heal, the second enemy beaten, the victory with its
// reward. One pointer at a time, none at the end.
TEST_F(GameViewControllerTutorialTest, ANewPlayerIsTaughtTheFirstStageAndWinsItsReward) {
  StartUp();
  OpenTutorial();
  if (HasFatalFailure()) return;
  EXPECT_EQ(c_->tutorialCommandArray.size(), kScriptLength);
  const std::shared_ptr<QxHero> boxer = Hero(1), barmaid = Hero(3);
  std::vector<std::string> steps;
  float boxerHpAtItsTip = 0;
  bool skillHeldTheWorld = false, groundTapMovedNobody = false, skillStepDoneWithTheWorldHeld = false;
  STANDARD_ACTION skillAction = STANDARD_ACTION::ACTION_STAND;
  onMove = [&](const char* step) {
    steps.push_back(step);
    if (std::string(step) != "protect") EXPECT_EQ(Pointers().size(), 1u) << step;
    if (shownTips.size() == 2 && std::string(step) == "tip") boxerHpAtItsTip = boxer->GetHpPercent();
    if (std::string(step) == "attack" && !groundTapMovedNobody) {
      const auto goal = boxer->currentGoal;
      Tap(Ground());
      groundTapMovedNobody = boxer->currentGoal == goal;
    }
    if (std::string(step) == "skill") {
      skillHeldTheWorld = c_->IsTutorialHoldingWorld() && c_->world.isPause;
      // The pointer stands above the button it teaches, its hand's tip just over the button.
      RectTransform* button = FirstSkillButton()->rectTransform();
      const auto b = button->GetWorldCorners();
      const auto p = Pointers().front()->pointerRect->GetWorldCorners();
      EXPECT_NEAR((p[0].x + p[2].x) / 2, (b[0].x + b[2].x) / 2, 0.5f);
      EXPECT_GT(p[0].y, b[1].y);
      EXPECT_LT(p[0].y, b[1].y + 40);
      // The press: the close-combat skill's rush is all it can start while the world stands, and
      // it finishes the step in the same frame; the world is still the script's.
      const Vector2 at = ScreenCentreOf(*button);
      Play({{1, "down", at}, {2, "up", at}}, false);
      skillAction = boxer->action ? boxer->action->actionType : STANDARD_ACTION::ACTION_STAND;
      skillStepDoneWithTheWorldHeld = Head<TutorialCommand_ResumeWorld>() != nullptr && c_->world.isPause;
    }
  };
  while (!c_->tutorialCommandArray.empty())
    ASSERT_TRUE(PlayUntil(c_->tutorialCommandArray.size() - 1))
        << "stuck at command " << (kScriptLength - c_->tutorialCommandArray.size() + 1);

  const std::vector<std::string> expectedSteps = {"tip", "tip", "attack", "skill", "tip", "tip", "heal",
                                                  "tip", "tip", "tip", "protect"};
  EXPECT_EQ(steps, expectedSteps);
  const std::vector<std::string> expectedTips = {
      QxGameLocaleString::GetLocaleString("TEACH_THIS_IS_BOXER"),      QxGameLocaleString::GetLocaleString("TEACH_THIS_IS_ENEMY"),
      QxGameLocaleString::GetLocaleString("TEACH_BOXER_HP_DOWN"),      QxGameLocaleString::GetLocaleString("TEACH_BARMAID_CANT_FIGHT"),
      QxGameLocaleString::GetLocaleString("TEACH_HEAL_THE_BOXER"),     QxGameLocaleString::GetLocaleString("TEACH_BARMAIN_HEAL_HERSELF"),
      QxGameLocaleString::GetLocaleString("TEACH_PROTECT_BARMAID")};
  EXPECT_EQ(shownTips, expectedTips);
  EXPECT_TRUE(groundTapMovedNobody) << "only attacks are allowed while the attack is taught";
  EXPECT_TRUE(skillHeldTheWorld);
  EXPECT_EQ(skillAction, STANDARD_ACTION::ACTION_RUSH_WITH_SKILL);
  EXPECT_TRUE(skillStepDoneWithTheWorldHeld) << "the skill step ends on the rush";
  EXPECT_LT(boxerHpAtItsTip, 1) << "the first enemy fought back before the boxer's hurt is shown";
  EXPECT_FALSE(c_->IsTutorialHoldingWorld());
  EXPECT_EQ(c_->battleResut, BATTLE_RESULT::BATTLE_RESULT_WIN);
  StepFrames(1);
  EXPECT_TRUE(Pointers().empty());

  // The victory's modal after its delay: the stage's best result and the tutorial's item.
  for (int i = 0; i < 60 * 7 && !c_->resultTipsView; ++i) StepFrames(1);
  ASSERT_NE(c_->resultTipsView, nullptr);
  EXPECT_NE(QxDataManager::ShareDataManager()->GetStageById(101)->bestResult, BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE);
  EXPECT_GE(MainController::GameData()->GetItemIndex(311101), 0) << "the tutorial's item is in the warehouse";
}

// A restart during the skill step (the world stopped by the script, the barmaid and the second
// enemy prepared but not on the field) starts the script from its first command: no pointer, the
// world running, no team formed from the player state, and as many objects as the fresh start.
TEST_F(GameViewControllerTutorialTest, ARestartMidwayStartsTheScriptAgainWithNothingLeftOver) {
  StartUp();
  OpenTutorial();
  if (HasFatalFailure()) return;
  StepFrames(1);
  const size_t freshObjects = Descendants(c_->BattleFlashRoot()->sceneObject());
  ASSERT_TRUE(PlayUntil(kScriptLength - 14));
  StepFrames(1);
  ASSERT_NE(Head<TutorialCommand_WaitForUseSkill>(), nullptr);
  ASSERT_TRUE(c_->IsTutorialHoldingWorld());
  ASSERT_EQ(Pointers().size(), 1u);

  c_->RestartGame();
  EXPECT_EQ(c_->tutorialCommandArray.size(), kScriptLength);
  EXPECT_FALSE(c_->IsTutorialHoldingWorld());
  EXPECT_FALSE(c_->world.isPause);
  EXPECT_TRUE(c_->battleHeroArray.empty()) << "the script brings the heroes in itself";
  EXPECT_TRUE(c_->LiveEnemyArray().empty());
  StepFrames(1);
  EXPECT_TRUE(Pointers().empty());
  Transform* canvas = c_->HudCanvasTransform();
  EXPECT_TRUE(canvas->sceneObject()->GetComponentsInChildren<Nv1PointerTipsView>(true).empty());
  EXPECT_EQ(Descendants(c_->BattleFlashRoot()->sceneObject()), freshObjects);

  // And it plays through again.
  ASSERT_TRUE(PlayUntil(0));
  EXPECT_EQ(c_->battleResut, BATTLE_RESULT::BATTLE_RESULT_WIN);
}

// Leaving the battle before the barmaid has entered disposes what the script prepared for her:
// the next tutorial battle draws her again.
TEST_F(GameViewControllerTutorialTest, LeavingBeforeTheBarmaidEntersAndPlayingAgainDrawsHer) {
  StartUp();
  OpenTutorial();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PlayUntil(kScriptLength - 14));
  const std::shared_ptr<QxHero> barmaid = Hero(3);
  ASSERT_NE(barmaid->flashGo, nullptr) << "prepared";
  ASSERT_TRUE(barmaid->isHide);
  Task<bool> back = MainController::SwitchToMainSceneAsync();
  for (int i = 0; i < 120 && !back.IsCompleted(); ++i) StepFrames(1);
  ASSERT_TRUE(back.IsCompleted() && back.GetResult());
  StepFrames(5);
  EXPECT_EQ(barmaid->flashGo, nullptr) << "disposed with the scene";
  EXPECT_FALSE(barmaid->isHide);

  shownTips.clear();
  OpenTutorial();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PlayUntil(kScriptLength - 21));  // she has entered and walked in
  ASSERT_NE(barmaid->flashGo, nullptr);
  SceneObject* player = barmaid->flashGo->TopObject();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->activeInHierarchy());
  EXPECT_EQ(player->scene(), &SceneManager::GetActiveScene());
  EXPECT_FALSE(barmaid->isHide);
}

}  // namespace
}  // namespace nv1::game
