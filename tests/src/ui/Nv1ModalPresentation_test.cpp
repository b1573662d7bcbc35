// The city's background fit and slide-in on a stepped unscaled clock, with real taps through the
// event system.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Waits.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestSupport.h"
#include "src/ui/Nv1MainMenuModalBackgroundLayout.h"
#include "src/ui/Nv1ModalPresentationUtility.h"

namespace nv1::game {
namespace {

using nv1::testing::UiFixture;

// Gives each test a canvas, an event system for taps and a 1334 x 750 host as the modals' parent.
// Slides run as tasks, so a test starts one, steps frames by hand and reads the position between
// them.
class ModalPresentationTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas_ = MakeCanvas();
    MakeEventSystem();
    host_ = MakeRect("Host", canvas_->sceneObject(), {0, 0, 1334, 750});
  }
  RectTransform* Modal(float height, Vector2 at = {100, 0}) {
    RectTransform* modal = MakeRect("Shop", host_->sceneObject(), {at.x, at.y, 400, height});
    return modal;
  }
  SceneObject* Blocker(const std::string& modal = "Shop") const {
    return host_->sceneObject()->Find(modal + "PresentationInputBlocker");
  }
  // The start position is set during this call, before any frame is stepped. The token comes from
  // source_, so once that is cancelled a further slide needs a source of its own.
  Task<void> Slide(RectTransform* modal) { return Nv1ModalPresentationUtility::PlayPresentationAsync(modal, source_.Token()); }

  Canvas* canvas_ = nullptr;
  RectTransform* host_ = nullptr;
  CancellationTokenSource source_;
};

TEST_F(ModalPresentationTest, TheModalEasesUpFromBelowBehindATransparentBlocker) {
  RectTransform* modal = Modal(300, {100, 50});
  Task<void> slide = Slide(modal);
  EXPECT_FLOAT_EQ(modal->anchoredPosition().y, 50 - 300) << "the first frame shows the hidden position";
  SceneObject* blocker = Blocker();
  ASSERT_NE(blocker, nullptr);
  EXPECT_EQ(blocker->GetSiblingIndex() + 1, modal->sceneObject()->GetSiblingIndex()) << "just behind the modal";
  EXPECT_EQ(blocker->GetComponent<Image>()->color(), (Color{0, 0, 0, 0}));
  Time::SetTimeScale(0);  // unscaled: a paused battle would not hold it
  // A step shows the position of the time before it: the frame time is added after the move.
  const float expected[] = {0, 0.104f, 0.352f, 0.648f, 0.896f};  // smooth step at 0 .. 0.4
  // With s as the share of a 0.5 second slide, the curve is 3s² - 2s³. The third step shows 0.2 s,
  // so s is 0.4, the curve gives 0.48 - 0.128 = 0.352 and y is -250 + 105.6 = -144.4.
  for (float e : expected) {
    StepFrames(1, 0.1);
    EXPECT_NEAR(modal->anchoredPosition().y, -250 + 300 * e, 1e-3f);
    EXPECT_FLOAT_EQ(modal->anchoredPosition().x, 100);
  }
  // The sixth step reaches the full 0.5 s, so the task completes on the exact end value. The
  // blocker is only required to be gone one frame later.
  StepFrames(1, 0.1);
  EXPECT_TRUE(slide.IsCompleted());
  EXPECT_FLOAT_EQ(modal->anchoredPosition().y, 50);
  StepFrames();
  EXPECT_EQ(Blocker(), nullptr);
}

TEST_F(ModalPresentationTest, TheDistanceFallsBackToTheParentThenTheDesignHeight) {
  RectTransform* modal = Modal(0);
  Task<void> slide = Slide(modal);
  EXPECT_FLOAT_EQ(modal->anchoredPosition().y, -750);
  // The first slide must be cancelled and stepped so that it puts the modal back at y 0. The
  // second slide measures from where it finds the modal, and its expected -640 counts from 0.
  source_.Cancel();
  StepFrames();
  host_->SetSizeDelta({1334, 0});
  CancellationTokenSource second;
  Task<void> again = Nv1ModalPresentationUtility::PlayPresentationAsync(modal, second.Token());
  EXPECT_FLOAT_EQ(modal->anchoredPosition().y, -640);
  second.Cancel();
  StepFrames();
}

TEST_F(ModalPresentationTest, ABackgroundFitsTheSafeViewportAndLengthensTheSlide) {
  RectTransform* viewport = MakeRect("SafeViewport", canvas_->sceneObject(), {60, 0, 1214, 750});
  RectTransform* modal = Modal(300, {0, 0});
  RectTransform* background = MakeRect("Background", modal->sceneObject(), {0, 0, 10, 10});
  auto* layout = modal->sceneObject()->AddComponent<Nv1MainMenuModalBackgroundLayout>();
  layout->backgroundRect = background;
  ASSERT_TRUE(layout->Initialize(viewport));
  ASSERT_TRUE(layout->RefreshLayout());
  EXPECT_EQ(background->sizeDelta(), (Vector2{1214, 750}));
  // The viewport's centre (667, 375) in the modal's space, whose origin is its bottom-left corner.
  EXPECT_FLOAT_EQ(background->anchoredPosition().x, 667);
  EXPECT_FLOAT_EQ(background->anchoredPosition().y, 375);

  background->SetSizeDelta({1214, 800});
  background->SetAnchoredPosition({0, -40});
  // The distance is the height plus the size of the vertical offset, 800 + 40, with the sign of
  // the offset dropped.
  EXPECT_FLOAT_EQ(layout->GetRequiredVerticalSlideDistance(), 840);
  // The slide refits the background (750 high again) and goes at least its height and offset.
  Task<void> slide = Slide(modal);
  // The modal alone would need 300, but the refitted background asks for 750 + 375 = 1125, and the
  // larger distance wins.
  EXPECT_FLOAT_EQ(modal->anchoredPosition().y, -(750 + 375));
  source_.Cancel();
  StepFrames();
}

TEST_F(ModalPresentationTest, ABackgroundBelowAnotherChildBreaksTheContract) {
  RectTransform* viewport = MakeRect("SafeViewport", canvas_->sceneObject(), {0, 0, 1334, 750});
  RectTransform* modal = Modal(300);
  RectTransform* panel = MakeRect("Panel", modal->sceneObject(), {0, 0, 10, 10});
  auto* layout = modal->sceneObject()->AddComponent<Nv1MainMenuModalBackgroundLayout>();
  layout->backgroundRect = MakeRect("InputLayer", panel->sceneObject(), {0, 0, 10, 10});
  LogCapture log;
  EXPECT_FALSE(layout->Initialize(viewport));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1 ModalBackground] 全屏背景或透明输入层必须是 modal 根的直接子节点。"));
  layout->backgroundRect = nullptr;
  EXPECT_FALSE(layout->Initialize(viewport));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1 ModalBackground] modal 根、安全可视区域或背景引用不完整。"));
  // After a failed Initialize the layout refuses to refresh and asks for no slide distance.
  EXPECT_FALSE(layout->RefreshLayout());
  EXPECT_FLOAT_EQ(layout->GetRequiredVerticalSlideDistance(), 0);
}

TEST_F(ModalPresentationTest, CancellingOrDestroyingLandsTheModalAndLeavesNoBlocker) {
  RectTransform* modal = Modal(300, {100, 50});
  Task<void> slide = Slide(modal);
  // Two steps of 0.1 s leave the modal at -218.8, well short of the end, so y 50 after the cancel
  // can only come from landing it.
  StepFrames(2, 0.1);
  source_.Cancel();
  StepFrames();
  EXPECT_TRUE(slide.IsCanceled());
  EXPECT_FLOAT_EQ(modal->anchoredPosition().y, 50) << "cancelled half-way, on its shown position";
  EXPECT_EQ(Blocker(), nullptr);

  RectTransform* other = MakeRect("Bank", host_->sceneObject(), {0, 0, 400, 300});
  CancellationTokenSource source;
  Task<void> gone = Nv1ModalPresentationUtility::PlayPresentationAsync(other, source.Token());
  StepFrames(2, 0.1);
  Object::Destroy(other->sceneObject());
  StepFrames(2, 0.1);
  EXPECT_TRUE(gone.IsCompleted());
  EXPECT_FALSE(gone.IsFaulted()) << "a vanished modal ends the slide quietly";
  EXPECT_EQ(Blocker("Bank"), nullptr);
}

TEST_F(ModalPresentationTest, ATapDuringTheSlideIsSwallowedByTheBlocker) {
  // A map button behind the new screen, away from where the screen will arrive.
  Image* behind = MakeImage("MapButton", host_->sceneObject(), {1000, 600, 200, 100});
  int clicks = 0;
  behind->sceneObject()->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });
  // The first tap proves that the button is reachable. The modal spans x 100 to 500, so it can't
  // cover the point at 1100, and a lost tap must be the blocker's doing.
  Down({1100, 650});
  Up({1100, 650});
  ASSERT_EQ(clicks, 1);
  RectTransform* modal = Modal(300, {100, 50});
  Task<void> slide = Slide(modal);
  Down({1100, 650});
  Up({1100, 650});
  EXPECT_EQ(clicks, 1);
  // 40 frames of 0.05 s are 2 s, four times the slide's length.
  StepFrames(40, 0.05);
  Down({1100, 650});
  Up({1100, 650});
  EXPECT_EQ(clicks, 2) << "the blocker goes with the slide";
}

TEST_F(ModalPresentationTest, ASlideWithoutARectangleHostFails) {
  // Failure is reported through the returned task, already faulted before any frame runs, and not
  // by a throw at the call.
  Task<void> none = Nv1ModalPresentationUtility::PlayPresentationAsync(nullptr, source_.Token());
  EXPECT_TRUE(none.IsFaulted());
  SceneObject* plain = SceneObject::Create("Plain");
  // The parent has a plain transform, so there is no rectangle whose size and space the slide
  // could use.
  SceneObject* modal = SceneObject::Create("Orphan", plain, TransformKind::Rect);
  Task<void> orphan = Nv1ModalPresentationUtility::PlayPresentationAsync(modal->rectTransform(), source_.Token());
  EXPECT_TRUE(orphan.IsFaulted());
  EXPECT_EQ(host_->sceneObject()->Find("OrphanPresentationInputBlocker"), nullptr);
}

}  // namespace
}  // namespace nv1::game
