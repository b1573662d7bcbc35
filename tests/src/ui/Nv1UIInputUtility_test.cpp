/*
 * Checks whether the mouse or a finger counts as over the interface, against one button image on a
 * canvas. Each test queues input at screen points and steps a frame before asking, since the
 * queries follow the processed input and not the queue. The fixture makes no event system, so a
 * test that needs one makes it first.
 */
#include "src/ui/Nv1UIInputUtility.h"

#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace nv1::game {
namespace {

class Nv1UIInputUtilityTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // The engine's own input, so that touches reach both the event system and the test.
    EventSystem::SetPointerSource(EventSystem::PointersFromInput);
    Input::InstallFrameHook();
    Canvas* canvas = MakeCanvas();
    // The points the tests use follow from this rectangle: (150, 150) is on the button, while
    // (600, 600) and (600, 300) are off it.
    MakeImage("Button", canvas->sceneObject(), {100, 100, 200, 100});
  }
};

TEST_F(Nv1UIInputUtilityTest, WithoutAnEventSystemNothingIsOverTheInterface) {
  // The mouse is on the button, so only the lack of an event system can make the answer false.
  Input::QueueMouse(PointerEventKind::Move, {150, 150});
  StepFrames();
  EXPECT_FALSE(Nv1UIInputUtility::IsPrimaryPointerOverUi());
  EXPECT_FALSE(Nv1UIInputUtility::IsTouchPointerOverUi(0));
}

TEST_F(Nv1UIInputUtilityTest, TheFirstFingerDownDecidesElseTheMouse) {
  MakeEventSystem();
  Input::QueueMouse(PointerEventKind::Move, {150, 150});
  StepFrames();
  EXPECT_TRUE(Nv1UIInputUtility::IsPrimaryPointerOverUi());
  Input::QueueMouse(PointerEventKind::Move, {600, 600});
  StepFrames();
  EXPECT_FALSE(Nv1UIInputUtility::IsPrimaryPointerOverUi());

  // A finger on the field, then a second one on the button: the first decides.
  Input::QueueTouch(PointerEventKind::Down, 4, {600, 300});
  StepFrames();
  Input::QueueTouch(PointerEventKind::Down, 7, {150, 150});
  StepFrames();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_FALSE(Nv1UIInputUtility::IsPrimaryPointerOverUi());
  EXPECT_FALSE(Nv1UIInputUtility::IsTouchPointerOverUi(4));

  // Both fingers are lifted so that finger 9 is the first one down. The last mouse move went to
  // (600, 600), off the button, so the true answer below comes from the finger.
  Input::QueueTouch(PointerEventKind::Up, 4, {600, 300});
  Input::QueueTouch(PointerEventKind::Up, 7, {150, 150});
  StepFrames(2);
  Input::QueueTouch(PointerEventKind::Down, 9, {150, 150});
  StepFrames();
  EXPECT_TRUE(Nv1UIInputUtility::IsPrimaryPointerOverUi());
  EXPECT_TRUE(Nv1UIInputUtility::IsTouchPointerOverUi(9));
}

}  // namespace
}  // namespace nv1::game
