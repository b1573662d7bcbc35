// Scroll views: normalised positions, dragging the content, the elastic edge that springs
// back, coasting after a fling, and the clamped edge.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace nv1 {
namespace {

class ScrollRectTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Build(900);
  }
  // A 400 x 300 view at the origin with a content of the given height hanging from its top.
  void Build(float contentHeight) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    Image* view = MakeImage("view", canvas->sceneObject(), {0, 0, 400, 300});
    scroll = view->sceneObject()->AddComponent<ScrollRect>();
    scroll->SetHorizontal(false);
    content = MakeRect("content", view->sceneObject(), {0, 0, 400, contentHeight});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 1});
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
  }
  // Presses in the view, crosses the drag threshold, then moves by `by` in `steps` frames.
  void DragBy(float by, int steps = 1) {
    Down({200, 150});
    Move({200, 150 + (by > 0 ? 10.0f : -10.0f)});
    const float start = 150 + (by > 0 ? 10.0f : -10.0f);
    for (int i = 1; i <= steps; ++i) Move({200, start + by * float(i) / float(steps)});
  }
  float ContentY() const { return content->anchoredPosition().y; }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, VerticalNormalisedPositionRunsFromTopOneToBottomZero) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  struct Case {
    float position;
    float contentY;
  };
  const Case cases[] = {{0, 600}, {0.5f, 300}, {1, 0}, {0.25f, 450}};
  for (const Case& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.position);
    EXPECT_FLOAT_EQ(ContentY(), c.contentY) << c.position;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.position, 1e-6) << c.position;
  }
  scroll->SetVelocity({0, 500});
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_EQ(scroll->velocity().y, 0) << "setting a position stops the motion";
}

TEST_F(ScrollRectTest, DraggingMovesTheContentAndTheElasticEdgeSpringsBack) {
  DragBy(100, 4);
  EXPECT_FLOAT_EQ(ContentY(), 100) << "inside its range the content follows the pointer";

  // Pulled down past its top edge, it moves less than the pointer and returns when released.
  Fresh();
  Build(900);
  DragBy(-100);
  const float rubber = (1 - 1 / (100 * 0.55f / 300 + 1)) * 300;
  EXPECT_NEAR(ContentY(), -rubber, 1e-3);
  Up({200, 40});
  StepFrames(60);
  EXPECT_NEAR(ContentY(), 0, 0.5);
}

TEST_F(ScrollRectTest, AFlingCoastsAndSlowsDownUnlessInertiaIsOff) {
  for (bool inertia : {true, false}) {
    SCOPED_TRACE(inertia);
    Fresh();
    Build(5000);
    scroll->SetInertia(inertia);
    scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
    DragBy(300, 6);
    Up({200, 460});
    const float released = ContentY();
    StepFrames(5);
    const float soon = ContentY();
    StepFrames(5);
    const float later = ContentY();
    if (inertia) {
      EXPECT_GT(soon, released);
      EXPECT_GT(later, soon);
      EXPECT_LT(later - soon, soon - released) << "it slows down";
    } else {
      EXPECT_FLOAT_EQ(soon, released);
      EXPECT_FLOAT_EQ(later, released);
    }
  }
}

TEST_F(ScrollRectTest, AClampedContentStopsAtItsEdges) {
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  DragBy(-100);
  EXPECT_FLOAT_EQ(ContentY(), 0);
  DragBy(2000);
  EXPECT_FLOAT_EQ(ContentY(), 600) << "the bottom edge stops at the view's bottom";
}

}  // namespace
}  // namespace nv1
