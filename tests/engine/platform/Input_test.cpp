/*
 * Queues mouse and touch events, steps the engine by a frame and compares the pointer and touch
 * state that frame reports. Events wait in Input's static queue until the hook installed in SetUp
 * takes them up during a frame, so each test has to queue first, then step, then look. Mouse
 * events and the first finger both drive the primary pointer, while touches also keep a phase of
 * their own.
 */
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Errors.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

class InputTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Input::ResetForTests();
    // Without the hook the queued events would not reach the frames that StepFrames runs. The
    // first test resets Input again for each case and its events still arrive, so a reset has to
    // leave the hook installed.
    Input::InstallFrameHook();
  }
  void TearDown() override {
    Input::ResetForTests();
    EngineFixture::TearDown();
  }
  // "D" pressed this frame, "H" held, "U" released this frame, "-" nothing.
  static std::string Pointer() {
    // Letters combine in the order D, H, U. A press counts as held in the same frame and reads
    // "DH", while a release is no longer held and reads "U" alone.
    std::string s;
    if (Input::GetPointerDown()) s += "D";
    if (Input::GetPointer()) s += "H";
    if (Input::GetPointerUp()) s += "U";
    return s.empty() ? "-" : s;
  }
};

TEST_F(InputTest, EachPointerChangesStateOncePerFrameSoNoPressOrReleaseIsLost) {
  struct Step {
    // Several events of one pointer are spread over frames, one change of state each. The double
    // tap queues four events before the first frame, and they come out as DH, U, DH, U although
    // nothing more is queued.
    std::vector<PointerEventKind> events;  // queued before the frame
    std::string pointer;                   // state seen during the frame
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } const cases[] = {
      {"press then release in one frame", {{{PointerEventKind::Down, PointerEventKind::Up}, "DH"}, {{}, "U"}, {{}, "-"}}},
      {"double tap in one frame",
       {{{PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Down, PointerEventKind::Up}, "DH"},
        {{}, "U"},
        {{}, "DH"},
        {{}, "U"}}},
      {"ordinary press, hold, release", {{{PointerEventKind::Down}, "DH"}, {{}, "H"}, {{PointerEventKind::Up}, "U"}}},
      {"release without press is ignored", {{{PointerEventKind::Up}, "-"}}},
  };
  for (const Case& c : cases) {
    // Drops events and a held button left by the case before, which would shift the states of this
    // one.
    Input::ResetForTests();
    int frame = 0;
    for (const Step& s : c.steps) {
      for (PointerEventKind k : s.events) Input::QueueMouse(k, {10, 20});
      StepFrames(1);
      EXPECT_EQ(Pointer(), s.pointer) << c.what << ", frame " << frame;
      ++frame;
    }
  }
}

TEST_F(InputTest, FirstFingerDrivesThePrimaryPointerAndTouchesKeepTheirPhases) {
  Input::QueueTouch(PointerEventKind::Down, 0, {100, 100});
  StepFrames(1);
  EXPECT_EQ(Pointer(), "DH");
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  // The limit of one change per frame holds for each finger by itself, so the press of finger 1
  // and the move of finger 0 both show in the same frame.
  Input::QueueTouch(PointerEventKind::Down, 1, {300, 100});
  Input::QueueTouch(PointerEventKind::Move, 0, {110, 105});
  StepFrames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The distance from the last frame's position: (110, 105) less (100, 100).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, 5}));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(Input::pointerPosition(), (Vector2{110, 105}));

  // The second finger lifting does not release the primary pointer.
  Input::QueueTouch(PointerEventKind::Up, 1, {300, 100});
  StepFrames(1);
  EXPECT_EQ(Pointer(), "H");
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // An ended touch stays listed for the frame that reports Ended and is dropped in the next.
  StepFrames(1);
  EXPECT_EQ(Input::touchCount(), 1);

  Input::QueueCancelAll();
  StepFrames(1);
  // For the primary pointer a cancel looks like a release; only the touch phase tells the two
  // apart.
  EXPECT_EQ(Pointer(), "U");
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_THROW(Input::GetTouch(5), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace nv1
