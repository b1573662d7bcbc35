// Raycasts through masks and canvas groups, and the pointer gestures the event system turns
// into events: click against drag, drop before end drag, bubbling, hover, extra pointers and
// handlers that go away mid-gesture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRaycaster.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace nv1 {
namespace {

using testing::ClickRecorder;
using testing::DragRecorder;
using testing::DropRecorder;
using testing::EventJournal;
using testing::HoverRecorder;
using Journal = std::vector<std::string>;

// Drives the event system with scripted pointers and compares what the handlers heard. Recorder
// components on the scene's objects append entries such as "item:Down" to one shared journal, so a
// single comparison covers which handler was called, how often and in what order. The raycast
// cases skip the gestures and ask only for the name of the object hit. A separate test without the
// fixture, at the end, checks how queued touches and mouse events become the pointer samples that
// gestures start from.
class EventSystemTest : public testing::UiFixture {
 protected:
  // The recorders hold this same journal, so tests that run several cases empty it with clear()
  // instead of putting a new one in its place.
  EventJournal journal = std::make_shared<Journal>();

  // A miss gives an empty string, which lets the cases write "nothing hit" as "".
  static std::string HitName(Vector2 p) {
    RaycastResult r = CanvasRaycaster::RaycastFirst(p);
    return r.gameObject ? r.gameObject->name() : "";
  }
};

TEST_F(EventSystemTest, RaycastFindsTheTopmostGraphicThatCatchesRays) {
  struct Case {
    const char* name;
    std::function<void()> build;
    Vector2 point;
    const char* hit;
  };
  // Every case starts from a canvas with "back" under "front", both 100 x 100 at the origin.
  Canvas* canvas = nullptr;
  // The build steps capture canvas and front by reference. Both are still null while the table is
  // made, and each case sets them after Fresh and before its build step runs.
  Image* front = nullptr;
  // The mask's own graphic is taken out of raycasts, so it can only clip. Front still covers 100
  // by 100, but only the 40 by 40 inside the mask counts: (30, 30) hits it, while (50, 50) falls
  // through to "back".
  auto frontInMask = [&] {
    Image* mask = MakeImage("mask", canvas->sceneObject(), {0, 0, 40, 40});
    mask->SetRaycastTarget(false);
    mask->sceneObject()->AddComponent<Mask>();
    front->sceneObject()->SetParent(mask->sceneObject(), false);
  };
  const std::vector<Case> cases = {
      {"the later sibling is on top", [] {}, {50, 50}, "front"},
      {"outside every rectangle", [] {}, {150, 50}, ""},
      {"not a raycast target", [&] { front->SetRaycastTarget(false); }, {50, 50}, "back"},
      {"alpha does not matter", [&] { front->SetColor({1, 1, 1, 0}); }, {50, 50}, "front"},
      {"a disabled graphic", [&] { front->SetEnabled(false); }, {50, 50}, "back"},
      {"an inactive object", [&] { front->sceneObject()->SetActive(false); }, {50, 50}, "back"},
      {"a canvas group that blocks no rays",
       [&] {
         SceneObject* group = MakeRect("group", canvas->sceneObject(), {0, 0, 100, 100})->sceneObject();
         // The group's setting reaches the graphics below it, so front stops catching rays
         // although its own raycast target flag is untouched.
         group->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         front->sceneObject()->SetParent(group, false);
       },
       {50, 50}, "back"},
      {"an inner group that ignores its parents blocks again",
       [&] {
         SceneObject* outer = MakeRect("outer", canvas->sceneObject(), {0, 0, 100, 100})->sceneObject();
         outer->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         SceneObject* inner = MakeRect("inner", outer, {0, 0, 100, 100})->sceneObject();
         // The inner group keeps its default of blocking rays. Ignoring its parents cuts it off
         // from the outer group's setting, so front is hit again.
         inner->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
         front->sceneObject()->SetParent(inner, false);
       },
       {50, 50}, "front"},
      {"a mask leaves points outside it to what lies behind",
       frontInMask,
       {50, 50}, "back"},
      {"inside the mask the child is hit",
       frontInMask,
       {30, 30}, "front"},
      {"a hidden mask graphic still catches rays",
       [&] {
         Image* mask = MakeImage("mask", canvas->sceneObject(), {0, 0, 60, 60});
         mask->sceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
         front->sceneObject()->SetParent(mask->sceneObject(), false);
         // Front is shrunk so that it no longer covers (50, 50). Only the mask and "back" are left
         // there, and the hit must be the mask although it is not drawn.
         front->rectTransform()->SetSizeDelta({20, 20});
       },
       {50, 50}, "mask"},
      {"a canvas of higher sorting order is on top",
       [&] {
         // The small image covers (50, 50) as front does, so the sorting order alone decides which
         // is hit. The next case does the same with a canvas below.
         Canvas* top = MakeCanvas("top", 5);
         MakeImage("over", top->sceneObject(), {40, 40, 20, 20});
       },
       {50, 50}, "over"},
      {"a canvas of lower sorting order is below",
       [&] {
         Canvas* low = MakeCanvas("low", -5);
         MakeImage("under", low->sceneObject(), {40, 40, 20, 20});
       },
       {50, 50}, "front"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    canvas = MakeCanvas();
    MakeImage("back", canvas->sceneObject(), {0, 0, 100, 100});
    front = MakeImage("front", canvas->sceneObject(), {0, 0, 100, 100});
    // Runs last because the build steps change or reparent the front image just made.
    c.build();
    EXPECT_EQ(HitName(c.point), c.hit);
  }
}

TEST_F(EventSystemTest, ATapClicksAndADragPastTheThresholdDoesNot) {
  struct Case {
    const char* name;
    std::vector<Vector2> moves;  // pointer positions between press and release
    Vector2 release;
    bool itemDrags;  // the item handles the drag itself (an item slot) instead of its list
    Journal expected;
  };
  // The wobble ends about 9.4 pixels from the press and stays a click, while a move of 10 pixels
  // already starts a drag. When the list takes the drag, the item gets its Up at once and no
  // Click. An item that drags itself gets its Up at the release, and still no Click, although the
  // pointer is back where it started.
  const std::vector<Case> cases = {
      {"tap", {}, {50, 50}, false, {"item:Down", "item:Up", "item:Click"}},
      {"small wobble under the threshold", {{55, 58}}, {55, 58}, false, {"item:Down", "item:Up", "item:Click"}},
      {"drag of the list",
       {{50, 60}, {50, 70}},
       {50, 70},
       false,
       {"item:Down", "list:BeginDrag", "item:Up", "list:Drag", "list:Drag", "list:EndDrag"}},
      {"release on another clickable", {}, {250, 50}, false, {"item:Down", "item:Up"}},
      {"drag of the item itself",
       {{50, 65}},
       {50, 50},
       true,
       {"item:Down", "item:BeginDrag", "item:Drag", "item:Up", "item:EndDrag"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    journal->clear();
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    Image* list = MakeImage("list", canvas->sceneObject(), {0, 0, 400, 200});
    Image* item = MakeImage("item", list->sceneObject(), {0, 0, 100, 100});
    // The item handles clicks but, unless the case says otherwise, not drags, so a drag that
    // starts on it goes up to the list.
    item->sceneObject()->AddComponent<ClickRecorder>(journal, "item");
    MakeImage("other", list->sceneObject(), {200, 0, 100, 100})->sceneObject()->AddComponent<ClickRecorder>(journal, "other");
    (c.itemDrags ? item->sceneObject() : list->sceneObject())->AddComponent<DragRecorder>(journal, c.itemDrags ? "item" : "list");
    Down({50, 50});
    for (Vector2 m : c.moves) Move(m);
    // A release does not start or continue a drag by itself: the jump to (250, 50) gives no
    // BeginDrag, and the item's own drag gets no second Drag on the way back.
    Up(c.release);
    EXPECT_EQ(*journal, c.expected);
  }
}

TEST_F(EventSystemTest, DropReachesTheTargetBeforeEndDragReachesTheSource) {
  struct Case {
    Vector2 release;
    Journal expected;
  };
  // The first point lies on b, the second on the panel beside its children, and the third outside
  // the panel, where nothing takes the drop but the source still gets its EndDrag.
  const Case cases[] = {
      {{250, 50}, {"a:BeginDrag", "a:Drag", "b:Drop", "a:EndDrag"}},
      // The drop bubbles from the hit object to the first drop handler above it.
      {{250, 150}, {"a:BeginDrag", "a:Drag", "panel:Drop", "a:EndDrag"}},
      {{900, 700}, {"a:BeginDrag", "a:Drag", "a:EndDrag"}},
  };
  for (const Case& c : cases) {
    Fresh();
    journal->clear();
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    Image* panel = MakeImage("panel", canvas->sceneObject(), {0, 0, 400, 200});
    panel->sceneObject()->AddComponent<DropRecorder>(journal, "panel");
    Image* a = MakeImage("a", panel->sceneObject(), {0, 0, 100, 100});
    Image* b = MakeImage("b", panel->sceneObject(), {200, 0, 100, 100});
    b->sceneObject()->AddComponent<DropRecorder>(journal, "b");
    auto* drag = a->sceneObject()->AddComponent<DragRecorder>(journal, "a");
    // The source could take a drop as well, but no expected journal contains "a:Drop".
    a->sceneObject()->AddComponent<DropRecorder>(journal, "a");
    // As an item slot does: while dragged it lets rays through to what lies under it.
    auto* group = a->sceneObject()->AddComponent<CanvasGroup>();
    drag->onBeginDrag = [group](PointerEventData&) { group->SetBlocksRaycasts(false); };
    Down({50, 50});
    // The pointer has to move before it is released, since a release alone starts no drag. This
    // one move is past the threshold and gives both BeginDrag and Drag.
    Move(c.release);
    Up(c.release);
    EXPECT_EQ(*journal, c.expected);
  }
}

TEST_F(EventSystemTest, EventsBubbleToTheFirstHandlerAndHoverEntersAndExitsOnce) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  Image* panel = MakeImage("panel", canvas->sceneObject(), {0, 0, 400, 200});
  panel->sceneObject()->AddComponent<HoverRecorder>(journal, "panel");
  panel->sceneObject()->AddComponent<ClickRecorder>(journal, "panel");
  // Neither child has a handler, so what hits them goes up to the panel. Moving from one to the
  // other stays within the panel and must give no second Enter and no Exit.
  MakeImage("left", panel->sceneObject(), {0, 0, 100, 100});
  MakeImage("right", panel->sceneObject(), {200, 0, 100, 100});

  Move({600, 600});  // the mouse hovers without a button down
  Move({50, 50});
  Move({250, 50});
  Down({250, 50});
  Up({250, 50});
  Move({600, 600});
  EXPECT_EQ(*journal, (Journal{"panel:Enter", "panel:Down", "panel:Up", "panel:Click", "panel:Exit"}));
}

TEST_F(EventSystemTest, ExtraPointersAreIgnoredDuringAGesture) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  Image* source = MakeImage("source", canvas->sceneObject(), {0, 0, 100, 100});
  source->sceneObject()->AddComponent<DragRecorder>(journal, "source");
  MakeImage("button", canvas->sceneObject(), {500, 0, 100, 100})->sceneObject()->AddComponent<ClickRecorder>(journal, "button");

  Down({50, 50}, 0);
  Move({50, 80}, 0);
  // A second finger taps the button while the first one drags.
  Pointer({50, 90}, false, false, true, 0);
  Pointer({550, 50}, true, false, true, 1);
  StepFrames();
  // The first finger has not moved since the last frame, so it adds no Drag: the two expected come
  // from the moves to y 80 and y 90.
  Pointer({50, 90}, false, false, true, 0);
  Pointer({550, 50}, false, true, false, 1);
  StepFrames();
  Up({50, 90}, 0);
  EXPECT_EQ(*journal, (Journal{"source:BeginDrag", "source:Drag", "source:Drag", "source:EndDrag"}));

  // Once the gesture is over the other pointer is heard again.
  journal->clear();
  // The same pointer id that was ignored before must now start a gesture of its own, so being
  // ignored leaves no mark on it.
  Down({550, 50}, 1);
  Up({550, 50}, 1);
  EXPECT_EQ(*journal, (Journal{"button:Down", "button:Up", "button:Click"}));
}

TEST_F(EventSystemTest, AHandlerDisabledOrDestroyedMidGestureGetsNothingMore) {
  struct Case {
    const char* name;
    std::function<void(SceneObject& slot)> interrupt;
    std::function<void(SceneObject& slot)> resume;  // a frame later
  };
  auto nothing = [](SceneObject&) {};
  const std::vector<Case> cases = {
      {"handlers disabled, then enabled again",
       [](SceneObject& slot) {
         // Both handlers go, so neither the drag nor the pending press has anyone left to report
         // to. Enabling them again must not revive the gesture.
         slot.GetComponent<DragRecorder>()->SetEnabled(false);
         slot.GetComponent<ClickRecorder>()->SetEnabled(false);
       },
       [](SceneObject& slot) {
         slot.GetComponent<DragRecorder>()->SetEnabled(true);
         slot.GetComponent<ClickRecorder>()->SetEnabled(true);
       }},
      {"object deactivated, then activated again", [](SceneObject& slot) { slot.SetActive(false); },
       [](SceneObject& slot) { slot.SetActive(true); }},
      {"object destroyed", [](SceneObject& slot) { Object::Destroy(&slot); }, nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    journal->clear();
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    SceneObject* slot = MakeImage("slot", canvas->sceneObject(), {0, 0, 100, 100})->sceneObject();
    slot->AddComponent<ClickRecorder>(journal, "slot");
    slot->AddComponent<DragRecorder>(journal, "slot");
    Down({50, 50});
    // One object takes both the press and the drag, so no early Up is sent. A missing Up in the
    // journal is therefore due to the interruption.
    Move({50, 70});
    // Tells after the frame whether the object still exists. In the destroyed case the plain slot
    // pointer must not be used any more.
    Ref<SceneObject> keep(slot);
    c.interrupt(*slot);
    StepFrames();  // the change is seen even in a frame without movement
    if (keep) c.resume(*slot);
    // The pointer goes on as if nothing had happened. An ended gesture must give no Drag, Up,
    // Click or EndDrag, even to handlers that are enabled again.
    Move({50, 80});
    Up({50, 80});
    EXPECT_EQ(*journal, (Journal{"slot:Down", "slot:BeginDrag", "slot:Drag"}));
  }
}

TEST_F(EventSystemTest, PointerOverAnElementForTheMouseAndForAFinger) {
  EventSystem* es = MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  MakeImage("button", canvas->sceneObject(), {0, 0, 100, 100});
  // Lies under the mouse at (250, 50) but is no raycast target, so the mouse counts as being over
  // nothing.
  MakeImage("ghost", canvas->sceneObject(), {200, 0, 100, 100})->SetRaycastTarget(false);

  Move({50, 50});
  EXPECT_TRUE(es->IsPointerOverGameObject());
  Move({250, 50});
  EXPECT_FALSE(es->IsPointerOverGameObject());

  // The mouse is kept over the ghost while finger 7 presses the button, so a true answer for 7
  // cannot come from the mouse. Pointer 8 was never seen and must give false.
  Pointer({250, 50}, false, false, false);
  Pointer({60, 60}, true, false, true, 7);
  StepFrames();
  EXPECT_TRUE(es->IsPointerOverGameObject(7));
  EXPECT_FALSE(es->IsPointerOverGameObject(8));
  Pointer({250, 50}, false, false, false);
  Pointer({60, 60}, false, true, false, 7);
  StepFrames();
  EXPECT_TRUE(es->IsPointerOverGameObject(7)) << "a finger lifted this frame still answers";
  // Only the mouse is reported in this frame. The finger was lifted one frame earlier, so its
  // answer ends here.
  Pointer({250, 50}, false, false, false);
  StepFrames();
  EXPECT_FALSE(es->IsPointerOverGameObject(7));

  // Without an event system nothing is over an element.
  Object::Destroy(es->sceneObject());
  StepFrames();
  EXPECT_EQ(EventSystem::current(), nullptr);
}

}  // namespace
}  // namespace nv1

namespace nv1 {
namespace {

// The steps build on each other: a finger put down in one stays down in the next until it is
// lifted or cancelled.
TEST(EventSystemInputTest, PointersComeFromTheTouchesOrElseTheMouse) {
  // Input keeps its state outside the test, so it is reset both here and at the end to keep queued
  // events and held fingers from passing between tests.
  Input::ResetForTests();
  // A sample lists the pointer's id, its position and the pressed, released and held flags. The
  // mouse has the id -1.
  struct Step {
    std::function<void()> queue;
    std::vector<PointerSample> expected;
  };
  // While a touch exists the mouse sample is left out, and a finger without a new event, such as 4
  // when 3 lifts, is still reported as held. After the cancel the mouse returns at (12, 10), where
  // finger 3 last was, and not at its own last position of (7, 8).
  const std::vector<Step> steps = {
      {[] { Input::QueueMouse(PointerEventKind::Move, {5, 6}); }, {{-1, {5, 6}, false, false, false}}},
      {[] { Input::QueueMouse(PointerEventKind::Down, {5, 6}); }, {{-1, {5, 6}, true, false, true}}},
      {[] { Input::QueueMouse(PointerEventKind::Up, {7, 8}); }, {{-1, {7, 8}, false, true, false}}},
      {[] { Input::QueueTouch(PointerEventKind::Down, 3, {10, 10}); }, {{3, {10, 10}, true, false, true}}},
      {[] {
         Input::QueueTouch(PointerEventKind::Move, 3, {12, 10});
         Input::QueueTouch(PointerEventKind::Down, 4, {50, 50});
       },
       {{3, {12, 10}, false, false, true}, {4, {50, 50}, true, false, true}}},
      {[] { Input::QueueTouch(PointerEventKind::Up, 3, {12, 10}); },
       {{3, {12, 10}, false, true, false}, {4, {50, 50}, false, false, true}}},
      // A cancelled finger is left out, which cancels its gesture.
      {[] { Input::QueueCancelAll(); }, {{-1, {12, 10}, false, false, false}}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].queue();
    // Events queued by the step count as this frame's only after BeginFrame, so the samples are
    // read after it.
    Input::BeginFrame();
    EXPECT_EQ(EventSystem::PointersFromInput(), steps[i].expected) << "step " << i;
  }
  Input::ResetForTests();
}

}  // namespace
}  // namespace nv1
