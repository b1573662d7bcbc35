// The projection layer and the notch backdrop over a scale-1 canvas (canvas units are pixels).
#include "src/ui/Nv1SafeAreaProjectionLayer.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "src/ui/Nv1SafeAreaBackdropController.h"
#include "src/ui/Nv1SafeAreaService.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace nv1::game {
namespace {

class Nv1SafeAreaProjectionLayerTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    UiFixture::TearDown();
  }
  // Both the service and the layer keep static state, the layer its count of enabled layers, so a
  // leftover from one case would falsify the next.
  static void Reset() {
    Nv1SafeAreaService::ResetForTests();
    Nv1SafeAreaProjectionLayer::ResetForTests();
  }
  // A 1400-wide canvas, polled with the notch, and a 1334-wide centred root, inactive until
  // Enable.
  void Build(float left, float right) {
    Screen::SetSize(1400, 750);
    Screen::SetSafeAreaInsets(left, right);
    canvas_ = MakeCanvas();
    StepFrames();
    Nv1SafeAreaService::Poll(canvas_);
    SceneObject* rootObject = SceneObject::Create("DesignRoot", canvas_->sceneObject(), TransformKind::Rect);
    // The root is made inactive before the layer is added, so the layer isn't enabled yet. That
    // leaves a test time to move or resize the root first, and Enable then makes the layer fit it.
    rootObject->SetActive(false);
    root_ = rootObject->rectTransform();
    root_->SetSizeDelta({1334, 640});
    layer_ = rootObject->AddComponent<Nv1SafeAreaProjectionLayer>();
    backdrop_ = MakeImage("NotchBar", canvas_->sceneObject(), {0, 0, 10, 10});
    backdrop_->sceneObject()->AddComponent<Nv1SafeAreaBackdropController>();
  }
  void Enable() { root_->sceneObject()->SetActive(true); }

  Canvas* canvas_ = nullptr;
  RectTransform* root_ = nullptr;
  Nv1SafeAreaProjectionLayer* layer_ = nullptr;
  Image* backdrop_ = nullptr;
};

TEST_F(Nv1SafeAreaProjectionLayerTest, TheRootIsSqueezedIntoTheFreeWidthAndMovedHalfTheNotchAway) {
  struct Case {
    const char* name;
    float left, right;
    float scale, x;
  } const cases[] = {
      {"100 on the left", 100, 0, 1300.0f / 1334.0f, 50},
      {"100 on the right", 0, 100, 1300.0f / 1334.0f, -50},
      {"50 on the left: room enough", 50, 0, 1, 25},
      {"no notch", 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Reset();
    Build(c.left, c.right);
    // The x of 7 is replaced, not added to: the result is 50 and not 57. The y of -12 stays as it
    // was.
    root_->SetAnchoredPosition({7, -12});
    Enable();
    EXPECT_EQ(Nv1SafeAreaProjectionLayer::ActiveProjectedLayerCount(), 1);
    // With 100 units of notch, 1300 of 1400 are free, so the width of 1334 is scaled by 0.9745.
    // With 50 the free 1350 is enough, and the scale stops at 1 instead of growing. The shift is
    // half the notch, away from it.
    EXPECT_FLOAT_EQ(root_->localScale().x, c.scale);
    EXPECT_FLOAT_EQ(root_->localScale().y, 1);
    EXPECT_FLOAT_EQ(root_->anchoredPosition().x, c.x);
    EXPECT_FLOAT_EQ(root_->anchoredPosition().y, -12);
  }
}

TEST_F(Nv1SafeAreaProjectionLayerTest, TheLayerRefitsOnEveryChangeUntilItIsDisabled) {
  Build(0, 0);
  Enable();
  Screen::SetSafeAreaInsets(0, 200);
  // The poll alone makes the layer refit, with no call to the layer itself: 1200 units are free
  // and the shift is 200 / 2 to the left.
  Nv1SafeAreaService::Poll(canvas_);
  EXPECT_FLOAT_EQ(root_->localScale().x, 1200.0f / 1334.0f);
  EXPECT_FLOAT_EQ(root_->anchoredPosition().x, -100);

  root_->sceneObject()->SetActive(false);
  Screen::SetSafeAreaInsets(0, 0);
  Nv1SafeAreaService::Poll(canvas_);
  EXPECT_FLOAT_EQ(root_->localScale().x, 1200.0f / 1334.0f);  // kept while disabled
  EXPECT_EQ(Nv1SafeAreaProjectionLayer::ActiveProjectedLayerCount(), 0);
}

TEST_F(Nv1SafeAreaProjectionLayerTest, TheBackdropCoversTheNotchStripOnlyWhileALayerIsEnabled) {
  Build(0, 100);
  StepFrames();
  EXPECT_FALSE(backdrop_->enabled());  // no layer yet

  Enable();
  StepFrames();
  ASSERT_TRUE(backdrop_->enabled());
  RectTransform* bar = backdrop_->rectTransform();
  // Anchored to the full right edge, the bar needs only a width: the size delta of 0 in y gives it
  // the canvas height of 750.
  EXPECT_EQ(bar->anchorMin(), (Vector2{1, 0}));
  EXPECT_EQ(bar->anchorMax(), (Vector2{1, 1}));
  EXPECT_EQ(bar->pivot(), (Vector2{1, 0.5f}));
  EXPECT_EQ(bar->anchoredPosition(), (Vector2{0, 0}));
  EXPECT_EQ(bar->sizeDelta(), (Vector2{100, 0}));
  EXPECT_EQ(bar->rect().height, 750);

  // The notch moves to the left: the bar follows.
  Screen::SetSafeAreaInsets(40, 0);
  Nv1SafeAreaService::Poll(canvas_);
  EXPECT_EQ(bar->anchorMin(), (Vector2{0, 0}));
  EXPECT_EQ(bar->sizeDelta(), (Vector2{40, 0}));

  // The last layer goes: hidden at once, and the count stays at 0 however often it drops.
  root_->sceneObject()->SetActive(false);
  EXPECT_FALSE(backdrop_->enabled());
  // The object is already inactive, so this second switch-off must not take the count to -1.
  layer_->SetEnabled(false);
  EXPECT_EQ(Nv1SafeAreaProjectionLayer::ActiveProjectedLayerCount(), 0);

  // A notch of a hundredth of a unit or less is no notch.
  layer_->SetEnabled(true);
  // The component and its object both have to be on before the layer counts again.
  Enable();
  EXPECT_TRUE(backdrop_->enabled());
  Screen::SetSafeAreaInsets(0.01f, 0);
  Nv1SafeAreaService::Poll(canvas_);
  EXPECT_FALSE(backdrop_->enabled());
}

TEST_F(Nv1SafeAreaProjectionLayerTest, ARootOutsideACanvasIsLoggedAndLeftAlone) {
  LogCapture log;
  SceneObject* loose = SceneObject::Create("Loose", nullptr, TransformKind::Rect);
  loose->rectTransform()->SetSizeDelta({1334, 640});
  // This object is active, so the layer is enabled at once and logs during AddComponent.
  loose->AddComponent<Nv1SafeAreaProjectionLayer>();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1 SafeArea] 投射根缺少父级 Canvas，已跳过安全区适配。"));
  EXPECT_FLOAT_EQ(loose->transform()->localScale().x, 1);

  SceneObject* bar = SceneObject::Create("Bar", nullptr, TransformKind::Rect);
  bar->AddComponent<Nv1SafeAreaBackdropController>();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1 SafeArea] 边条节点缺少 Image 组件。"));

  Build(100, 0);
  // The width is the divisor of the scale, 1300 / 0 here. The layer gives up before it moves
  // anything, so x stays 0 where a valid root would go to 50.
  root_->SetSizeDelta({0, 640});
  Enable();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1 SafeArea] 投射根或主城 Canvas 宽度无效，已跳过安全区适配。"));
  EXPECT_FLOAT_EQ(root_->anchoredPosition().x, 0);
}

}  // namespace
}  // namespace nv1::game
