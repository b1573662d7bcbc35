// The shared dialog on its real template from the package, measured with the real font.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/ui/Nv1DialogView.h"
#include "support/TemplateContract.h"

namespace nv1::game {
namespace {

using nv1::testing::RealTemplate;

// Loads a new copy of the template for each test, so sizes, texts and pending actions do not carry
// over. Expected positions are in the panel's own units, and text heights are read back from the
// dialog because they depend on the font.
class Nv1DialogViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = std::make_unique<RealTemplate>("Nv1DialogView");
    ASSERT_TRUE(view_->ok()) << view_->error();
    dialog_ = view_->root()->GetComponent<Nv1DialogView>();
    ASSERT_NE(dialog_, nullptr);
    ASSERT_TRUE(dialog_->Initialize());
  }
  Vector2 Size(const char* node) const { return view_->Node(node)->rectTransform()->sizeDelta(); }
  // Top-left of a positioned child, measured right and down from the panel's top-left corner.
  Vector2 TopLeft(const char* node) const {
    // Anchored positions count upwards, so a child 184 below the top has y = -184 and is returned
    // as 184.
    const Vector2 p = view_->Node(node)->rectTransform()->anchoredPosition();
    return {p.x, -p.y};
  }
  Vector2 Panel() const { return Size("Panel"); }
  // Repeats one word with single spaces, so the text can wrap at any gap; the count sets how tall
  // the message becomes.
  std::string Words(int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string("lantern");
    return s;
  }

  // Owns the loaded template, while dialog_ only points into it and must not be used once this is
  // released.
  std::unique_ptr<RealTemplate> view_;
  Nv1DialogView* dialog_ = nullptr;
};

TEST_F(Nv1DialogViewTest, InitializeHidesTheDialogAndSizesItsImages) {
  EXPECT_FALSE(dialog_->IsVisible());
  RealTemplate::ExpectNear(Size("OkButton"), {160, 64}, "OK at its sprite's natural size");
  RealTemplate::ExpectNear(Size("CostCoin"), {40, 40}, "coin");
  RealTemplate::ExpectNear(Size("Star1"), {28, 28}, "stars at 0.7 of 40");
}

TEST_F(Nv1DialogViewTest, NoticesStayAt280UntilTheirContentIsTaller) {
  const float bh = 64;
  // No title, short message: centred between 32 and the OK button at 248 - bh.
  dialog_->ShowNotice("", "Saved.");
  EXPECT_TRUE(dialog_->IsVisible());
  EXPECT_FALSE(view_->Node("Title")->activeSelf());
  RealTemplate::ExpectNear(Panel(), {480, 280}, "panel");
  // 280 less a bottom margin of 32 is 248, and the 64-high button therefore starts at 184.
  EXPECT_FLOAT_EQ(TopLeft("OkButton").y, 248 - bh);
  EXPECT_FLOAT_EQ(TopLeft("OkButton").x, (480 - 160) / 2.0f);
  const float mh = Size("Message").y;
  // The free space runs from 32 to 184, which is 152. A message 20 high would sit at 32 + (152 -
  // 20) / 2 = 98.
  EXPECT_FLOAT_EQ(TopLeft("Message").y, 32 + (248 - bh - 32 - mh) / 2);
  // This is 0.86 of the panel's width of 480.
  EXPECT_FLOAT_EQ(Size("Message").x, 412.8f);

  // With a title and the same message: still 280, the message below the title.
  dialog_->ShowNotice("Notice", "Saved.");
  const float th = Size("Title").y;
  RealTemplate::ExpectNear(Panel(), {480, 280}, "panel with title");
  EXPECT_FLOAT_EQ(TopLeft("Title").y, 32);
  // The title's height is taken off the free space with no extra gap: with a title of 40 and a
  // message of 20 the result is 72 + (112 - 20) / 2 = 118.
  EXPECT_FLOAT_EQ(TopLeft("Message").y, 32 + th + (248 - bh - 32 - th - mh) / 2);

  // A long message grows the panel: it starts 32 below the top, OK 20 below it.
  dialog_->ShowNotice("", Words(60));
  const float longHeight = Size("Message").y;
  // Makes sure that sixty words really overflow in this font. The fixed parts add up to 148, so
  // the message must be taller than 132 for the panel to pass 280.
  ASSERT_GT(longHeight + 32 + 20 + bh + 32, 280);
  RealTemplate::ExpectNear(Panel(), {480, longHeight + 32 + 20 + bh + 32}, "grown panel");
  EXPECT_FLOAT_EQ(TopLeft("Message").y, 32);
  EXPECT_FLOAT_EQ(TopLeft("OkButton").y, 32 + longHeight + 20);

  dialog_->ShowNotice("Notice", Words(60));
  EXPECT_FLOAT_EQ(TopLeft("Message").y, 32 + Size("Title").y + 20);
  // A title adds its own height and a second gap of 20 to the grown panel; the message keeps its
  // height because the width is unchanged.
  RealTemplate::ExpectNear(Panel(), {480, longHeight + 32 + 20 + bh + 32 + Size("Title").y + 20}, "grown with title");
}

TEST_F(Nv1DialogViewTest, ConfirmationsChooseTheirLayoutFromTheirContent) {
  // A title, a message and a price without an icon select the tall layout, where the row sits at
  // half of 400 and the buttons at 0.7 of it.
  dialog_->ShowConfirm("Recruit", "Vesna joins for", 800, nullptr, "", [] {}, [] {});
  RealTemplate::ExpectNear(Panel(), {480, 400}, "bribe");
  EXPECT_TRUE(view_->Node("CostRow")->activeSelf());
  EXPECT_FALSE(view_->Node("CostTitle")->activeSelf());
  EXPECT_EQ(view_->Node("CostValue")->GetComponent<Text>()->text(), "800");
  EXPECT_FLOAT_EQ(TopLeft("CostRow").y, 200);
  EXPECT_FLOAT_EQ(TopLeft("NoButton").y, 280);
  // No on the left, Yes on the right, a quarter of the panel apart, the pair centred.
  EXPECT_FLOAT_EQ(TopLeft("NoButton").x, (480 - 160 - 120 - 160) / 2.0f);
  EXPECT_FLOAT_EQ(TopLeft("YesButton").x, TopLeft("NoButton").x + 160 + 120);

  // Zero is a real price and keeps the row; only the -1 further down removes it. Without a title
  // the dialog uses the lower 280 panel, with the row at 0.15 of its height and the buttons at
  // 0.65.
  dialog_->ShowConfirm("", "Buy the extra place?", 0, nullptr, "", [] {}, [] {});
  RealTemplate::ExpectNear(Panel(), {480, 280}, "cost");
  EXPECT_EQ(view_->Node("CostValue")->GetComponent<Text>()->text(), " 0") << "cost 0 shows the row, after its label";
  EXPECT_FLOAT_EQ(TopLeft("CostRow").y, 42);
  EXPECT_FLOAT_EQ(TopLeft("YesButton").y, 182);

  dialog_->ShowConfirm("Sure?", "Leave the battle?", -1, nullptr, "", [] {}, [] {});
  EXPECT_FALSE(view_->Node("CostRow")->activeSelf());
  EXPECT_FLOAT_EQ(TopLeft("YesButton").x - TopLeft("NoButton").x, 160 + 96) << "the generic gap is 0.2 of 480";
}

TEST_F(Nv1DialogViewTest, TheNotEnoughDialogKeepsItsSizeAndItsTitleRow) {
  dialog_->ShowNotEnoughCurrency("", "You need", Words(30), 500, Nv1BankCurrencyType::Cp, [] {});
  RealTemplate::ExpectNear(Panel(), {520, 320}, "not enough");
  EXPECT_TRUE(view_->Node("Title")->activeSelf()) << "shown even when empty";
  // Positions here are fixed shares of the height of 320: 0.12 for the title, 0.28 for the price
  // row, 0.45 for the message and 0.65 for the button. The thirty-word message must not move them.
  EXPECT_FLOAT_EQ(TopLeft("Title").y, 38.4f);
  EXPECT_FLOAT_EQ(TopLeft("CostRow").y, 89.6f);
  EXPECT_FLOAT_EQ(TopLeft("Message").y, 144);
  EXPECT_FLOAT_EQ(TopLeft("YesButton").y, 208);
  EXPECT_TRUE(dialog_->HasPendingYesAction());
  // The call takes a single action, which belongs to Yes, so No has nothing to run.
  EXPECT_FALSE(dialog_->HasPendingNoAction());
}

TEST_F(Nv1DialogViewTest, ItemNamesFitFrom32DownAndGoBackWhenNothingFits) {
  auto star = view_->Node("Star1")->GetComponent<Image>()->sprite();
  ASSERT_NE(star, nullptr);
  std::shared_ptr<Sprite> icon = star;  // any sprite stands for the item's icon
  Text* name = view_->Node("PreviewName")->GetComponent<Text>();

  // The mode is Auto, so the icon and name have to lead to the item layout by themselves. A rarity
  // of 2 lights the first two stars and leaves the crown off.
  dialog_->ShowConfirm("Buy", "", 120, icon, "Brass Knuckles", [] {}, [] {}, true, Nv1DialogLayoutMode::Auto, 2);
  EXPECT_EQ(name->fontSize(), 32);
  EXPECT_TRUE(view_->Node("Star2")->activeSelf());
  EXPECT_FALSE(view_->Node("Star3")->activeSelf());
  EXPECT_FALSE(view_->Node("Crown")->activeSelf());
  EXPECT_FLOAT_EQ(TopLeft("CostRow").y, 96);

  // A name just too wide at 32 that fits at 30.
  std::string fits30 = "Lantern";
  for (;;) {
    dialog_->ShowConfirm("Buy", "", 120, icon, fits30, [] {}, [] {}, true, Nv1DialogLayoutMode::ItemBuy, 1);
    // The loop ends at the first name that no longer fits at 32. One letter more is only slightly
    // wider, so the next smaller size should hold it.
    if (name->fontSize() != 32) break;
    fits30 += "l";  // narrow steps, so the first name too wide at 32 fits at 30
    // Ends the test if the font size never changes; otherwise the loop would run for ever.
    ASSERT_LT(fits30.size(), 80u);
  }
  EXPECT_EQ(name->fontSize(), 30);
  EXPECT_LT(Size("PreviewName").x, 336);

  // Four hundred wide letters fit at no size tried, and the name returns to the starting size
  // instead of staying at the smallest. A rarity of 5 shows the crown in place of the stars.
  dialog_->ShowConfirm("Buy", "", 120, icon, std::string(400, 'W'), [] {}, [] {}, true, Nv1DialogLayoutMode::ItemBuy, 5);
  EXPECT_EQ(name->fontSize(), 32) << "nothing fits: back to 32";
  EXPECT_TRUE(view_->Node("Crown")->activeSelf());
  EXPECT_FALSE(view_->Node("Star1")->activeSelf());

  // A cost of -1 removes the price row, and the name starts from 28 here instead of 32.
  dialog_->ShowConfirm("Identify", "Identify it?", -1, icon, "Ring", [] {}, [] {}, true, Nv1DialogLayoutMode::ItemIdentify, 3);
  EXPECT_EQ(name->fontSize(), 28);
  EXPECT_FALSE(view_->Node("Star1")->activeSelf()) << "identify shows no rarity";
  EXPECT_FALSE(view_->Node("CostRow")->activeSelf());
  EXPECT_FLOAT_EQ(TopLeft("Message").y, 200);
}

TEST_F(Nv1DialogViewTest, AButtonHidesTheDialogBeforeItsActionWhichMayShowItAgain) {
  int yes = 0, no = 0;
  // Starts as true so that the check below also fails if the action never runs.
  bool visibleInAction = true;
  dialog_->ShowConfirm("Again?", "", -1, nullptr, "",
                       [&] {
                         ++yes;
                         visibleInAction = dialog_->IsVisible();
                         EXPECT_FALSE(dialog_->HasPendingNoAction()) << "the action sees no pending actions";
                         // Shows the dialog from inside its own action. This works only because
                         // the button hides the dialog and clears both pending actions before
                         // calling; clearing them afterwards would wipe the pair set here.
                         dialog_->ShowConfirm("Second", "", -1, nullptr, "", [&] { ++yes; }, [&] { ++no; });
                       },
                       [&] { ++no; }, false);
  view_->Node("YesButton")->GetComponent<Button>()->onClick().Invoke();
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(visibleInAction);
  EXPECT_TRUE(dialog_->IsVisible()) << "shown again by the action";
  // The second dialog's No runs once, and the Yes count stays at 1, so neither Yes action ran
  // again.
  view_->Node("NoButton")->GetComponent<Button>()->onClick().Invoke();
  EXPECT_EQ(no, 1);
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(dialog_->IsVisible());
}

TEST_F(Nv1DialogViewTest, AFailedInitializeHidesTheDialogAndRefusesToShow) {
  // A bare object with none of the template's child nodes, so the references that Initialize needs
  // cannot be found. It shares the real dialog's parent, and the failure must switch the object
  // itself off.
  SceneObject* broken = SceneObject::Create("Broken", view_->root()->parent(), TransformKind::Rect);
  auto* dialog = broken->AddComponent<Nv1DialogView>();
  LogCapture log;
  EXPECT_FALSE(dialog->Initialize());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1DialogView] prefab 静态引用不完整。"));
  EXPECT_FALSE(broken->activeSelf());
  EXPECT_FALSE(dialog->IsVisible());
  // Drops the error from Initialize, so the count below covers only the two refused calls, which
  // together log a single error.
  log.Clear();
  dialog->ShowNotice("t", "m");
  dialog->ShowConfirm("t", "m", 1, nullptr, "", [] {}, [] {});
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "refused, once";
  EXPECT_FALSE(dialog->IsVisible());
}

}  // namespace
}  // namespace nv1::game
