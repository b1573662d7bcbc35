// Touch orders on the battle screen as the game plays them: the demo package's battle of stage
// 102 running in its scene, with its camera, display and event system, driven by scripted
// pointer input (the events the --input option plays).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/assets/PackageManager.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "src/anim/Nv1FlashRenderTexturePresenter.h"
#include "src/startup/MainController.h"
#include "src/startup/Nv1GameModules.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxCharAction.h"
#include "src/battle/QxCharGoal.h"
#include "src/battle/QxSelectPoint.h"
#include "src/data/QxStage.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/battle_ui/Nv1BattleSkillButtonView.h"
#include "src/battle/QxSkillInfo.h"
#include "src/battle/QxCharAction_Skill.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "src/ui/Nv1SafeAreaService.h"
#include "BattleSceneFixture.h"
#include "support/EngineFixture.h"
#include "support/StartupStatics.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

using S = SELECT_POINT_STATE;


class GameViewControllerTouchTest : public game::testing::BattleSceneTest {
 protected:
  // Start-up to the city, the street map's switch to stage 102, frames until the battle runs;
  // then the heroes stand still on fixed points (heroes_[i] at heroAt_[i]) and the first enemy
  // of the first wave, when it is wanted, is on the field and stays where it is.
  void RunBattle(bool withEnemy) {
    StartUp();
    if (HasFatalFailure()) return;
    c_ = OpenStage(102);
    ASSERT_NE(c_, nullptr);
    ASSERT_GT(FramesUntilRunning(c_), 0);
    ASSERT_EQ(c_->gameState, GameViewController::GAME_STATE::GAME_STATE_NORMAL);
    ASSERT_NE(c_->mainCamera.get(), nullptr);
    for (const std::shared_ptr<QxHero>& hero : c_->battleHeroArray)
      if (!hero->isCantBeAttack) heroes_.push_back(hero);
    ASSERT_GE(heroes_.size(), 2u);
    if (withEnemy) {
      // The first wave's first enemy to come onto the field stays where it stands.
      for (int i = 0; i < 60 * 60 && !OnField(); ++i) StepFrames(1);
      enemy_ = OnField();
      ASSERT_NE(enemy_, nullptr) << "an enemy came onto the field";
      Hold(*enemy_, {900, 250});
    }
    for (size_t i = 0; i < heroes_.size(); ++i) Hold(*heroes_[i], {300.0f + 200 * i, 150.0f + 60 * (i % 2)});
    StepFrames(1);
  }
  std::shared_ptr<QxEnemy> OnField() const {
    for (const std::shared_ptr<QxEnemy>& e : c_->GetUndeadEnemyArray())
      if (!e->isHide && !e->isCantBeAttack && e->currentPos.x > 100 && e->currentPos.x < 1036) return e;
    return nullptr;
  }
  Vector2 ScreenOf(Vector2 battlePoint) const { return ScreenPointOf(*c_, battlePoint); }
  Vector2 BodyOf(const QxChar& ch) const { return BodyOnScreen(*c_, ch); }
  void Select(const std::shared_ptr<QxHero>& hero) {
    Tap(BodyOf(*hero));
    ASSERT_EQ(c_->selectedHero, hero);
  }

  static const QxCharGoalMoveTo* MoveGoal(const QxChar& ch) {
    return dynamic_cast<const QxCharGoalMoveTo*>(ch.currentGoal.get());
  }
  static std::shared_ptr<QxChar> HealTarget(const QxChar& ch) {
    auto* goal = dynamic_cast<const QxCharGoalHeal*>(ch.currentGoal.get());
    return goal ? goal->targetActor.lock() : nullptr;
  }
  // A move order was given to p when the hero's goal is a new walk there.
  static bool IsSentTo(const QxChar& ch, Vector2 p) {
    const QxCharGoalMoveTo* goal = MoveGoal(ch);
    return goal && std::abs(goal->targetPos.x - p.x) < 0.01f && std::abs(goal->targetPos.y - p.y) < 0.01f;
  }

  GameViewController* c_ = nullptr;
  std::vector<std::shared_ptr<QxHero>> heroes_;
  std::shared_ptr<QxEnemy> enemy_;
};

class ScriptedTouchTest : public GameViewControllerTouchTest {
 protected:
  void SetUp() override {
    GameViewControllerTouchTest::SetUp();
    Input::InstallFrameHook();
  }
};

// A tap on a hero only selects it: its skill buttons come, the marker hides, no order is given.
// A tap on the ground then sends it there, y lowered to 440 and x kept 30 inside the edges.
TEST_F(ScriptedTouchTest, ATapSelectsAHeroAndAGroundTapSendsItThere) {
  RunBattle(false);
  // The ground taps must not land on an enemy of the wave, wherever the battle has taken it.
  for (const std::shared_ptr<QxEnemy>& e : c_->GetUndeadEnemyArray()) Hold(*e, {900, 150});
  const std::shared_ptr<QxHero>& hero = heroes_[0];
  const auto goalBefore = hero->currentGoal;
  Tap(BodyOf(*hero));
  EXPECT_EQ(c_->selectedHero, hero);
  EXPECT_EQ(c_->selectPoint->fromChar, hero);
  EXPECT_EQ(c_->selectPoint->state, S::SELECT_POINT_STATE_DISAPPEAR);
  EXPECT_EQ(hero->currentGoal, goalBefore) << "a tap that selects gives no order";
  EXPECT_EQ(c_->battleHudController->SkillButtonViews().size(), hero->skillInfoArray.size());
  EXPECT_FALSE(c_->isTouch);

  struct Case {
    Vector2 tap, sent;
  } const cases[] = {{{600, 300}, {600, 300}}, {{700, 600}, {700, 440}}, {{5, 100}, {30, 100}}, {{1130, 439}, {1106, 439}}};
  for (const Case& k : cases) {
    Tap(ScreenOf(k.tap));
    EXPECT_TRUE(IsSentTo(*hero, k.sent)) << k.tap.x << "," << k.tap.y;
    EXPECT_EQ(c_->selectPoint->state, S::SELECT_POINT_STATE_SELECT_FIELD);
    EXPECT_NEAR(c_->selectPoint->pos.x, k.sent.x, 0.01f);
    EXPECT_NEAR(c_->selectPoint->pos.y, k.sent.y, 0.01f);
  }
  // A press on another hero, dragged to the ground, sends the newly selected hero there.
  const std::shared_ptr<QxHero>& other = heroes_[1];
  Drag(BodyOf(*other), ScreenOf({500, 380}));
  EXPECT_EQ(c_->selectedHero, other);
  EXPECT_TRUE(IsSentTo(*other, {500, 380}));
}

// A drag from a hero onto an enemy, or a tap on the enemy with the fighter selected, orders the
// attack and pulses the marker on the enemy; a healer's tap on the same enemy is a move order,
// and its drag onto a hero a heal.
TEST_F(ScriptedTouchTest, AttackAndHealOrdersFollowTheSelectedHerosKind) {
  RunBattle(true);
  const std::shared_ptr<QxHero>& fighter = heroes_[0];
  const std::shared_ptr<QxHero>& healer = heroes_[1];
  fighter->attackType = ATTACK_TYPE::ATTACK_TYPE_MELEE;
  healer->attackType = ATTACK_TYPE::ATTACK_TYPE_HEAL;

  Play({{1, "down", BodyOf(*fighter)}, {2, "move", BodyOf(*enemy_)}});
  EXPECT_EQ(c_->selectPoint->state, S::SELECT_POINT_STATE_CONFIRMING_TARGET) << "the marker follows onto the enemy";
  EXPECT_EQ(c_->selectPoint->targetChar, enemy_);
  Play({{1, "up", BodyOf(*enemy_)}});
  EXPECT_EQ(c_->selectedHero, fighter);
  EXPECT_EQ(AttackTarget(*fighter), enemy_);
  EXPECT_EQ(c_->selectPoint->state, S::SELECT_POINT_STATE_CONFIRM_TARGET_FINISH);

  Hold(*fighter, fighter->currentPos);
  Tap(BodyOf(*enemy_));
  EXPECT_EQ(AttackTarget(*fighter), enemy_) << "a tap on the enemy with a fighter selected";

  Select(healer);
  Tap(BodyOf(*enemy_));
  EXPECT_EQ(AttackTarget(*healer), nullptr);
  EXPECT_TRUE(IsSentTo(*healer, c_->ClampPlayerMoveTarget(enemy_->currentPos + Vector2(0, enemy_->height / 2))));
  EXPECT_EQ(c_->selectPoint->state, S::SELECT_POINT_STATE_SELECT_FIELD) << "a healer's tap on an enemy is a move";

  Play({{1, "down", ScreenOf({600, 100})}, {2, "move", BodyOf(*fighter)}, {3, "up", BodyOf(*fighter)}});
  EXPECT_EQ(HealTarget(*healer), fighter);
  EXPECT_EQ(c_->selectPoint->state, S::SELECT_POINT_STATE_CONFIRM_TARGET_FINISH);
}

// Bit 1 of the limit forbids moves, bit 2 attacks and heals; the marker pulses all the same.
// A hero lying knocked down ignores moves.
TEST_F(ScriptedTouchTest, TheLimitBitsAndAKnockDownRefuseOrders) {
  RunBattle(true);
  const std::shared_ptr<QxHero>& hero = heroes_[0];
  hero->attackType = ATTACK_TYPE::ATTACK_TYPE_MELEE;
  Select(hero);
  struct Case {
    int32_t limit;
    bool moves, attacks;
  } const cases[] = {{0, true, true}, {2, false, true}, {4, true, false}, {-1, false, false}};
  for (const Case& k : cases) {
    c_->controlLimit = k.limit;
    Hold(*hero, {300, 150});
    Tap(ScreenOf({640, 200}));
    EXPECT_EQ(IsSentTo(*hero, {640, 200}), k.moves) << k.limit;
    EXPECT_EQ(c_->selectPoint->state, S::SELECT_POINT_STATE_SELECT_FIELD) << k.limit;
    Hold(*hero, {300, 150});
    Tap(BodyOf(*enemy_));
    EXPECT_EQ(AttackTarget(*hero) == enemy_, k.attacks) << k.limit;
    EXPECT_EQ(c_->selectPoint->state, S::SELECT_POINT_STATE_CONFIRM_TARGET_FINISH) << k.limit;
  }
  c_->controlLimit = 0;
  Hold(*hero, {300, 150});
  hero->SetAction_Down(nullptr);
  ASSERT_EQ(hero->action->actionType, STANDARD_ACTION::ACTION_DOWN);
  Tap(ScreenOf({700, 300}));
  EXPECT_FALSE(IsSentTo(*hero, {700, 300})) << "a knocked-down hero ignores moves";
}

// A second finger during a drag ends it: no order on release, and nothing reacts until every
// finger is up; then a tap works again.
TEST_F(ScriptedTouchTest, ASecondFingerCancelsTheDragUntilAllFingersAreUp) {
  RunBattle(false);
  const std::shared_ptr<QxHero>& hero = heroes_[0];
  Select(hero);
  const auto goal = hero->currentGoal;
  const Vector2 a = ScreenOf({600, 300}), b = ScreenOf({700, 300});
  Play({{1, "touch_down", a, 0},
        {2, "touch_move", b, 0},
        {3, "touch_down", ScreenOf({200, 400}), 1},
        {4, "touch_up", ScreenOf({200, 400}), 1},
        {5, "touch_move", a, 0},
        {6, "touch_up", a, 0}});
  EXPECT_EQ(hero->currentGoal, goal) << "no order";
  EXPECT_FALSE(c_->isTouch);
  EXPECT_FALSE(c_->consumeUnsupportedMultiTouchUntilRelease) << "all fingers are up";
  // While one finger stays after the second left, a new press by it is swallowed too.
  Play({{1, "touch_down", a, 0}, {2, "touch_down", b, 1}, {3, "touch_up", b, 1}, {4, "touch_down", b, 1},
        {5, "touch_up", b, 1}, {6, "touch_up", a, 0}});
  EXPECT_EQ(hero->currentGoal, goal) << "the last finger's gesture is swallowed";
  Play({{2, "touch_down", b, 1}, {3, "touch_up", b, 1}});
  EXPECT_TRUE(IsSentTo(*hero, {700, 300})) << "a tap after every finger was up";
}

// Presses on the display's buttons start no gesture on the field, and a press that hits two overlapping heroes
// takes the one nearer by Manhattan distance, the earlier one on a tie.
TEST_F(ScriptedTouchTest, PressesOverTheDisplayOrOverlappingHeroes) {
  RunBattle(false);
  Button* pause = c_->battleHudController->PauseButton();
  ASSERT_NE(pause, nullptr);
  const Vector2 pausePoint = ScreenCentreOf(*pause->rectTransform());
  Play({{1, "down", pausePoint}});
  EXPECT_FALSE(c_->isTouch) << "a press over the display starts no gesture";
  Play({{1, "up", pausePoint}});
  ASSERT_TRUE(c_->pauseView) << "the press opened the pause view";
  c_->ResumeButtonClicked();
  StepFrames(1);

  const std::shared_ptr<QxHero>& a = heroes_[0];
  const std::shared_ptr<QxHero>& b = heroes_[1];
  Hold(*a, {500, 200});
  Hold(*b, {520, 200});
  StepFrames(1);  // the world sorts its list
  const auto& list = c_->world.objectArray;
  const auto earlier = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o == a || o == b; });
  ASSERT_NE(earlier, list.end());
  EXPECT_EQ(c_->GetTouchHero({512, 230}), b) << "the nearer";
  EXPECT_EQ(c_->GetTouchHero({508, 230}), a) << "the nearer";
  EXPECT_EQ(c_->GetTouchHero({510, 230}), *earlier) << "equal distances: the earlier in the world's list";
  EXPECT_EQ(c_->GetTouchHero({510.6f, 230}), *earlier) << "equal truncated distances";
  EXPECT_EQ(c_->GetTouchHero({900, 600}), nullptr);
  Tap(ScreenOf({512, 230}));
  EXPECT_EQ(c_->selectedHero, b);
  // The selected one under the press: the press counts as one on the ground.
  Tap(ScreenOf({514, 230}));
  EXPECT_TRUE(IsSentTo(*b, {514, 230}));
}

// A press on a skill button of the selected hero makes it use that skill on the enemy it is
// after (a close-combat skill: the rush to it, then the skill), and the button's mask covers the
// icon from then on, shrinking as the skill recharges; the press gives no order on the field,
// and a press while the skill cools down does nothing.
TEST_F(ScriptedTouchTest, ASkillButtonMakesTheSelectedHeroUseItsSkill) {
  RunBattle(true);
  std::shared_ptr<QxHero> hero;
  std::shared_ptr<QxSkillInfo> skill;
  for (const std::shared_ptr<QxHero>& h : heroes_)
    for (const std::shared_ptr<QxSkillInfo>& s : h->skillInfoArray)
      if (!hero && s && s->skill && s->skill->skillType == SKILL_TYPE::SKILL_TYPE_MELEE_ATTACK &&
          s->GetCoolDownTime(*h) > 2) {
        hero = h;
        skill = s;
      }
  ASSERT_NE(hero, nullptr) << "a hero with a close-combat skill that cools down";
  Hold(*enemy_, hero->currentPos + Vector2(250, 0));
  Select(hero);
  Tap(BodyOf(*enemy_));
  ASSERT_EQ(AttackTarget(*hero), enemy_);
  Hold(*hero, hero->currentPos);
  ASSERT_EQ(hero->targetActor.lock(), enemy_);
  ASSERT_TRUE(skill->IsCoolDownFinish());

  Nv1BattleSkillButtonView* button = nullptr;
  for (const Ref<Nv1BattleSkillButtonView>& b : c_->battleHudController->SkillButtonViews())
    if (b && b->SkillInfo() == skill) button = b.get();
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->CooldownMask(), nullptr);
  const auto mask = [&] { return button->CooldownMask()->sizeDelta().y; };
  const float full = button->CooldownMaskMaxHeight();
  EXPECT_NEAR(mask(), 0, 1e-3) << "ready: no mask";
  const auto goal = hero->currentGoal;
  const Vector2 at = ScreenCentreOf(*button->rectTransform());
  Tap(at);
  ASSERT_NE(hero->action, nullptr);
  EXPECT_EQ(hero->action->actionType, STANDARD_ACTION::ACTION_RUSH_WITH_SKILL) << "it rushes at the enemy";
  EXPECT_EQ(hero->currentGoal, goal) << "the press gives no order on the field";
  EXPECT_FALSE(c_->isTouch);
  int frames = 0;
  for (; frames < 120 && hero->action->actionType != STANDARD_ACTION::ACTION_USE_SKILL; ++frames) StepFrames(1);
  ASSERT_EQ(hero->action->actionType, STANDARD_ACTION::ACTION_USE_SKILL) << "then uses the skill";
  StepFrames(1);
  EXPECT_FALSE(skill->IsCoolDownFinish());
  EXPECT_NEAR(mask(), full, full * 0.05f) << "just used: the mask covers the icon";

  const float left = skill->cooldownTimeLeft;
  Tap(at);
  EXPECT_LT(skill->cooldownTimeLeft, left) << "a press while it cools down does not start it again";
  StepFrames(static_cast<int>(left * 30));
  EXPECT_GT(mask(), full * 0.3f);
  EXPECT_LT(mask(), full * 0.7f) << "half way through its cooldown";
}

// A team skill pressed while its owner is after an enemy is used on the owner's own side.
TEST_F(ScriptedTouchTest, ATeamSkillButtonAimsAtTheOwnersOwnSide) {
  RunBattle(true);
  const std::shared_ptr<QxSkill> brew = QxDataManager::ShareDataManager()->GetSkillById(302);
  ASSERT_NE(brew, nullptr);
  ASSERT_EQ(brew->skillType, SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE);
  const auto found = std::find_if(heroes_.begin(), heroes_.end(), [](const auto& h) { return h->charId == 3; });
  ASSERT_NE(found, heroes_.end()) << "the skill's hero is in the team";
  const std::shared_ptr<QxHero> owner = *found;
  auto skill = std::make_shared<QxSkillInfo>(owner.get(), brew);
  skill->skillIndex = static_cast<int32_t>(owner->skillInfoArray.size());
  owner->skillInfoArray.push_back(skill);
  Select(owner);
  owner->targetActor = enemy_;
  const auto& buttons = c_->battleHudController->SkillButtonViews();
  const auto button = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b && b->SkillInfo() == skill; });
  ASSERT_NE(button, buttons.end());
  Tap(ScreenCentreOf(*(*button)->rectTransform()));
  ASSERT_NE(owner->action, nullptr);
  ASSERT_EQ(owner->action->actionType, STANDARD_ACTION::ACTION_USE_SKILL);
  const std::shared_ptr<QxChar> target = static_cast<const QxCharUseSkillAction&>(*owner->action).target.lock();
  ASSERT_NE(target, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<QxHero>(target), nullptr) << "a hero of the owner's side, not the enemy";
}

// The safe bounds under a camera that shows the whole field over the whole screen, one pixel a
// battle unit: a notch hides its strip, 30 units more stay free of it.
class SafeBoundsTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Nv1SafeAreaService::ResetForTests();
    Screen::SetSize(1136, 640);
    RenderPipeline::SetFallbackScreenSize(1136, 640);
    cameraObject_ = SceneObject::Create("Camera");
    cameraObject_->transform()->SetPosition({568, 320, -10});
    Camera* camera = cameraObject_->AddComponent<Camera>();
    camera->SetOrthographicSize(320);
    root_ = SceneObject::Create("BattleFlashRoot");
    controller_.SetBattleFlashRoot(root_->transform());
    controller_.mainCamera = camera;
  }
  void TearDown() override {
    controller_.mainCamera = nullptr;
    Object::DestroyImmediate(root_);
    Object::DestroyImmediate(cameraObject_);
    Screen::SetSafeAreaInsets(0, 0);
    Nv1SafeAreaService::ResetForTests();
    RenderPipeline::ResetForTests();
    EngineFixture::TearDown();
  }
  Vector2 BoundsWithNotch(float left, float right) {
    Screen::SetSafeAreaInsets(left, right);
    return controller_.GetBattleSafeHorizontalBounds(30);
  }
  GameViewController controller_;
  SceneObject* cameraObject_ = nullptr;
  SceneObject* root_ = nullptr;
};

TEST_F(SafeBoundsTest, ANotchHidesItsStripOfTheField) {
  struct Case {
    float left, right;
    Vector2 bounds;
  } const cases[] = {
      {0, 0, {30, 1106}},
      {100, 0, {130, 1106}},   // the notch's inner edge at battle x 100
      {0, 136, {30, 970}},     // on the right, at battle x 1000
      {0, 1126, {30, 30}},     // nearly all hidden: one point is left
  };
  for (const Case& k : cases) {
    const Vector2 b = BoundsWithNotch(k.left, k.right);
    EXPECT_NEAR(b.x, k.bounds.x, 0.01f) << k.left << " " << k.right;
    EXPECT_NEAR(b.y, k.bounds.y, 0.01f) << k.left << " " << k.right;
  }
  // Move targets keep to the same bounds, and to y 440.
  Screen::SetSafeAreaInsets(100, 0);
  EXPECT_EQ(controller_.ClampPlayerMoveTarget({10, 600}), (Vector2{130, 440}));
  // Without a camera nothing narrows them.
  controller_.mainCamera = nullptr;
  EXPECT_EQ(controller_.GetBattleSafeHorizontalBounds(30), (Vector2{30, 1106}));
  EXPECT_EQ(controller_.GetBattleSafeHorizontalBounds(-5), (Vector2{0, 1136}));
  EXPECT_EQ(controller_.GetBattleSafeHorizontalBounds(700), (Vector2{700, 700}));
}

}  // namespace
}  // namespace nv1::game
