// The loading view on its template from the demo package: the tip, the portrait it names, the
// loading lantern in its presenter, and the content's fit.
#include "src/battle_ui/Nv1BattleLoadingViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/Screen.h"
#include "engine/render/Render.h"
#include "engine/ui/UISystem.h"
#include "src/anim/Nv1FlashRenderTexturePresenter.h"
#include "src/app/QxUtility.h"
#include "src/data/TipsInfo.h"
#include "support/DemoPackageFixture.h"

namespace nv1::game {
namespace {

// Puts the loading view under a host of a chosen size and checks what Initialize makes of a tip.
// The tip decides the text and the portrait's number, the host's size decides the content's scale,
// and the lantern starts in the presenter without further calls. MakeView creates a new canvas,
// host and copy on each call, so several views can exist in one test. The UI system and the
// presenter's render slots are shared static state and are reset on both sides of a test.
class Nv1BattleLoadingViewControllerTest : public nv1::testing::DemoPackageFixture {
 protected:
  void SetUp() override {
    DemoPackageFixture::SetUp();
    UISystem::ResetForTests();
    UISystem::InstallFrameHooks();
    Nv1FlashRenderTexturePresenter::ResetRenderSlotsForTests();
    Screen::SetSize(1334, 750);
  }
  void TearDown() override {
    UISystem::ResetForTests();
    Nv1FlashRenderTexturePresenter::ResetRenderSlotsForTests();
    DemoPackageFixture::TearDown();
  }
  // The view under a host rectangle of that size (a canvas of one unit per pixel).
  Nv1BattleLoadingViewController* MakeView(Vector2 hostSize = {1334, 750}) {
    SceneObject* canvas = SceneObject::Create("HostCanvas", nullptr, TransformKind::Rect);
    canvas->AddComponent<Canvas>();
    SceneObject* host = SceneObject::Create("Host", canvas, TransformKind::Rect);
    // The host gets its size before the copy is made and a frame is stepped, so the view finds the
    // final size when Initialize fits the content.
    host->rectTransform()->SetSizeDelta(hostSize);
    std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(Nv1BattleLoadingViewController::PrefabName);
    if (!prefab) return nullptr;
    SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), host);
    StepFrames(1);
    return copy->GetComponent<Nv1BattleLoadingViewController>();
  }
  // The id and text are fixed; the image list is what the tests vary, as it decides the portrait.
  static std::shared_ptr<TipsInfo> Tip(std::vector<int32_t> imageIds) {
    auto tip = std::make_shared<TipsInfo>();
    tip->id = 7;
    tip->content = "Tap a hero to see its skill buttons.";
    tip->imageIds = std::move(imageIds);
    return tip;
  }
};

TEST_F(Nv1BattleLoadingViewControllerTest, NoTipHidesTheTextAndShowsPortraitOne) {
  Nv1BattleLoadingViewController* view = MakeView();
  ASSERT_NE(view, nullptr);
  LogCapture log;
  // A null tip is valid input: it falls back to portrait 1 rather than to a random one, and logs
  // no error.
  view->Initialize(nullptr);
  EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
  EXPECT_FALSE(view->TipsText()->sceneObject()->activeSelf());
  // The text is emptied as well as hidden, so no placeholder from the template can show if the
  // object is activated later.
  EXPECT_EQ(view->TipsText()->text(), "");
  ASSERT_TRUE(view->PortraitImage()->sceneObject()->activeSelf());
  ASSERT_NE(view->PortraitImage()->sprite(), nullptr);
  EXPECT_EQ(view->PortraitImage()->sprite()->name(), "loading_1");
  // At its native size: the picture's 420 x 520 pixels.
  EXPECT_FLOAT_EQ(view->PortraitImage()->rectTransform()->rect().width, 420);
  EXPECT_FLOAT_EQ(view->PortraitImage()->rectTransform()->rect().height, 520);
  // The loading lantern plays in the presenter.
  Nv1FlashRenderTexturePresenter* presenter = view->LoadingFlashPresenter();
  EXPECT_TRUE(presenter->sceneObject()->activeSelf());
  // An active presenter is not enough: it must also have finished its set-up and hold the lantern
  // clip, which the next checks confirm by name.
  EXPECT_TRUE(presenter->isInitialized());
  ASSERT_NE(presenter->flashObject(), nullptr);
  EXPECT_EQ(presenter->flashObject()->name(), "mov_loading");
}

TEST_F(Nv1BattleLoadingViewControllerTest, ATipShowsItsTextAndOneOfItsPortraits) {
  Nv1BattleLoadingViewController* view = MakeView();
  ASSERT_NE(view, nullptr);
  // A list with one number leaves nothing to chance, so 5 must give loading_5.
  view->Initialize(Tip({5}));
  EXPECT_TRUE(view->TipsText()->sceneObject()->activeSelf());
  EXPECT_EQ(view->TipsText()->text(), "Tap a hero to see its skill buttons.");
  EXPECT_EQ(view->PortraitImage()->sprite()->name(), "loading_5");

  // Without a usable picture number the portrait is one of 1 to 8.
  std::set<std::string> seen;
  // The choice is random, so it is sampled. If the eight portraits are equally likely, 40 draws
  // that all agree have a chance of 8 to the power -39.
  for (int i = 0; i < 40; ++i) {
    Nv1BattleLoadingViewController* any = MakeView();
    any->Initialize(Tip({TipsInfo::AnyImageId}));
    seen.insert(any->PortraitImage()->sprite()->name());
  }
  EXPECT_GT(seen.size(), 1u);
  // The names are compared as text, which matches the order of the numbers while they have one
  // digit.
  for (const std::string& name : seen) EXPECT_TRUE(name >= "loading_1" && name <= "loading_8") << name;
}

TEST_F(Nv1BattleLoadingViewControllerTest, TheContentShrinksToFitAndNeverGrows) {
  // The content is 1334 x 751.5493 and the scale is the smallest of width ratio, height ratio and
  // 1. A host of 667 x 750 gives 0.5 and about 0.998, so 0.5; one of 2668 x 1500 gives 2 and about
  // 1.996, so 1.
  struct Case {
    Vector2 host;
    float scale;
  } const cases[] = {{{667, 375.77465f}, 0.5f},  // half the content's size
                     {{667, 750}, 0.5f},         // the narrower side decides
                     {{1334, 375}, 375 / 751.5493f},
                     {{1334, 751.5493f}, 1},
                     {{2668, 1500}, 1}};
  for (const Case& c : cases) {
    Nv1BattleLoadingViewController* view = MakeView(c.host);
    ASSERT_NE(view, nullptr);
    view->Initialize(nullptr);
    EXPECT_NEAR(view->ContentRoot()->localScale().x, c.scale, 1e-5) << c.host.x << " x " << c.host.y;
    EXPECT_NEAR(view->ContentRoot()->localScale().y, c.scale, 1e-5);
  }
}

TEST_F(Nv1BattleLoadingViewControllerTest, AMissingReferenceOrPortraitIsLogged) {
  LogCapture log;
  // With no template behind it the view has no references, and Initialize must log that instead of
  // using them.
  SceneObject::Create("bare", nullptr, TransformKind::Rect)->AddComponent<Nv1BattleLoadingViewController>()->Initialize(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1BattleLoadingViewController] Nv1BattleLoadingView prefab 静态引用不完整。"));

  Nv1BattleLoadingViewController* view = MakeView();
  // A number with no picture is not replaced by another portrait: the image is hidden, and the
  // name built from the number goes into the log.
  view->Initialize(Tip({77}));
  EXPECT_FALSE(view->PortraitImage()->sceneObject()->activeSelf());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1BattleLoadingViewController] 无法加载战斗加载立绘：loading_77。"));
}

}  // namespace
}  // namespace nv1::game
