// The modal base on a small modal of its own: closing once, one presentation at a time, the
// unscaled tweens and their cancellation, the zoom's full-screen frame and the content scale.
#include "src/ui/Nv1BattleModalViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/ui/PointerEventData.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

// Opens up the modal base through a small subclass and follows its life: Initialize, Show, a
// presentation running as a coroutine, then a close by the button or a destruction from outside.
// Presentations, the close hook and the closed callback all write to one trail, so a test can
// compare the exact order of events. Frames must be stepped for waits, tweens and cancellations to
// move on. The later tests call the tweens and the lay-out helpers directly, without showing a
// modal.
class TestModal final : public Nv1BattleModalViewController {
  NV1_COMPONENT(TestModal)
 public:
  using Nv1BattleModalViewController::ApplyContentScale;
  using Nv1BattleModalViewController::FadeCanvasGroupAsync;
  using Nv1BattleModalViewController::FadeGraphicAsync;
  using Nv1BattleModalViewController::FadeGraphicFromScreenRectAsync;
  using Nv1BattleModalViewController::ScaleRectAsync;
  using Nv1BattleModalViewController::SetScreenButtonInteractable;
  using Nv1BattleModalViewController::ShakeRectAsync;
  using Nv1BattleModalViewController::StartPresentation;
  using Nv1BattleModalViewController::WaitForPresentationSecondsAsync;

  // MarkInitialized is reached only if the base accepted the set-up; after a failure the modal
  // stays unmarked and Show leaves it inactive.
  bool Initialize(Action closed) {
    if (!InitializeModal(std::move(closed))) return false;
    MarkInitialized();
    return true;
  }
  // Read by OnShown, so a test must set it before it calls Show.
  Presentation presentation;
  // Points at the fixture's list; while it is null, closing records nothing.
  std::vector<std::string>* trail = nullptr;

 protected:
  void OnShown() override { StartPresentation(presentation); }
  // Writes its entry so the tests can prove that this hook runs ahead of the closed callback.
  void OnBeforeClose() override {
    if (trail) trail->push_back("before close");
  }
};

// A full-screen modal with its close button, or without one.
constexpr const char* kModal = R"({ "format": "nv1-template", "formatVersion": 1,
  "root": { "name": "Modal", "rectTransform": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
    "components": [ { "type": "TestModal", "fields": { "screenButton": { "path": "Button", "component": "Button" } } } ],
    "children": [ { "name": "Button", "rectTransform": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                    "components": [ { "type": "Image" }, { "type": "Button" } ] } ] } })";
// The screenButton field is left out, so the reference stays null after instantiation.
constexpr const char* kModalWithoutButton = R"({ "format": "nv1-template", "formatVersion": 1,
  "root": { "name": "Modal", "components": [ { "type": "TestModal" } ] } })";

// Owns the screen object, the parsed templates and the trail, and supplies the callbacks that
// write to the trail. MakeModal hands each modal a pointer to that trail.
class Nv1BattleModalViewControllerTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    EngineModules::Install();
    // The JSON names the component by its type string, so the type must be registered before a
    // template that uses it is parsed and instantiated.
    ComponentRegistry::Register<TestModal>();
    screen_ = SceneObject::Create("ModalRoot", nullptr, TransformKind::Rect);
    screen_->rectTransform()->SetSizeDelta({1334, 750});
  }
  // Created inactive under the screen, as the owner does.
  TestModal* MakeModal(const char* json = kModal) {
    // The templates name no assets, so an empty set of dependencies is enough.
    AssetDependencies none(nullptr, "Modal");
    templates_.push_back(Template::Parse(json, "Modal", none));
    SceneObject* copy = Instantiate(*templates_.back(), screen_);
    copy->SetActive(false);
    auto* modal = copy->GetComponent<TestModal>();
    modal->trail = &trail_;
    return modal;
  }
  // Sends the click straight to the button without a hit test, so whether it counts depends on the
  // button's own state. A modal without a button ignores it.
  static void Tap(TestModal* modal) {
    PointerEventData data;
    if (Button* b = modal->screenButtonForTests()) b->OnPointerClick(data);
  }
  Nv1BattleModalViewController::Action Closed() {
    return [this] { trail_.push_back("closed"); };
  }
  // A presentation that waits, then enables the close button, and says how it ended.
  Nv1BattleModalViewController::Presentation Waiting(std::string name, float seconds, TestModal* modal = nullptr) {
    // The captures live in the lambda object and not in the coroutine's frame, so that object must
    // exist for as long as the task is suspended.
    return [this, name, seconds, modal](CancellationToken token) -> Task<void> {
      try {
        co_await TestModal::WaitForPresentationSecondsAsync(seconds, token);
        trail_.push_back(name + " done");
        if (modal) modal->SetScreenButtonInteractable(true);
      } catch (const OperationCanceledError&) {
        trail_.push_back(name + " cancelled");
        // Rethrown so that the task ends as cancelled; swallowing it would make a cancelled
        // presentation look finished.
        throw;
      }
    };
  }

  SceneObject* screen_ = nullptr;
  // Keeps the parsed templates alive until the test ends, beyond the call that instantiated them.
  std::vector<std::shared_ptr<Template>> templates_;
  std::vector<std::string> trail_;
};

TEST_F(Nv1BattleModalViewControllerTest, ClosesOnceAfterTheButtonIsEnabledWithOneCallbackBeforeTheModalGoes) {
  LogCapture log;
  TestModal* modal = MakeModal();
  ASSERT_TRUE(modal->Initialize(Closed()));
  // The wait of 0.5 seconds is 30 frames. The taps at frame 0 and frame 10 come too early; after
  // 40 frames the button has been enabled.
  modal->presentation = Waiting("intro", 0.5f, modal);
  // A tracking reference, since a plain pointer could not tell later that the object is gone.
  Ref<SceneObject> object(modal->sceneObject());
  modal->Show();
  EXPECT_TRUE(object->activeSelf());
  Tap(modal);  // not interactable yet
  StepFrames(10);
  Tap(modal);
  EXPECT_TRUE(trail_.empty());
  StepFrames(30);
  ASSERT_EQ(trail_, (std::vector<std::string>{"intro done"}));
  Tap(modal);
  Tap(modal);  // the same frame: the object still exists, the close is already taken
  // Two taps leave one pair of entries: the first tap takes the close, and the second finds it
  // taken.
  EXPECT_EQ(trail_, (std::vector<std::string>{"intro done", "before close", "closed"}));
  EXPECT_TRUE(modal->isCloseNotified());
  // Destruction waits for the frame step, which is why the second tap could still reach the
  // button.
  StepFrames(1);
  EXPECT_FALSE(object);
  EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

TEST_F(Nv1BattleModalViewControllerTest, ClosingMidPresentationCancelsItSilentlyAndADestroyedModalNeverCallsBack) {
  LogCapture log;
  TestModal* modal = MakeModal();
  ASSERT_TRUE(modal->Initialize(Closed()));
  modal->presentation = Waiting("intro", 5);
  modal->Show();
  // Enabled by hand, because the presentation would do so only after its wait, and this one is cut
  // short.
  modal->SetScreenButtonInteractable(true);
  StepFrames(5);
  Tap(modal);
  StepFrames(2);
  // The cancellation entry comes last: the hook and the callback have both run before the waiting
  // coroutine reports its end. Being cancelled is a normal end and logs no error.
  EXPECT_EQ(trail_, (std::vector<std::string>{"before close", "closed", "intro cancelled"}));
  EXPECT_TRUE(log.Messages(LogLevel::Error).empty());

  trail_.clear();
  TestModal* other = MakeModal();
  ASSERT_TRUE(other->Initialize(Closed()));
  other->presentation = Waiting("other", 5);
  other->Show();
  // Destroys the object without going through the close, so the presentation is cancelled but
  // neither the hook nor the closed callback runs.
  Object::Destroy(other->sceneObject());  // the scene unloads
  StepFrames(2);
  EXPECT_EQ(trail_, (std::vector<std::string>{"other cancelled"}));
  EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

TEST_F(Nv1BattleModalViewControllerTest, ANewPresentationCancelsTheOldWhoseEndLeavesTheNewOneInCharge) {
  TestModal* modal = MakeModal();
  ASSERT_TRUE(modal->Initialize(Closed()));
  modal->presentation = Waiting("first", 5);
  modal->Show();
  // Starts while the first wait of 5 seconds is still pending, so the first can end only by being
  // cancelled.
  modal->StartPresentation(Waiting("second", 5));
  StepFrames(2);
  EXPECT_EQ(trail_, (std::vector<std::string>{"first cancelled"}));
  EXPECT_TRUE(modal->IsPresentationRunning());  // the first one's clean-up kept the second's source
  modal->SetScreenButtonInteractable(true);
  Tap(modal);
  StepFrames(2);
  // The close cancels the second presentation, and the first does not report again.
  EXPECT_EQ(trail_, (std::vector<std::string>{"first cancelled", "before close", "closed", "second cancelled"}));
}

TEST_F(Nv1BattleModalViewControllerTest, APresentationErrorIsLoggedAndEnablesTheCloseButton) {
  LogCapture log;
  TestModal* modal = MakeModal();
  ASSERT_TRUE(modal->Initialize(Closed()));
  // Fails after 0.1 seconds, about 6 frames, so the 10 frames below are enough for the error to
  // come through.
  modal->presentation = [](CancellationToken token) -> Task<void> {
    co_await TestModal::WaitForPresentationSecondsAsync(0.1f, token);
    throw InvalidOperationError("no rank image");
  };
  modal->Show();
  EXPECT_FALSE(modal->screenButtonForTests()->IsInteractable());
  StepFrames(10);
  // The log line is built from the component's type name and the error's own text, and it appears
  // once.
  EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"[TestModal] 结果页演出异常：no rank image"}));
  // A failed presentation never reaches the point where it would enable the button itself, so the
  // base does it; otherwise the player could not leave the modal.
  EXPECT_TRUE(modal->screenButtonForTests()->IsInteractable());
  EXPECT_FALSE(modal->IsPresentationRunning());
  Tap(modal);
  EXPECT_EQ(trail_, (std::vector<std::string>{"before close", "closed"}));
}

TEST_F(Nv1BattleModalViewControllerTest, AModalWithoutItsCloseButtonFailsItsSetUpAndIsNeverShown) {
  LogCapture log;
  TestModal* modal = MakeModal(kModalWithoutButton);
  EXPECT_FALSE(modal->Initialize(Closed()));
  modal->Show();
  EXPECT_FALSE(modal->sceneObject()->activeSelf());
  const auto errors = log.Messages(LogLevel::Error);
  // Two errors are counted over the failed set-up and the refused Show; the text is checked for
  // the first.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "[TestModal] prefab 缺少结果页关闭按钮。");
}

// Tweens stepped at 60 frames a second of unscaled time; the battle's time scale does not reach them.
TEST_F(Nv1BattleModalViewControllerTest, TweensRunOnUnscaledTimeAndStopAsCancellationLeavesThem) {
  // On scaled time, 30 frames would bring a tween of one second to 0.15 instead of 0.5, well
  // outside the tolerances below.
  Time::SetTimeScale(0.3f);
  SceneObject* parent = SceneObject::Create("Parent", screen_, TransformKind::Rect);
  parent->rectTransform()->SetSizeDelta({600, 400});
  SceneObject* target = SceneObject::Create("Target", parent, TransformKind::Rect);
  RectTransform* rect = target->rectTransform();
  rect->SetSizeDelta({100, 50});
  rect->SetAnchoredPosition({20, -30});
  auto* group = target->AddComponent<CanvasGroup>();
  auto* image = target->AddComponent<Image>();
  image->SetColor({1, 0, 0, 1});

  // Cancelled half-way: fade, scale and the graphic keep what they reached; the shake and the
  // zoom put the rectangle back.
  CancellationTokenSource cts;
  // After 30 frames, half of the second has passed: the alpha is 0.5 and the scale is 0.1 + 0.9 *
  // 0.5 = 0.55. The tolerance of 0.02 allows for one frame more or less, about 0.017.
  Task<void> fade = TestModal::FadeCanvasGroupAsync(group, 0, 1, 1, cts.Token());
  Task<void> scale = TestModal::ScaleRectAsync(rect, 0.1f, 1, 1, cts.Token());
  StepFrames(30);
  cts.Cancel();
  // Cancel only raises the request; the tweens are given a frame to notice it before their state
  // is checked.
  StepFrames(1);
  EXPECT_TRUE(fade.IsCanceled());
  EXPECT_NEAR(group->alpha(), 0.5f, 0.02f);
  EXPECT_NEAR(rect->localScale().x, 0.55f, 0.02f);

  CancellationTokenSource shakeCts;
  Task<void> shake = TestModal::ShakeRectAsync(rect, 1, 10, shakeCts.Token());
  StepFrames(3);
  // Makes sure the shake has really moved the rectangle, or the check for its return would prove
  // nothing.
  EXPECT_NE(rect->anchoredPosition(), (Vector2{20, -30}));
  shakeCts.Cancel();
  StepFrames(1);
  EXPECT_TRUE(shake.IsCanceled());
  // Compared exactly: the shake must put back the stored position, not one worked out by taking
  // its offsets away again.
  EXPECT_EQ(rect->anchoredPosition(), (Vector2{20, -30}));

  CancellationTokenSource zoomCts;
  // Grows out of the full-screen frame towards the rectangle's own place while the alpha goes from
  // 0 to 1.
  Task<void> zoom = TestModal::FadeGraphicFromScreenRectAsync(image, rect, screen_->rectTransform(), 0, 1, zoomCts.Token());
  StepFrames(1);
  EXPECT_GT(rect->sizeDelta().x, 100);  // on its way from the full screen
  StepFrames(30);
  zoomCts.Cancel();
  StepFrames(1);
  EXPECT_TRUE(zoom.IsCanceled());
  EXPECT_EQ(rect->anchoredPosition(), (Vector2{20, -30}));
  EXPECT_EQ(rect->sizeDelta(), (Vector2{100, 50}));
  // 31 frames give about 0.52, inside the tolerance. The alpha stays where it was while the
  // rectangle is restored, and the red channel shows that the fade leaves the colour itself alone.
  EXPECT_NEAR(image->color().a, 0.5f, 0.05f);
  EXPECT_EQ(image->color().r, 1);

  // Duration 0 jumps to the end in the first step; a wait of 0 returns at once.
  Task<void> jump = TestModal::FadeGraphicAsync(image, 1, 0.25f, 0, {});
  // Already complete with no frame stepped, so a caller sees the end value straight away.
  EXPECT_TRUE(jump.IsCompletedSuccessfully());
  EXPECT_EQ(image->color().a, 0.25f);
  EXPECT_TRUE(TestModal::WaitForPresentationSecondsAsync(0, {}).IsCompletedSuccessfully());
  // A missing target ends a linear tween at once; the zoom fails with its own error.
  EXPECT_TRUE(TestModal::ScaleRectAsync(nullptr, 0, 1, 1, {}).IsCompletedSuccessfully());
  Task<void> broken = TestModal::FadeGraphicFromScreenRectAsync(nullptr, rect, screen_->rectTransform(), 0, 1, {});
  // The error is kept in the task: starting the zoom does not throw, and the exception comes out
  // when the result is asked for.
  EXPECT_TRUE(broken.IsFaulted());
  EXPECT_THROW(broken.GetResult(), InvalidOperationError);
}

TEST_F(Nv1BattleModalViewControllerTest, TheFullScreenFrameIsFoundInTheTargetsParentWhateverItsAnchorsAndPivot) {
  // The screen 1334 x 750 around the origin; the parent 400 x 200 centred in it and scaled 0.5.
  SceneObject* parent = SceneObject::Create("Parent", screen_, TransformKind::Rect);
  parent->rectTransform()->SetSizeDelta({400, 200});
  parent->transform()->SetLocalScale({0.5f, 0.5f, 1});
  SceneObject* target = SceneObject::Create("Target", parent, TransformKind::Rect);
  RectTransform* rect = target->rectTransform();
  // Both anchors and the pivot sit in the top left corner, so the result is the screen's top left
  // corner measured from the parent's.
  rect->SetAnchorMin({0, 1});
  rect->SetAnchorMax({0, 1});
  rect->SetPivot({0, 1});
  Vector2 position, size;
  ASSERT_TRUE(TestModal::TryGetScreenLayoutInTargetParent(screen_->rectTransform(), rect, position, size));
  // The screen in the parent's units: x -1334..1334, y -750..750; the anchor at (-200, 100).
  EXPECT_NEAR(position.x, -1334 + 200, 1e-3);
  EXPECT_NEAR(position.y, 750 - 100, 1e-3);
  // The two anchors coincide, so the size delta is the full size: 1334 / 0.5 = 2668 and 750 / 0.5
  // = 1500.
  EXPECT_NEAR(size.x, 2668, 1e-3);
  EXPECT_NEAR(size.y, 1500, 1e-3);

  rect->SetAnchorMin({0, 0});  // stretched: the size delta is what the screen adds to the parent
  rect->SetAnchorMax({1, 1});
  rect->SetPivot({0.5f, 0.5f});
  ASSERT_TRUE(TestModal::TryGetScreenLayoutInTargetParent(screen_->rectTransform(), rect, position, size));
  // With the pivot in the middle and both rectangles centred there is no offset; the size deltas
  // are 2668 - 400 = 2268 and 1500 - 200 = 1300.
  EXPECT_NEAR(position.x, 0, 1e-3);
  EXPECT_NEAR(size.x, 2668 - 400, 1e-3);
  EXPECT_NEAR(size.y, 1500 - 200, 1e-3);

  SceneObject* loose = SceneObject::Create("Loose", nullptr, TransformKind::Rect);
  // Without a parent there is no space to express the frame in, so the call returns false and
  // clears the outputs, which still held the previous result.
  EXPECT_FALSE(TestModal::TryGetScreenLayoutInTargetParent(screen_->rectTransform(), loose->rectTransform(), position, size));
  EXPECT_EQ(position, (Vector2{0, 0}));
}

TEST_F(Nv1BattleModalViewControllerTest, ContentShrinksToFitTheParentButNeverGrows) {
  struct Case {
    Vector2 parent;
    float scale;
  };
  // The scale is the smallest of width / 1334, height / 750 and 1: a parent of 667 x 750 gives
  // 0.5, and 2668 x 1500 would give 2 but stops at 1. A width of 0 gives no usable ratio, so the
  // 0.8 set beforehand must survive.
  for (const Case& c : {Case{{2668, 1500}, 1}, Case{{667, 750}, 0.5f}, Case{{1334, 375}, 0.5f}, Case{{0, 750}, 0.8f}}) {
    // The modal stretches over the screen object, so this size is also the size of the content's
    // parent.
    screen_->rectTransform()->SetSizeDelta(c.parent);
    TestModal* modal = MakeModal();
    SceneObject* content = SceneObject::Create("Content", modal->sceneObject(), TransformKind::Rect);
    content->transform()->SetLocalScale({0.8f, 0.8f, 1});  // untouched when the parent has no size
    // Called without Initialize or Show, as the fit needs just the content's rectangle and its
    // parent.
    modal->ApplyContentScale(content->rectTransform());
    EXPECT_FLOAT_EQ(content->transform()->localScale().x, c.scale) << c.parent.x << " x " << c.parent.y;
    // The fit works on x and y and leaves the depth scale at 1.
    EXPECT_FLOAT_EQ(content->transform()->localScale().z, 1);
  }
}

}  // namespace
}  // namespace nv1::game
