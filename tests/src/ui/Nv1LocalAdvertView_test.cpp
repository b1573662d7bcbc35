// The local advert service's full-screen advert on the real template of the package: its
// countdown runs to the reward, its close button and the advert's own early close end it
// without one, it reports its end exactly once (also when destroyed otherwise), and a template
// missing any reference refuses to show, saying so, with nothing reported to the service.
#include <gtest/gtest.h>

#include <optional>

#include "engine/EngineModules.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/startup/Nv1GameComponents.h"
#include "src/ui/Nv1LocalAdvertView.h"
#include "support/BrokenTemplate.h"
#include "support/EngineFixture.h"
#include "support/QuillboxTestService.h"

namespace nv1::game {
namespace {

// Builds adverts from the package's real template and records how each one ends. The texts are
// reset on both sides of a test so that language data loaded by one does not serve another.
class Nv1LocalAdvertViewTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    EngineModules::Install();
    Nv1GameComponents::Register();
    service_ = testing::StartQuillboxService(NV1_DEMO_PACKAGE);
    ASSERT_TRUE(service_->IsInitialized());
    QxGameLocaleString::ResetForTests();
  }
  void TearDown() override {
    QxGameLocaleString::ResetForTests();
    QxUtility::Configure(nullptr);
    service_.reset();
    EngineFixture::TearDown();
  }
  // The default of -1 means the advert does not close by itself. Each finished call is appended to
  // ends_, so one comparison checks both how often the end was reported and whether the reward was
  // earned.
  LocalAdvertService::Presentation Presentation(double watch, double closeAfter = -1) {
    LocalAdvertService::Presentation p;
    p.watchSeconds = watch;
    p.closeAfterSeconds = closeAfter;
    p.finished = [this](bool earned) { ends_.push_back(earned); };
    return p;
  }
  // Present returns only success or failure, so the panel is looked up under the root objects of
  // the loaded scenes. Null therefore also serves as the check that the panel has gone.
  static Nv1LocalAdvertView* Shown() {
    for (Scene* scene : SceneManager::GetLoadedScenes())
      for (SceneObject* root : scene->GetRootObjects())
        if (auto* view = root->GetComponentInChildren<Nv1LocalAdvertView>()) return view;
    return nullptr;
  }

  std::shared_ptr<Nv1QuillboxService> service_;
  std::vector<bool> ends_;
};

TEST_F(Nv1LocalAdvertViewTest, TheCountdownRunsToTheRewardAndThePanelGoes) {
  ASSERT_TRUE(Nv1LocalAdvertView::Present(Presentation(3)));
  Nv1LocalAdvertView* view = Shown();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->titleText->text(), QxGameLocaleString::GetLocaleString("LOCAL_ADVERT_TITLE"));
  EXPECT_EQ(view->countdownText->text(), QxGameLocaleString::FormatLocaleInteger("LOCAL_ADVERT_COUNTDOWN", 3));
  // At sixty frames a second 61 frames are just over one second, so a little under two remain and
  // the text shows 2: the countdown rounds up.
  StepFrames(61);
  EXPECT_EQ(view->countdownText->text(), QxGameLocaleString::FormatLocaleInteger("LOCAL_ADVERT_COUNTDOWN", 2));
  EXPECT_TRUE(ends_.empty());
  // Together 186 frames, about 3.1 seconds, which is just past the three-second countdown.
  StepFrames(125);
  EXPECT_EQ(ends_, std::vector<bool>{true});
  EXPECT_EQ(Shown(), nullptr);
}

// How an advert ends before its countdown has run out.
struct EarlyEnd {
  const char* name;
  // Seconds until the advert closes itself; -1 switches that off.
  double closeAfter;
  bool pressClose;
  bool destroy;
};

class Nv1LocalAdvertViewEarlyTest : public Nv1LocalAdvertViewTest, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(Nv1LocalAdvertViewEarlyTest, AnAdvertEndedEarlyReportsOnceWithoutTheReward) {
  ASSERT_TRUE(Nv1LocalAdvertView::Present(Presentation(4, GetParam().closeAfter)));
  Nv1LocalAdvertView* view = Shown();
  ASSERT_NE(view, nullptr);
  StepFrames(30);
  if (GetParam().pressClose) view->closeButton->onClick().Invoke();
  // Destroying the object bypasses the close button, yet the view still has to report its end.
  if (GetParam().destroy) Object::Destroy(view->sceneObject());
  // With the 30 frames before, this makes 330 frames, or 5.5 seconds. That outlasts both the
  // self-close at 2 seconds and the full 4-second countdown, so a late reward or a second report
  // would show up in ends_.
  StepFrames(5 * 60);
  EXPECT_EQ(ends_, std::vector<bool>{false});
  EXPECT_EQ(Shown(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ends, Nv1LocalAdvertViewEarlyTest,
                         ::testing::Values(EarlyEnd{"CloseButton", -1, true, false},
                                           EarlyEnd{"AdvertClosesItself", 2, false, false},
                                           EarlyEnd{"SceneGoes", -1, false, true}),
                         [](const ::testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.name); });

TEST_F(Nv1LocalAdvertViewTest, ATemplateMissingAnyReferenceRefusesToShowAndSaysSo) {
  auto prefab = QxUtility::QxLoadUiPrefab(Nv1LocalAdvertView::PrefabName);
  ASSERT_TRUE(prefab);
  LogCapture log;
  // The helper hands over one view per removed reference, along with that reference's name for the
  // trace, and returns how many it tried.
  const int tried = nv1::testing::ForEachReferenceRemoved<Nv1LocalAdvertView>(
      *prefab, nullptr, [](SceneObject* copy) { return copy->GetComponent<Nv1LocalAdvertView>(); },
      [&](Nv1LocalAdvertView& view, const std::string& removed) {
        SCOPED_TRACE(removed);
        // Without clearing, the error from an earlier pass would satisfy the check for this one.
        log.Clear();
        EXPECT_FALSE(view.Initialize(Presentation(2)));
        // Three seconds, longer than the two-second countdown, to show that a refused panel does
        // not run on and report an end later.
        StepFrames(3 * 60);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1LocalAdvertView] prefab 引用不完整。"));
      });
  // Pins the number of references covered, so a reference added to or dropped from the view has to
  // be reflected here.
  EXPECT_EQ(tried, 5);
  // A refused panel reports nothing itself: the service reports the failure to show.
  EXPECT_TRUE(ends_.empty());
}

}  // namespace
}  // namespace nv1::game
