// The heads-up display on its template from the demo package: buttons for the selected hero's
// skills, the pause button, and the notch strip and lay-out on either side.
#include "src/battle_ui/Nv1BattleHudController.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Screen.h"
#include "engine/ui/UISystem.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/data/QxSkill.h"
#include "src/battle/QxSkillInfo.h"
#include "src/battle_ui/Nv1BattleSkillButtonView.h"
#include "src/ui/Nv1SafeAreaService.h"
#include "support/DemoPackageFixture.h"

namespace nv1::game {
namespace {

// Drives the battle display from outside: load the template, instantiate it, step a frame, then
// call Initialize with a pause callback and a skill callback. ShowSkills turns a character's skill
// infos into buttons, SyncCooldown copies their remaining time to the masks, and clicks come back
// through the callbacks. Screen insets are picked up by polling, so a change shows after a frame
// step. The UI system and the safe-area service hold static state, which is reset before and after
// each test.
class Nv1BattleHudControllerTest : public nv1::testing::DemoPackageFixture {
 protected:
  void SetUp() override {
    DemoPackageFixture::SetUp();
    UISystem::ResetForTests();
    // Installed after the reset, so that the hooks belong to the fresh UI system and StepFrames
    // drives it.
    UISystem::InstallFrameHooks();
    Nv1SafeAreaService::ResetForTests();
    Screen::SetSize(1334, 750);
    hero_ = std::make_shared<QxChar>();
    // Three skills with different icons and a cooldown of 10; their order in the array is the
    // order expected of the buttons.
    for (int icon : {1, 2, 3}) {
      auto skill = std::make_shared<QxSkill>();
      skill->iconId = icon;
      skill->coolDownTime = 10;
      hero_->skillInfoArray.push_back(std::make_shared<QxSkillInfo>(hero_.get(), skill));
    }
  }
  void TearDown() override {
    Nv1SafeAreaService::ResetForTests();
    UISystem::ResetForTests();
    DemoPackageFixture::TearDown();
  }
  // Returns the display before Initialize has run, so a test can start a log capture or alter the
  // copy first. A prefab that does not load gives null, which the callers assert against.
  Nv1BattleHudController* MakeHud() {
    std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(Nv1BattleHudController::PrefabName);
    if (!prefab) return nullptr;
    SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), SceneObject::Create("GameViewController"));
    StepFrames(1);  // the scaler sets the canvas's factor
    return copy->GetComponent<Nv1BattleHudController>();
  }
  static Vector2 At(Component* c) { return c->rectTransform()->anchoredPosition(); }

  std::shared_ptr<QxChar> hero_;
};

TEST_F(Nv1BattleHudControllerTest, TheSelectedHerosSkillsBecomeButtonsSizedFromTheirIcons) {
  Nv1BattleHudController* hud = MakeHud();
  ASSERT_NE(hud, nullptr);
  // Started after the display is made, so the check below covers what Initialize logs and not the
  // loading.
  LogCapture log;
  int pauses = 0;
  std::shared_ptr<QxSkillInfo> clicked;
  hud->Initialize([&] { ++pauses; }, [&](const std::shared_ptr<QxSkillInfo>& s) { clicked = s; });
  // The streamed part is evaluated when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
  ASSERT_NE(hud->HudCanvasTransform(), nullptr);
  ASSERT_NE(hud->ModalRoot(), nullptr);
  ASSERT_NE(hud->PauseButton()->GetComponent<Image>()->sprite(), nullptr);
  EXPECT_EQ(hud->PauseButton()->GetComponent<Image>()->sprite()->name(), "bt_pause");

  hud->ShowSkills(hero_.get());
  ASSERT_EQ(hud->SkillButtonViews().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    Nv1BattleSkillButtonView* button = hud->SkillButtonViews()[i].get();
    EXPECT_TRUE(button->sceneObject()->activeInHierarchy());
    EXPECT_EQ(button->SkillInfo(), hero_->skillInfoArray[i]);
    EXPECT_NEAR(button->rectTransform()->rect().width, 105.68662f, 1e-4);
    EXPECT_NEAR(button->CooldownMaskMaxHeight(), 82.20071f, 1e-4);
  }
  // The root lays the buttons out in a row, in skill order.
  StepFrames(1);
  EXPECT_LT(At(hud->SkillButtonViews()[0].get()).x, At(hud->SkillButtonViews()[1].get()).x);
  EXPECT_LT(At(hud->SkillButtonViews()[1].get()).x, At(hud->SkillButtonViews()[2].get()).x);

  // Right after use the masks cover their full height.
  hero_->skillInfoArray[1]->cooldownTimeLeft = 10;
  // Changing the skill's remaining time does not move the mask by itself; this call carries it
  // over. With 10 left of 10 the ratio is 1, hence the full mask height.
  hud->SyncCooldown();
  EXPECT_NEAR(hud->SkillButtonViews()[1]->sceneObject()->Find("SkillIcon/CooldownMask")->rectTransform()->sizeDelta().y,
              82.20071f, 1e-4);

  // The last button must hand back the third skill, which shows that each click handler is bound
  // to its own skill info and not to a shared one.
  hud->SkillButtonViews()[2]->GetComponent<Button>()->onClick().Invoke();
  EXPECT_EQ(clicked, hero_->skillInfoArray[2]);
  // Initialising twice wires the pause button once.
  hud->Initialize([&] { ++pauses; }, nullptr);
  // Both Initialize calls pass a handler that raises the same counter, so a second wiring would
  // show as 2 after this one click.
  hud->PauseButton()->onClick().Invoke();
  EXPECT_EQ(pauses, 1);

  // A new selection replaces the buttons; none clears them.
  auto other = std::make_shared<QxChar>();
  // The new character shares a skill info with the first, so the count dropping from 3 to 1 is
  // what shows that the old buttons went.
  other->skillInfoArray.push_back(hero_->skillInfoArray[0]);
  hud->ShowSkills(other.get());
  EXPECT_EQ(hud->SkillButtonViews().size(), 1u);
  hud->ShowSkills(nullptr);
  EXPECT_TRUE(hud->SkillButtonViews().empty());
}

TEST_F(Nv1BattleHudControllerTest, TheNotchStripCoversTheNotchAndMovesOnlyWhatSitsOnItsSide) {
  Nv1BattleHudController* hud = MakeHud();
  ASSERT_NE(hud, nullptr);
  // Null callbacks are accepted; this test looks at the lay-out alone.
  hud->Initialize(nullptr, nullptr);
  RectTransform* skills = hud->sceneObject()->Find("SkillButtonRoot")->rectTransform();
  RectTransform* pause = hud->PauseButton()->rectTransform();
  // Resting positions are taken after Initialize and before any inset, so the shifts below are
  // measured from the lay-out without a notch.
  const Vector2 skillsAt = skills->anchoredPosition();
  const Vector2 pauseAt = pause->anchoredPosition();
  Image* strip = hud->SafeAreaBackdropImage();
  EXPECT_FALSE(strip->enabled()) << "no notch, no strip";

  // An anchor x of 0 pins the strip to the left edge and 1 to the right; it is not checked in rows
  // where the strip is hidden. Shifts are positive to the right, so a right notch pushes the pause
  // button by -44.
  struct Case {
    const char* name;
    float left, right;
    bool stripShown;
    float stripAnchorX, skillsShift, pauseShift;
  } const cases[] = {
      {"a left notch of 44", 44, 0, true, 0, 44, 0},
      {"a right notch of 44", 0, 44, true, 1, 0, -44},
      {"a hundredth of a unit", 0.01f, 0, false, 0, 0, 0},
      {"none", 0, 0, false, 1, 0, 0},
  };
  // The rows run on one display in order. The right notch after the left one therefore also proves
  // that the skills' shift of 44 is undone, not added to.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::SetSafeAreaInsets(c.left, c.right);
    StepFrames(1);  // the display polls; a real change lays it out again
    EXPECT_EQ(strip->enabled(), c.stripShown);
    if (c.stripShown) {
      EXPECT_FLOAT_EQ(strip->rectTransform()->anchorMin().x, c.stripAnchorX);
      // A row that shows the strip has one inset at 0, so the sum is the notch's own width.
      EXPECT_FLOAT_EQ(strip->rectTransform()->rect().width, c.left + c.right);
      EXPECT_FLOAT_EQ(strip->rectTransform()->rect().height, 750);
    }
    // The tolerance is a hundred times smaller than the 0.01 inset, so a shift by that inset would
    // be caught.
    EXPECT_NEAR(skills->anchoredPosition().x, skillsAt.x + c.skillsShift, 1e-4);
    EXPECT_NEAR(pause->anchoredPosition().x, pauseAt.x + c.pauseShift, 1e-4);
    EXPECT_FLOAT_EQ(skills->anchoredPosition().y, skillsAt.y);
  }
}

TEST_F(Nv1BattleHudControllerTest, ABrokenTemplateIsLoggedAndLeftInert) {
  LogCapture log;
  // Added to an empty object, the component has none of the references a template would fill in.
  Nv1BattleHudController* bare = SceneObject::Create("bare", nullptr, TransformKind::Rect)->AddComponent<Nv1BattleHudController>();
  bare->Initialize(nullptr, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1BattleHudController] Nv1BattleHud prefab 静态引用不完整。"));

  // A strip that lets taps through breaks its contract.
  Nv1BattleHudController* hud = MakeHud();
  ASSERT_NE(hud, nullptr);
  // Done after the copy is made and before Initialize, because that is where the strip's contract
  // is checked.
  hud->SafeAreaBackdropImage()->SetRaycastTarget(false);
  int pauses = 0;
  hud->Initialize([&] { ++pauses; }, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1BattleHudController] SafeAreaBackdrop 静态层级或 Image 契约不正确。"));
  // Initialize stopped at the failed check before it wired the button, so the click reaches no
  // handler.
  hud->PauseButton()->onClick().Invoke();
  EXPECT_EQ(pauses, 0) << "the pause button is not wired";
}

}  // namespace
}  // namespace nv1::game
