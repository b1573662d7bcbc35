// Buttons: click listeners bound by identity, clicks only while interactable, and the colour
// tint of each state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace nv1 {
namespace {

// Counts calls to two methods separately, so a test can tell apart two bindings on the same
// object.
class Listener : public Component {
  NV1_COMPONENT(Listener)
 public:
  void OnClicked() { ++clicks; }
  void OnOther() { ++others; }
  int clicks = 0, others = 0;
};

class ButtonTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas();
    Image* image = MakeImage("button", canvas->sceneObject(), {0, 0, 100, 50});
    button = image->sceneObject()->AddComponent<Button>();
    button->SetTargetGraphic(image);
    ColorBlock colors;
    // With no fade a tint change shows at once, with no frames to step.
    colors.fadeDuration = 0;
    button->SetColors(colors);
  }
  // Presses and releases at the middle of the 100 x 50 button.
  void Tap() {
    Down({50, 25});
    Up({50, 25});
  }
  // Plain pointers into the scene, not owned here. SetUp assigns new ones, also when a test calls
  // it again.
  Canvas* canvas = nullptr;
  Button* button = nullptr;
};

TEST_F(ButtonTest, ListenersAreBoundByIdentity) {
  auto* listener = SceneObject::Create("listener")->AddComponent<Listener>();
  // Binding twice the way screens do (remove, then add) leaves one binding.
  for (int i = 0; i < 2; ++i) {
    // On the first pass there is nothing to remove yet, and the call must accept that.
    button->onClick().RemoveListener(listener, &Listener::OnClicked);
    button->onClick().AddListener(listener, &Listener::OnClicked);
  }
  button->onClick().AddListener(listener, &Listener::OnOther);
  int plain = 0;
  // A lambda cannot be named again for removal, so AddListener returns an id to remove it by.
  const auto id = button->onClick().AddListener([&] { ++plain; });
  // Throws on every tap; the exception must end up in the log and not escape from Tap.
  button->onClick().AddListener([] { throw InvalidOperationError("a listener failed"); });
  LogCapture log;
  Tap();
  EXPECT_EQ(listener->clicks, 1);
  EXPECT_EQ(listener->others, 1);
  EXPECT_EQ(plain, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "a listener failed")) << "logged, and the others still ran";

  // Removing one method leaves the object's other binding in place, so clicks still goes up on the
  // next tap.
  button->onClick().RemoveListener(listener, &Listener::OnOther);
  button->onClick().RemoveListener(id);
  Tap();
  EXPECT_EQ(listener->clicks, 2);
  EXPECT_EQ(listener->others, 1);
  EXPECT_EQ(plain, 1);

  // A destroyed listener is skipped, not called.
  Object::Destroy(listener->sceneObject());
  // The counters are not read after this tap, since the listener's object has been destroyed.
  Tap();
}

TEST_F(ButtonTest, OnlyAnInteractableButtonClicks) {
  struct Case {
    const char* name;
    bool interactable;
    bool groupInteractable;
    bool innerGroupIgnoresParents;
    bool clicks;
  };
  const Case cases[] = {
      {"plain", true, true, false, true},
      {"not interactable", false, true, false, false},
      {"under a group that is not interactable", true, false, false, false},
      {"an inner group that ignores its parents", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Builds a new canvas and button for each case, so listeners and groups from the case before
    // do not count.
    SetUp();
    SceneObject* outer = MakeRect("outer", canvas->sceneObject(), {0, 0, 200, 200})->sceneObject();
    outer->AddComponent<CanvasGroup>()->SetInteractable(c.groupInteractable);
    SceneObject* inner = MakeRect("inner", outer, {0, 0, 200, 200})->sceneObject();
    if (c.innerGroupIgnoresParents) inner->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    // Both parents sit at the canvas origin, so the button stays under the point that Tap presses.
    button->sceneObject()->SetParent(inner, false);
    button->SetInteractable(c.interactable);
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    Tap();
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
  }
}

TEST_F(ButtonTest, TheTintShowsTheState) {
  ColorBlock colors;
  // The four states set here have different colours, so the tint alone tells which one is showing.
  colors.normalColor = {1, 1, 1, 1};
  colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
  colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  colors.disabledColor = {0.3f, 0.3f, 0.3f, 0.5f};
  colors.colorMultiplier = 1;
  colors.fadeDuration = 0;
  button->SetColors(colors);
  Graphic* g = button->targetGraphic();

  Move({300, 300});
  EXPECT_EQ(g->tintColor(), colors.normalColor);
  Move({50, 25});
  EXPECT_EQ(g->tintColor(), colors.highlightedColor);
  Down({50, 25});
  EXPECT_EQ(g->tintColor(), colors.pressedColor);
  // The pointer is still over the button when released, so the tint returns to highlighted and not
  // to normal.
  Up({50, 25});
  EXPECT_EQ(g->tintColor(), colors.highlightedColor);
  // A group switched off above the button is picked up by the frame step.
  auto* group = canvas->sceneObject()->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  StepFrames();
  EXPECT_EQ(g->tintColor(), colors.disabledColor);
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);

  // A fade takes its time on unscaled time.
  group->SetInteractable(true);
  colors.fadeDuration = 0.5f;
  button->SetColors(colors);
  // Scaled time now stands still, so the fade can finish only if it runs on unscaled time.
  Time::SetTimeScale(0);
  Move({300, 300});
  // The counts need 14 frames to end inside the 0.5 second fade and all 44 to go past it; at 60
  // frames a second that is about 0.23 and 0.73 seconds.
  StepFrames(14);
  const Color midway = g->tintColor();
  EXPECT_GT(midway.r, colors.disabledColor.r);
  EXPECT_LT(midway.r, colors.normalColor.r);
  StepFrames(30);
  EXPECT_EQ(g->tintColor(), colors.normalColor);

  button->SetTransition(Selectable::Transition::None);
  Down({50, 25});
  EXPECT_EQ(g->tintColor(), colors.normalColor) << "no transition, no tint";
}

}  // namespace
}  // namespace nv1
