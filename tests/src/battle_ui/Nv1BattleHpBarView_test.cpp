// The HP bar on its template from the demo package.
#include "src/battle/Nv1BattleHpBarView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/app/QxUtility.h"
#include "support/DemoPackageFixture.h"
#include "support/GoldenImage.h"

namespace nv1::game {
namespace {

// Builds bars under a host object and reads back what reached the renderers. A bar takes two
// health fractions, red first and green second, and turns each into a clip position that it puts
// in the property block of that fill's renderer. Fill finds a layer by name and Clip reads its
// position, so the tests see the drawn state and not the view's own fields. Position, sorting
// order, clamping, skipped redraws, failed set-up and a rendered picture are covered in turn.
class Nv1BattleHpBarViewTest : public nv1::testing::DemoPackageFixture {
 protected:
  void SetUp() override {
    DemoPackageFixture::SetUp();
    host_ = SceneObject::Create("char_top");
  }
  // Looks at direct children and returns at the first name match; no match gives null.
  static SpriteRenderer* Fill(Nv1BattleHpBarView* bar, const char* name) {
    for (size_t i = 0; i < bar->sceneObject()->childCount(); ++i) {
      SceneObject* child = bar->sceneObject()->GetChild(i);
      if (child->name() == name) return child->GetComponent<SpriteRenderer>();
    }
    return nullptr;
  }
  // A renderer whose block has no clip value gives -9999, far outside the -30 to 30 of a real
  // fill, so a layer that was never drawn fails the comparison instead of crashing on a null
  // pointer.
  static float Clip(const SpriteRenderer* r) {
    const float* clip = r->propertyBlock().FindFloat(Nv1BattleHpBarView::ClipRightLocalXPropertyId());
    return clip ? *clip : -9999;
  }

  SceneObject* host_ = nullptr;
};

TEST_F(Nv1BattleHpBarViewTest, ACharacterGetsItsBarAboveItWithBothFillsDrawn) {
  // The 150 becomes the bar's local y above the host, 1 and 0.5 are the red and green fractions,
  // and 2100 is the sorting order of the group.
  Nv1BattleHpBarView* bar = Nv1BattleHpBarView::Create(host_, 150, 1, 0.5f, 2100);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->sceneObject()->parent(), host_);
  EXPECT_EQ(bar->transform()->localPosition(), (Vector3{0, 150, 0}));
  EXPECT_EQ(bar->GetComponent<SortingGroup>()->sortingOrder(), 2100);
  SpriteRenderer* red = Fill(bar, "RedFill");
  SpriteRenderer* green = Fill(bar, "GreenFill");
  ASSERT_NE(red, nullptr);
  ASSERT_NE(green, nullptr);
  // The fills are 60 pixels wide at one pixel per unit, pivot in the middle: x from -30 to 30.
  EXPECT_TRUE(red->enabled());
  // The clip is 60 * fraction - 30: red at 1 gives 30, the right edge, and green at 0.5 gives 0,
  // the middle.
  EXPECT_FLOAT_EQ(Clip(red), 30);
  EXPECT_FLOAT_EQ(Clip(green), 0);
  EXPECT_EQ(green->sharedMaterial()->shader()->name(), "Nv1/HpBarClip");

  bar->SetSortingOrder(1207);
  EXPECT_EQ(bar->GetComponent<SortingGroup>()->sortingOrder(), 1207);
  // Visibility switches the bar's whole object, so the background and both fills go together.
  bar->SetVisible(false);
  EXPECT_FALSE(bar->sceneObject()->activeSelf());
  bar->SetVisible(true);
  EXPECT_TRUE(bar->sceneObject()->activeSelf());
}

TEST_F(Nv1BattleHpBarViewTest, FractionsAreClampedAndAnEmptyLayerIsHidden) {
  Nv1BattleHpBarView* bar = Nv1BattleHpBarView::Create(host_, 0, 0.5f, 0.5f, 2100);
  ASSERT_NE(bar, nullptr);
  // Unclamped, 1.2 would clip at 60 * 1.2 - 30 = 42; clamped to 1 it gives 30. The -0.5 becomes 0,
  // and a layer at 0 has its renderer disabled while the background stays.
  bar->SetHealthPercent(1.2f, -0.5f);
  EXPECT_TRUE(Fill(bar, "RedFill")->enabled());
  EXPECT_FLOAT_EQ(Clip(Fill(bar, "RedFill")), 30);
  EXPECT_FALSE(Fill(bar, "GreenFill")->enabled());
  EXPECT_TRUE(Fill(bar, "Background")->enabled());
}

TEST_F(Nv1BattleHpBarViewTest, TheSameFractionsTwiceRedrawNothing) {
  Nv1BattleHpBarView* bar = Nv1BattleHpBarView::Create(host_, 0, 0.8f, 0.25f, 2100);
  ASSERT_NE(bar, nullptr);
  SpriteRenderer* red = Fill(bar, "RedFill");
  SpriteRenderer* green = Fill(bar, "GreenFill");
  EXPECT_FLOAT_EQ(Clip(red), 60 * 0.8f - 30);
  EXPECT_FLOAT_EQ(Clip(green), 60 * 0.25f - 30);
  // Mark both layers; a redraw would overwrite the marks.
  MaterialPropertyBlock mark;
  // No fraction from 0 to 1 can give 777, so finding it later proves the layer was left alone.
  mark.SetFloat(Nv1BattleHpBarView::ClipRightLocalXPropertyId(), 777);
  red->SetPropertyBlock(mark);
  green->SetPropertyBlock(mark);
  bar->SetHealthPercent(0.8f, 0.25f);
  bar->SetHealthPercent(0.8f + 1e-8f, 0.25f);  // approximately equal
  EXPECT_FLOAT_EQ(Clip(red), 777);
  EXPECT_FLOAT_EQ(Clip(green), 777);
  // Only the layer that changed is redrawn.
  bar->SetHealthPercent(0.8f, 0.2f);
  EXPECT_FLOAT_EQ(Clip(red), 777);
  // Green moves from -15 to -18 and loses its mark while red keeps 777, so the comparison with the
  // last value is made per layer.
  EXPECT_FLOAT_EQ(Clip(green), 60 * 0.2f - 30);
}

TEST_F(Nv1BattleHpBarViewTest, WhatCannotBeBuiltIsLoggedAndLeavesNoBar) {
  LogCapture log;
  EXPECT_EQ(Nv1BattleHpBarView::Create(nullptr, 0, 1, 1, 2100), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1BattleHpBarView] 缺少角色血条宿主节点。"));

  // A view whose template lost its renderers.
  SceneObject* bare = SceneObject::Create("bare_bar", host_);
  // The object has no children for the view to use, so Initialize returns false and ends its
  // message with the object's name.
  auto* view = bare->AddComponent<Nv1BattleHpBarView>();
  EXPECT_FALSE(view->Initialize(1, 1, 2100));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1BattleHpBarView] prefab 固定引用不完整: bare_bar"));

  // From here the prefab cannot be loaded even for a valid host, so this case comes after those
  // that need no load.
  QxUtility::Configure(nullptr);
  EXPECT_EQ(Nv1BattleHpBarView::Create(host_, 0, 1, 1, 2100), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1BattleHpBarView] 无法加载 Nv1BattleHpBar prefab。"));
  EXPECT_EQ(host_->childCount(), 1u);  // only the bare one
}

// Three bars at four times their size: full, a fresh loss (red trailing the green) and empty.
TEST_F(Nv1BattleHpBarViewTest, GoldenImageOfThreeBars) {
  // The 15 is half the visible height: 120 pixels over 30 units. A bar of 60 units takes 240 of
  // the 320 pixels.
  nv1::testing::GoldenScreen screen(320, 120, {0, 0}, 15, Color::FromBytes(70, 64, 58));  // 4 pixels per unit
  // Pairs are red, then green. The middle bar clips at 12 and -9; the last keeps red up to -24 and
  // hides its green layer.
  const float fractions[][2] = {{1, 1}, {0.7f, 0.35f}, {0.1f, 0}};
  for (int i = 0; i < 3; ++i) {
    // Offsets 9, 0 and -9 keep the three bars apart and inside the view, which runs from -15 to
    // 15.
    ASSERT_NE(Nv1BattleHpBarView::Create(host_, 9.0f - 9.0f * float(i), fractions[i][0], fractions[i][1], 2100), nullptr);
  }
  screen.ExpectFrameMatches("render/golden_hp_bars.png");
}

}  // namespace
}  // namespace nv1::game
