// A skill button built from a small template, with the demo package's 64 x 64 skill icons.
#include "src/battle_ui/Nv1BattleSkillButtonView.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Instantiate.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/data/QxSkill.h"
#include "src/battle/QxSkillInfo.h"
#include "support/DemoPackageFixture.h"

namespace nv1::game {
namespace {

// The button 80 x 80 at its parent's top-left, its icon filling it and a 60 x 60 mask 10 in
// from the icon's top-left.
constexpr const char* kButtonTemplate = R"({
  "format": "nv1-template", "formatVersion": 1,
  "root": { "name": "SkillButton",
    "rectTransform": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [80, 80] },
    "components": [
      { "type": "Image" }, { "type": "Button" },
      { "type": "Nv1BattleSkillButtonView", "fields": {
          "skillButton": { "path": "", "component": "Button" },
          "skillIconImage": { "path": "Icon", "component": "Image" },
          "cooldownMaskTransform": { "path": "Icon/Mask", "component": "RectTransform" } } } ],
    "children": [
      { "name": "Icon", "rectTransform": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        "components": [ { "type": "Image" } ],
        "children": [
          { "name": "Mask",
            "rectTransform": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                               "anchoredPosition": [10, -10], "sizeDelta": [60, 60] },
            "components": [ { "type": "Image", "fields": { "color": "#000000a0" } } ] } ] } ] } })";

// Holds one parsed template and one skill. The tests change skill_ and info_ directly and then
// look at what the button makes of them.
class Nv1BattleSkillButtonViewTest : public nv1::testing::DemoPackageFixture {
 protected:
  void SetUp() override {
    DemoPackageFixture::SetUp();
    // The template names no package assets, so it is parsed with an empty set of dependencies.
    AssetDependencies none(nullptr, "SkillButton");
    template_ = Template::Parse(kButtonTemplate, "SkillButton", none);
    owner_ = std::make_shared<QxChar>();
    skill_ = std::make_shared<QxSkill>();
    skill_->iconId = 11;
    skill_->coolDownTime = 10;
    // info_ gets a bare pointer to the character, so owner_ must outlive it. The order of the
    // members sees to that, as they are destroyed from last to first.
    info_ = std::make_shared<QxSkillInfo>(owner_.get(), skill_);
  }
  // Each call builds a new copy under a root of its own, so a test can hold two buttons that don't
  // affect each other.
  Nv1BattleSkillButtonView* MakeButton() {
    SceneObject* root = SceneObject::Create("SkillRoot", nullptr, TransformKind::Rect);
    SceneObject* copy = Instantiate(*template_, root);
    return copy->GetComponent<Nv1BattleSkillButtonView>();
  }
  // Follows the template's nesting by index, button to Icon to Mask; another child placed before
  // either would break it.
  static RectTransform* Mask(Nv1BattleSkillButtonView* b) { return b->sceneObject()->GetChild(0)->GetChild(0)->rectTransform(); }

  std::shared_ptr<Template> template_;
  std::shared_ptr<QxChar> owner_;
  std::shared_ptr<QxSkill> skill_;
  std::shared_ptr<QxSkillInfo> info_;
};

TEST_F(Nv1BattleSkillButtonViewTest, TheIconSizesTheButtonAndAFullMaskCoversItsFaceInsideTheButton) {
  Nv1BattleSkillButtonView* button = MakeButton();
  ASSERT_NE(button, nullptr);
  button->Initialize(info_, nullptr);
  const Image* icon = button->sceneObject()->GetChild(0)->GetComponent<Image>();
  ASSERT_NE(icon->sprite(), nullptr);
  // The size that counts for the layout is 90, whatever the picture's real pixel count, which is
  // checked separately below.
  EXPECT_FLOAT_EQ(icon->sprite()->referenceSize().x, 90) << "a 90-pixel icon, drawn finer";
  const float side = button->rectTransform()->rect().width;
  EXPECT_GE(icon->sprite()->rect().width, side) << "the picture has a pixel for every pixel it is shown at";
  // The size follows from the icon's 90 times 1.1742958. The mask's offset of 10 grows by the same
  // factor to 11.742958, and its full height is what remains between two such margins: 105.68662 -
  // 2 x 11.742958 = 82.2007. The template's own 60 would have left it short.
  EXPECT_NEAR(side, 105.68662f, 1e-4);
  EXPECT_NEAR(button->rectTransform()->rect().height, 105.68662f, 1e-4);
  EXPECT_NEAR(button->CooldownMaskMaxHeight(), 82.20071f, 1e-4);
  EXPECT_NEAR(Mask(button)->anchoredPosition().x, 11.742958f, 1e-4);
  EXPECT_NEAR(Mask(button)->anchoredPosition().y, -11.742958f, 1e-4);
  EXPECT_NEAR(Mask(button)->sizeDelta().y, 0, 1e-4);  // ready: no mask
  // Right after use the mask is the icon's face: the same frame on all four sides, nothing
  // hanging past the button.
  info_->cooldownTimeLeft = skill_->coolDownTime = 10;
  // Changing the skill's data doesn't move the mask by itself; SyncCooldown has to be called to
  // carry it over.
  button->SyncCooldown();
  const float inset = Mask(button)->anchoredPosition().x;
  // The far edge must stop as far from the button's end as the near edge starts from its
  // beginning.
  EXPECT_NEAR(inset + Mask(button)->sizeDelta().x, side - inset, 1e-3);
  EXPECT_NEAR(inset + Mask(button)->sizeDelta().y, side - inset, 1e-3);
}

TEST_F(Nv1BattleSkillButtonViewTest, TheMaskShrinksFromFullToNothingAsTheSkillRecharges) {
  Nv1BattleSkillButtonView* button = MakeButton();
  button->Initialize(info_, nullptr);
  const float full = button->CooldownMaskMaxHeight();
  struct Case {
    float coolDownTime, timeLeft, height;
  } const cases[] = {
      {10, 10, full},        // right after use
      {10, 2.5f, full / 4},  // three quarters recharged
      {10, -0.2f, 0},        // counted past zero
      {0, 5, 0},             // no cooldown at all
      {10, 25, full},        // more left than the full time: never taller than the mask
  };
  for (const Case& c : cases) {
    skill_->coolDownTime = c.coolDownTime;
    info_->cooldownTimeLeft = c.timeLeft;
    button->SyncCooldown();
    EXPECT_NEAR(Mask(button)->sizeDelta().y, c.height, 1e-4) << c.coolDownTime << " / " << c.timeLeft;
    // Only the height changes; the width stays at its full value even when the height is zero.
    EXPECT_NEAR(Mask(button)->sizeDelta().x, 82.20071f, 1e-4);
  }
  // A skill whose cooldown was shortened below zero never makes the mask taller than its height.
  info_->cooldownBonus = -20;
  info_->cooldownTimeLeft = 5;
  button->SyncCooldown();
  EXPECT_LE(Mask(button)->sizeDelta().y, full + 1e-4f);
  EXPECT_GE(Mask(button)->sizeDelta().y, 0);
}

TEST_F(Nv1BattleSkillButtonViewTest, AClickHandsOverTheSkillOnceHoweverOftenItIsInitialised) {
  Nv1BattleSkillButtonView* button = MakeButton();
  int clicks = 0;
  std::shared_ptr<QxSkillInfo> clicked;
  auto onClick = [&](const std::shared_ptr<QxSkillInfo>& s) {
    ++clicks;
    clicked = s;
  };
  button->Initialize(info_, onClick);
  // The second call must replace the first handler and not add to it, or a single click would be
  // counted twice.
  button->Initialize(info_, onClick);
  // Fires the button's event directly, so no pointer, raycast or frame is involved.
  button->GetComponent<Button>()->onClick().Invoke();
  EXPECT_EQ(clicks, 1);
  // The very same object is handed over, not a copy with equal contents.
  EXPECT_EQ(clicked, info_);
}

TEST_F(Nv1BattleSkillButtonViewTest, AMissingReferenceOrSkillIsLoggedAndLeavesTheTemplateAlone) {
  LogCapture log;
  Nv1BattleSkillButtonView* button = MakeButton();
  // The skill info exists but has no skill in it, which is refused like a missing reference.
  button->Initialize(std::make_shared<QxSkillInfo>(owner_.get(), nullptr), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1BattleSkillButtonView] prefab 引用或技能数据不完整。"));
  // Still the template's 80, so the refusal came before any resizing.
  EXPECT_FLOAT_EQ(button->rectTransform()->rect().width, 80);

  // An icon that does not load keeps the template's image and size.
  skill_->iconId = 9999;
  // A fresh button, because the check is about what the template brings: its Icon has no sprite,
  // so null below means nothing was put in its place.
  Nv1BattleSkillButtonView* other = MakeButton();
  other->Initialize(info_, nullptr);
  EXPECT_FLOAT_EQ(other->rectTransform()->rect().width, 80);
  EXPECT_EQ(other->sceneObject()->GetChild(0)->GetComponent<Image>()->sprite(), nullptr);
}

}  // namespace
}  // namespace nv1::game
