/*
 * Drives the static safe-area service through changing insets, orientation and canvas scale, and
 * checks on which side it puts the notch, how wide it takes it to be and when it reports a change.
 * A test sets the screen first and then polls, because the service picks the new values up in a
 * poll. A listener on the change event counts in raised_, which shows whether a poll found
 * something new. PollScreen covers pixels and side, while Poll with a canvas also turns the pixels
 * into canvas units. As the state is static, it is reset before and after each test.
 */
#include "src/ui/Nv1SafeAreaService.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

class Nv1SafeAreaServiceTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Nv1SafeAreaService::ResetForTests();
    Screen::SetSize(2436, 1125);
    // The listener captures this while the event is static, so TearDown resets the service before
    // the fixture goes.
    Nv1SafeAreaService::OnSafeAreaChanged.Add(QxCallback<>::Bind([this] { ++raised_; }));
  }
  void TearDown() override {
    Nv1SafeAreaService::ResetForTests();
    EngineFixture::TearDown();
  }
  static void Notch(float left, float right, bool landscapeRight) {
    Screen::SetSafeAreaInsets(left, right);
    Screen::SetLandscapeRight(landscapeRight);
  }
  static Canvas* MakeCanvas(float scale) {
    Canvas* canvas = SceneObject::Create("Canvas", nullptr, TransformKind::Rect)->AddComponent<Canvas>();
    canvas->SetScaleFactor(scale);
    return canvas;
  }
  int raised_ = 0;
};

TEST_F(Nv1SafeAreaServiceTest, TheLargerInsetIsTheNotchAndNearlyEqualInsetsFollowTheOrientation) {
  struct Case {
    const char* name;
    float left, right;
    bool landscapeRight;
    bool onLeft;
    float inset;
  } const cases[] = {
      {"44 and 44.3 turned left", 44, 44.3f, false, true, 44},
      {"44 and 44.3 turned right", 44, 44.3f, true, false, 44.3f},
      {"44.3 and 44 turned left", 44.3f, 44, false, true, 44.3f},
      {"just over half a pixel apart", 44, 44.6f, false, false, 44.6f},
      {"a left notch turned right", 132, 0, true, true, 132},
      {"a right notch turned left", 0, 132, false, false, 132},
      {"no notch turned left", 0, 0, false, true, 0},
      {"no notch turned right", 0, 0, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Nv1SafeAreaService::ResetForTests();
    Notch(c.left, c.right, c.landscapeRight);
    Nv1SafeAreaService::PollScreen();
    // More than half a pixel apart, the larger inset wins whatever the orientation. Closer than
    // that, the orientation picks the side and the inset is that side's own: 44 and 44.3 turned
    // left give 44, although the right one is larger.
    EXPECT_EQ(Nv1SafeAreaService::IsNotchOnLeft(), c.onLeft);
    // The right inset is the screen less the safe area's right edge: a few ulps of 2436 off.
    EXPECT_NEAR(Nv1SafeAreaService::NotchInsetPixels(), c.inset, 1e-3);
    EXPECT_EQ(Nv1SafeAreaService::ResolveNotchOnLeft(c.left, c.right), c.onLeft);
  }
}

TEST_F(Nv1SafeAreaServiceTest, OnlyARealChangeRaisesTheEventAndTheRevision) {
  Notch(44, 44.3f, false);
  Nv1SafeAreaService::PollScreen();
  EXPECT_EQ(raised_, 1);
  EXPECT_EQ(Nv1SafeAreaService::HorizontalLayoutRevision(), 1);

  // Unchanged, and a screen that changes size while the inset and side stay: nothing.
  Nv1SafeAreaService::PollScreen();
  Screen::SetSize(2532, 1170);
  Nv1SafeAreaService::PollScreen();
  EXPECT_EQ(raised_, 1);
  EXPECT_EQ(Nv1SafeAreaService::HorizontalLayoutRevision(), 1);
  // ...but every poll records what it saw.
  EXPECT_EQ(Nv1SafeAreaService::LastScreenWidth(), 2532);
  EXPECT_EQ(Nv1SafeAreaService::LastScreenHeight(), 1170);

  // Turning the phone with symmetric insets moves the notch: one event.
  Notch(44, 44.3f, true);
  // The side goes from left to right and the inset from 44 to 44.3, yet one poll reports both
  // together. The second poll finds nothing new.
  Nv1SafeAreaService::PollScreen();
  Nv1SafeAreaService::PollScreen();
  EXPECT_EQ(raised_, 2);
  EXPECT_FALSE(Nv1SafeAreaService::IsNotchOnLeft());
  EXPECT_EQ(Nv1SafeAreaService::LastOrientation(), int(ScreenOrientation::LandscapeRight));

  // Turning it with a one-sided notch keeps inset and side: nothing.
  Notch(0, 132, true);
  Nv1SafeAreaService::PollScreen();
  EXPECT_EQ(raised_, 3);
  // The insets differ by 132, so the orientation has no say and the turn changes nothing.
  Screen::SetLandscapeRight(false);
  Nv1SafeAreaService::PollScreen();
  EXPECT_EQ(raised_, 3);
  EXPECT_EQ(Nv1SafeAreaService::HorizontalLayoutRevision(), 3);
}

TEST_F(Nv1SafeAreaServiceTest, CanvasUnitsComeOnlyFromPollsWithACanvas) {
  Notch(0, 120, false);
  Canvas* canvas = MakeCanvas(2);

  Nv1SafeAreaService::PollScreen();
  EXPECT_FLOAT_EQ(Nv1SafeAreaService::NotchInsetCanvasUnits(), 0);
  // The stored units stay 0 after a screen poll, while this getter works them out on the spot: 120
  // pixels / scale 2 = 60.
  EXPECT_FLOAT_EQ(Nv1SafeAreaService::GetNotchInsetCanvasUnits(canvas), 60);
  EXPECT_FLOAT_EQ(Nv1SafeAreaService::LastCanvasScaleFactor(), -1);

  Nv1SafeAreaService::Poll(canvas);
  EXPECT_FLOAT_EQ(Nv1SafeAreaService::NotchInsetCanvasUnits(), 60);
  EXPECT_FLOAT_EQ(Nv1SafeAreaService::LastCanvasScaleFactor(), 2);
  EXPECT_EQ(raised_, 2);

  // The same pixels on a canvas of another scale change the units alone: reported.
  canvas->SetScaleFactor(1.5f);
  // 120 pixels / 1.5 make 80 units. The pixels are the same as before, so the units are part of
  // what counts as a change.
  Nv1SafeAreaService::Poll(canvas);
  EXPECT_FLOAT_EQ(Nv1SafeAreaService::NotchInsetCanvasUnits(), 80);
  EXPECT_EQ(raised_, 3);
  Nv1SafeAreaService::Poll(canvas);
  Nv1SafeAreaService::PollScreen();
  EXPECT_EQ(raised_, 3);
  EXPECT_FLOAT_EQ(Nv1SafeAreaService::NotchInsetCanvasUnits(), 80);

  // A new notch seen without a canvas keeps the old units until a canvas poll.
  Notch(0, 30, false);
  Nv1SafeAreaService::PollScreen();
  EXPECT_FLOAT_EQ(Nv1SafeAreaService::NotchInsetPixels(), 30);
  EXPECT_FLOAT_EQ(Nv1SafeAreaService::NotchInsetCanvasUnits(), 80);
  EXPECT_FLOAT_EQ(Nv1SafeAreaService::GetNotchInsetCanvasUnits(nullptr), 0);
}

TEST_F(Nv1SafeAreaServiceTest, APollWithoutACanvasObjectDoesNothingAtAll) {
  Notch(100, 0, false);
  Nv1SafeAreaService::Poll(nullptr);
  EXPECT_EQ(raised_, 0);
  // The -1 values are the service's initial ones, so not even the screen size was recorded.
  EXPECT_EQ(Nv1SafeAreaService::LastScreenWidth(), -1);
  EXPECT_EQ(Nv1SafeAreaService::LastSafeArea(), (Rect{-1, -1, -1, -1}));
  EXPECT_FLOAT_EQ(Nv1SafeAreaService::NotchInsetPixels(), 0);
}

TEST_F(Nv1SafeAreaServiceTest, AListenerThatLeavesWhileTheEventRunsIsStillCalledThatOnce) {
  int calls = 0;
  QxCallback<> leaving;
  leaving = QxCallback<>::Bind([&] {
    ++calls;
    // The callback is captured by reference because it has to exist before it can be bound to a
    // lambda that removes it. It leaves during the first event, so the second one reaches the
    // raised_ counter alone.
    Nv1SafeAreaService::OnSafeAreaChanged.Remove(leaving);
  });
  Nv1SafeAreaService::OnSafeAreaChanged.Add(leaving);
  Notch(50, 0, false);
  Nv1SafeAreaService::PollScreen();
  Notch(60, 0, false);
  Nv1SafeAreaService::PollScreen();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(raised_, 2);
}

}  // namespace
}  // namespace nv1::game
