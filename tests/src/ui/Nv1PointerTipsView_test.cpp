// The tutorial pointer on its real template and sprites from the package, on a 1334 x 750
// overlay canvas at scale 1 (canvas units are screen pixels, so a notch of 60 pixels is 60 units).
#include "src/ui/Nv1PointerTipsView.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineModules.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/QxUtility.h"
#include "src/startup/Nv1GameComponents.h"
#include "src/ui/Nv1SafeAreaService.h"
#include "support/QuillboxTestService.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace nv1::game {
namespace {

using Mode = Nv1PointerSafeAreaMode;

// Sizes at scale 1 and at the battle's 0.82: the bubble sprite is 320 x 120, the hands 88 x 113.
constexpr float kS = Nv1PointerTipsView::BattleTutorialVisualScale;
constexpr float kBubbleW = 320, kBubbleH = 120, kHandW = 88, kHandH = 113;

// A notch left over from one test would shift the expected positions of the next, so the static
// state of the service and the screen is reset along with the objects.
class Nv1PointerTipsViewTest : public nv1::testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    EngineModules::Install();
    Nv1GameComponents::Register();
    Nv1SafeAreaService::ResetForTests();
    service_ = testing::StartQuillboxService(NV1_DEMO_PACKAGE);
    ASSERT_TRUE(service_->IsInitialized());
    canvas_ = MakeCanvas();
    MakeEventSystem();
    StepFrames();
  }
  void TearDown() override {
    QxUtility::Configure(nullptr);
    service_.reset();
    Nv1SafeAreaService::ResetForTests();
    Screen::ResetForTests();
    UiFixture::TearDown();
  }

  // A failed creation is recorded here but the null is still returned, as EXPECT doesn't stop the
  // test. Callers therefore need their own ASSERT_NE before they use the view.
  Nv1PointerTipsView* Make(const std::string& tips, Vector2 at, DIR dir, Mode mode,
                           const std::string& sprite = "icon_point_2") {
    Nv1PointerTipsView* view = Nv1PointerTipsView::Create(canvas_->transform(), tips, sprite, at, dir, mode);
    EXPECT_NE(view, nullptr);
    return view;
  }
  static Vector2 Pos(const Ref<RectTransform>& r) { return r->anchoredPosition(); }
  // Within 0.05 units: the hand is drawn finer than its 88 x 113 units, in whole pixels, so its
  // native height comes out a few hundredths of a unit off.
  static void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.05) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, 0.05) << what << " y";
  }
  // Setting the insets alone reaches no view. The poll makes the service take them up and tell the
  // live views, so calling this while a view exists places it anew.
  void Notch(float left, float right) {
    Screen::SetSafeAreaInsets(left, right);
    Nv1SafeAreaService::Poll(canvas_);
  }

  std::shared_ptr<Nv1QuillboxService> service_;
  Canvas* canvas_ = nullptr;
};

std::string LongText(int words) {
  std::string s;
  for (int i = 0; i < words; ++i) s += (i ? " " : "") + std::string("lantern");
  return s;
}

TEST_F(Nv1PointerTipsViewTest, LaysOutTheBubbleAndPointerInEachMode) {
  struct Case {
    const char* what;
    Mode mode;
    float notchLeft, notchRight;
    std::string tips;
    Vector2 source;
    DIR dir;
    Vector2 pointer, bubble;
    int fontSize;
    bool bubbleShown = true;
  };
  // Half the hand, half the bubble and the full bubble width at 0.82 are 46.33, 49.2 and 262.4
  // units. The bubble's centre sits hh + bh = 95.53 from the pointer, so the two just touch.
  const float hh = kS * kHandH / 2, bh = kS * kBubbleH / 2, bw = kS * kBubbleW;
  // At the bottom the bubble's centre would be 20 - 95.53 = -75.53. It is clamped to 49.2, a rise
  // of 124.73, and in the battle mode the pointer takes the same rise and ends at 144.73. Sideways
  // the centre keeps the width / 1.9 from the edge, 138.1 instead of the half width of 131.2,
  // which leaves a gap of 6.9 units. A notch is added to that: 138.1 + 60 = 198.1.
  const std::vector<Case> cases = {
      {"city: above the pointer", Mode::None, 0, 0, "Hi", {667, 300}, DIR::DIR_DOWN, {667, 300},
       {667, 300 + kHandH / 2 + kBubbleH / 2}, 30},
      {"city: below the bottom, only the bubble clamps", Mode::None, 0, 0, "Hi", {667, 20}, DIR::DIR_UP, {667, 20},
       {667, kBubbleH / 2}, 30},
      {"battle: the pointer rises with the clamped bubble", Mode::ClampBubble, 0, 0, "Hi", {667, 20}, DIR::DIR_UP,
       {667, 20 + (bh - (20 - hh - bh))}, {667, bh}, 25},
      {"battle: above the top, both come down", Mode::ClampBubble, 0, 0, "Hi", {667, 700}, DIR::DIR_DOWN,
       {667, 700 - ((700 + hh + bh) - (750 - bh))}, {667, 750 - bh}, 25},
      {"empty tips: no bubble, yet sized and clamping", Mode::ClampBubble, 0, 0, "", {667, 20}, DIR::DIR_UP,
       {667, 20 + (bh - (20 - hh - bh))}, {667, bh}, 25, false},
      {"left notch: the pointer shifts, the bubble keeps in from the notch", Mode::ClampBubbleAndOffsetLeftPointer, 60,
       0, "Hi", {90, 300}, DIR::DIR_DOWN, {150, 300}, {bw / 1.9f + 60, 300 + hh + bh}, 25},
      {"left notch in ClampBubble: only the bubble keeps clear", Mode::ClampBubble, 60, 0, "Hi", {90, 300},
       DIR::DIR_DOWN, {90, 300}, {bw / 1.9f + 60, 300 + hh + bh}, 25},
      {"left notch, no safe-area mode: the notch is ignored", Mode::None, 60, 0, "Hi", {20, 300}, DIR::DIR_DOWN,
       {20, 300}, {kBubbleW / 1.9f, 300 + kHandH / 2 + kBubbleH / 2}, 30},
      {"right notch: the bubble keeps in from it", Mode::ClampBubble, 0, 60, "Hi", {1300, 300}, DIR::DIR_DOWN,
       {1300, 300}, {1274 - bw / 1.9f, 300 + hh + bh}, 25},
      {"right edge without a notch", Mode::ClampBubble, 0, 0, "Hi", {1330, 300}, DIR::DIR_DOWN, {1330, 300},
       {1334 - bw / 1.9f, 300 + hh + bh}, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Notch(c.notchLeft, c.notchRight);
    Nv1PointerTipsView* view = Make(c.tips, c.source, c.dir, c.mode);
    ASSERT_NE(view, nullptr);
    ExpectNear(Pos(view->pointerRect), c.pointer, "pointer");
    ExpectNear(Pos(view->bubbleRect), c.bubble, "bubble");
    // Mode::None is drawn at full size and the other modes at 0.82, which also takes the font from
    // 30 to 24.6, rounded to 25.
    const float scale = c.mode == Mode::None ? 1 : kS;
    ExpectNear(view->bubbleRect->sizeDelta(), {scale * kBubbleW, scale * kBubbleH}, "bubble size");
    ExpectNear(view->pointerRect->sizeDelta(), {scale * kHandW, scale * kHandH}, "pointer size");
    // The text rectangle stretches with the bubble, so its negative size delta is the total margin
    // per axis: 64 units, or 52.48 at 0.82.
    ExpectNear(view->tipsText->rectTransform()->sizeDelta(), {-64 * scale, -64 * scale}, "text margin");
    EXPECT_EQ(view->tipsText->fontSize(), c.fontSize);
    EXPECT_EQ(view->bubbleObject->activeSelf(), c.bubbleShown);
    // The view must be gone at once, since the next case's Notch polls and would place a view that
    // is still alive anew.
    Object::DestroyImmediate(view->sceneObject());
  }
}

TEST_F(Nv1PointerTipsViewTest, ABubbleWiderThanTheFreeWidthIsCentredInIt) {
  // A notch of 800 on the right leaves 534 units, less than the longest text's bubble.
  Notch(0, 800);
  Nv1PointerTipsView* view = Make(LongText(80), {100, 300}, DIR::DIR_DOWN, Mode::ClampBubble);
  ASSERT_NE(view, nullptr);
  // The cap uses the full canvas width, not the free part: 1334 / 2 * 0.82 = 546.94, and the
  // margin of 52.48 makes it 599.42. That can't clear both edges of 534 units, so the bubble's
  // centre goes to 267 and it sticks out equally on both sides.
  const float maxText = 1334 * 0.5f * kS;
  EXPECT_NEAR(view->bubbleRect->sizeDelta().x, 64 * kS + maxText, 1e-3) << "the text is capped at half the width";
  EXPECT_NEAR(Pos(view->bubbleRect).x, 534 / 2.0f, 1e-3);
}

TEST_F(Nv1PointerTipsViewTest, ABubbleTallerThanItsParentKeepsItsBottomEdgeOnTheParent) {
  Nv1PointerTipsView* view = Make(LongText(2500), {667, 300}, DIR::DIR_DOWN, Mode::ClampBubble);
  ASSERT_NE(view, nullptr);
  const float height = view->bubbleRect->sizeDelta().y;
  ASSERT_GT(height, 750);
  // The top and bottom limits can't both hold here. Half the height as the centre puts the bottom
  // edge at 0 and lets the top run out.
  EXPECT_NEAR(Pos(view->bubbleRect).y, height / 2, 1e-3);
}

TEST_F(Nv1PointerTipsViewTest, TheTurnIsSetAfreshOnEveryPlacement) {
  struct Case {
    DIR dir;
    float rotation, mirror;
  };
  for (const Case& c : {Case{DIR::DIR_UP, 180, 1}, Case{DIR::DIR_RIGHT, 90, 1}, Case{DIR::DIR_LEFT, -90, -1},
                        Case{DIR::DIR_DOWN, 0, 1}}) {
    Nv1PointerTipsView* view = Make("Hi", {667, 300}, c.dir, Mode::None);
    ASSERT_NE(view, nullptr);
    // The placements follow one another on the same view. A turn added to the last one would make
    // DIR_RIGHT 270 after creation and two refreshes, not 90.
    view->RefreshPointerDesignPosition({600, 300});
    view->RefreshPointerDesignPosition({500, 300});
    EXPECT_FLOAT_EQ(view->pointerRect->localRotation(), c.rotation) << int(c.dir);
    EXPECT_FLOAT_EQ(view->pointerRect->localScale().x, c.mirror) << int(c.dir);
    ExpectNear(Pos(view->pointerRect), {500, 300}, "moved");
    Object::DestroyImmediate(view->sceneObject());
  }
}

TEST_F(Nv1PointerTipsViewTest, OneTapRunsTheActionOnceAndCloses) {
  Nv1PointerTipsView* view = Make("Tap anywhere", {667, 300}, DIR::DIR_DOWN, Mode::ClampBubble);
  ASSERT_NE(view, nullptr);
  // The tap destroys the view, so the raw pointer can't be used afterwards; the Ref turns false
  // instead.
  Ref<Nv1PointerTipsView> weak(view);
  EXPECT_FALSE(view->IsTapCatcherOn()) << "off until an action is set";
  int taps = 0;
  view->SetTapScreenAction([&] { ++taps; });
  EXPECT_TRUE(view->IsTapCatcherOn());
  // Far from the bubble and the hand: the catcher covers the whole screen.
  Down({40, 700});
  Up({40, 700});
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(weak) << "the tap closed the widget";
  Down({40, 700});
  Up({40, 700});
  EXPECT_EQ(taps, 1);
}

TEST_F(Nv1PointerTipsViewTest, ATapAfterTheCloseBeganInvokesNothing) {
  Nv1PointerTipsView* view = Make("Hi", {667, 300}, DIR::DIR_DOWN, Mode::None);
  ASSERT_NE(view, nullptr);
  int taps = 0;
  view->SetTapScreenAction([&] { ++taps; });
  // The button is fetched before the close and clicked directly, so the click handler itself has
  // to reject a late tap. The view still exists right after Close, which is why its state can be
  // read.
  Button* button = view->screenButton.get();
  view->Close();
  EXPECT_TRUE(view->IsCloseStarted());
  EXPECT_FALSE(view->IsAnimating());
  button->onClick().Invoke();
  view->Close();
  EXPECT_EQ(taps, 0);
}

TEST_F(Nv1PointerTipsViewTest, TheBobDrawsBackFromTheSpotAndReturnsEvery06Seconds) {
  struct Case {
    DIR dir;
    Vector2 away;  // the offset at the far end of the bob
  };
  for (const Case& c : {Case{DIR::DIR_DOWN, {0, 10}}, Case{DIR::DIR_UP, {0, -10}}, Case{DIR::DIR_LEFT, {10, 0}},
                        Case{DIR::DIR_RIGHT, {-10, 0}}}) {
    Nv1PointerTipsView* view = Make("", {400, 300}, c.dir, Mode::None);
    ASSERT_NE(view, nullptr);
    const Vector2 base = Pos(view->pointerRect);
    ExpectNear(base, {400, 300}, "starts on the spot");
    // Frames of 1/60 s: 9 frames is a quarter cycle.
    const float at[] = {0.5f, 1, 0.5f, 0, 0.5f};
    // The distance follows a there-and-back cycle of 36 frames. For DIR_DOWN y is 300, 305, 310,
    // 305, 300 and 305 at frames 0, 9, 18, 27, 36 and 45, so the last sample shows that the cycle
    // repeats.
    for (float t : at) {
      StepFrames(9);
      ExpectNear(Pos(view->pointerRect), base + c.away * t, "bob");
    }
    Object::DestroyImmediate(view->sceneObject());
  }
}

TEST_F(Nv1PointerTipsViewTest, TheDragSlidesForOneSecondAndStartsOverFromItsBegin) {
  Nv1PointerTipsView* view = Make("Drag", {100, 300}, DIR::DIR_DOWN, Mode::ClampBubble, "icon_point_1");
  ASSERT_NE(view, nullptr);
  const Vector2 begin{100, 200}, target{700, 200};
  view->StartDragAnimation(begin, target);
  ExpectNear(Pos(view->pointerRect), begin, "at once on begin");
  struct Step {
    int frames;
    Vector2 at;
  };
  // 30 frames is half a pass; the 60th frame ends it and shows begin again.
  for (const Step& s : {Step{30, {400, 200}}, Step{29, {690, 200}}, Step{1, begin}, Step{30, {400, 200}}}) {
    // The 600 units take 60 frames, 10 units a frame: x is 400 after 30 and 690 after 59. The next
    // frame is back at begin and doesn't show the target.
    StepFrames(s.frames);
    ExpectNear(Pos(view->pointerRect), s.at, "drag");
  }
  // Placing it again restarts the drag from the new begin; the bob does not come back.
  view->RefreshDragLayout({50, 300}, {50, 250}, {650, 250});
  // The pointer follows the drag's begin, y 250, and not the layout spot passed first, y 300.
  ExpectNear(Pos(view->pointerRect), {50, 250}, "the new begin");
  StepFrames(30);
  ExpectNear(Pos(view->pointerRect), {350, 250}, "the new drag");
  view->Close();
  EXPECT_FALSE(view->IsAnimating());
}

TEST_F(Nv1PointerTipsViewTest, ANotchChangeMovesThePointerOnlyInTheLeftPointerMode) {
  struct Case {
    Mode mode;
    float pointerX;
  };
  for (const Case& c : {Case{Mode::ClampBubbleAndOffsetLeftPointer, 150}, Case{Mode::ClampBubble, 90}}) {
    // Clears the 60 units left by the case before, so that the view is built without a notch and
    // the later call is a real change.
    Notch(0, 0);
    Nv1PointerTipsView* view = Make("Hi", {90, 300}, DIR::DIR_DOWN, c.mode);
    ASSERT_NE(view, nullptr);
    const float bubbleBefore = Pos(view->bubbleRect).x;
    Notch(60, 0);
    // The bob restarts from the moved spot, so the pointer is there and not half a bob off.
    ExpectNear(Pos(view->pointerRect), {c.pointerX, 300}, "pointer");
    // With the pointer at x 90 the bubble is held by the edge both before and after, at 138.1 and
    // then 198.1, so it moves by the full notch.
    EXPECT_NEAR(Pos(view->bubbleRect).x, bubbleBefore + 60, 1e-3) << "the bubble keeps in from the notch";
    Object::DestroyImmediate(view->sceneObject());
  }
}

TEST_F(Nv1PointerTipsViewTest, WithoutAParentOrItsReferencesNothingIsCreated) {
  LogCapture log;
  EXPECT_EQ(Nv1PointerTipsView::Create(nullptr, "Hi", "icon_point_2", {0, 0}, DIR::DIR_DOWN, Mode::None), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1PointerTipsView] 缺少宿主 Canvas 节点。"));
  // A component added by hand has none of the references that the template fills in, so Initialize
  // has to refuse it.
  auto* bare = SceneObject::Create("Bare", canvas_->sceneObject(), TransformKind::Rect)->AddComponent<Nv1PointerTipsView>();
  EXPECT_FALSE(bare->Initialize("Hi", "icon_point_2", {0, 0}, DIR::DIR_DOWN, Mode::None));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1PointerTipsView] prefab 静态引用不完整。"));
}

}  // namespace
}  // namespace nv1::game
