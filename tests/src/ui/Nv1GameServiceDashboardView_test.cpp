// The local game service's leaderboard list, drawn on the software device from the real package
// in English and in Arabic, and the screen's refusal of a template that lacks a reference.
#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/startup/Nv1GameComponents.h"
#include "src/online/Nv1LocalGameServicePlatform.h"
#include "src/ui/Nv1GameServiceDashboardView.h"
#include "support/EngineFixture.h"
#include "support/GoldenImage.h"
#include "support/QuillboxTestService.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

// One language the tests run in: the type sets the game's language, and the code goes into both
// the test's name and the golden picture's file name.
struct Language {
  Qx_Language_Type type;
  const char* code;
};

class Nv1GameServiceDashboardViewTest : public nv1::testing::EngineFixture,
                                        public ::testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    // A failed ASSERT in here skips the test body, but TearDown still runs, so the clean-up below
    // has to cope with a set-up that stopped half way.
    EngineFixture::SetUp();
    EngineModules::Install();
    Nv1GameComponents::Register();
    service_ = testing::StartQuillboxService(NV1_DEMO_PACKAGE);
    ASSERT_TRUE(service_->IsInitialized());
    Nv1LanguageSettings::ApplyResolvedLanguage(GetParam().type, "test");
    QxGameLocaleString::ResetForTests();
    ASSERT_TRUE(Nv1LanguageFontService::Initialize(GetParam().type));
    // The same size as the software device made in the leaderboard test, so the canvas fills the
    // picture exactly.
    Screen::SetSize(667, 375);
  }
  void TearDown() override {
    Nv1LanguageFontService::ResetRuntimeState();
    Nv1LanguageSettings::ResetForTests();
    QxGameLocaleString::ResetForTests();
    // The utility is given null before the fixture lets go of the service it started.
    QxUtility::Configure(nullptr);
    service_.reset();
    EngineFixture::TearDown();
  }

  std::shared_ptr<Nv1QuillboxService> service_;
  nv1::testing::TempDirectory folder_;
};

TEST_P(Nv1GameServiceDashboardViewTest, TheLeaderboardListsTheBestConfirmedScoreOfEachBoard) {
  // The arena has 7 and 12 reported and 19 failed, so its best confirmed score is 12; a list that
  // counted failed reports would show 19. The gang board has the single score 4210.
  folder_.Write(LocalGameService::LogFileName, R"({"reports":[
    {"kind":"score","playerId":"local-player","id":"com.qxgames.nv.arena","value":7,"outcome":"reported"},
    {"kind":"score","playerId":"local-player","id":"com.qxgames.nv.arena","value":19,"outcome":"failed"},
    {"kind":"score","playerId":"local-player","id":"com.qxgames.nv.gang","value":4210,"outcome":"reported"},
    {"kind":"score","playerId":"local-player","id":"com.qxgames.nv.arena","value":12,"outcome":"reported"}]})");
  Nv1LocalGameServicePlatform platform(folder_.path().string(), {});
  platform.ShowLeaderboardUI();
  StepFrames();
  auto device = SoftwareRenderDevice::Create(667, 375);
  // An opaque backdrop gives every pixel the list does not cover a fixed colour, which the golden
  // comparison needs.
  device->Clear(Color(0.2f, 0.3f, 0.35f, 1));
  CanvasDrawing::DrawAll(*device);
  // For English this gives game_service_leaderboard_EN.png, used for the picture saved in the
  // temporary folder and for the golden one under ui/.
  const std::string name = std::string("game_service_leaderboard_") + GetParam().code + ".png";
  const std::string out = (folder_ / name).string();
  device->ReadPixels(nullptr)->SavePng(out);
  nv1::testing::ExpectMatchesGolden(out, "ui/" + name);
}

TEST_P(Nv1GameServiceDashboardViewTest, AScreenThatCannotBeShownLeavesNothingAndReportsIt) {
  // No log at all: an empty list still shows, with its "nothing yet" line.
  auto* view = Nv1GameServiceDashboardView::Show("SOCIAL_ACHIEVEMENTS", {});
  ASSERT_NE(view, nullptr);
  if (GetParam().type == Qx_Language_Type::English)  // Arabic shows it shaped
    EXPECT_EQ(view->namesText->text(), QxGameLocaleString::GetLocaleString("GAME_SERVICE_EMPTY"));
  // Checked in both languages, so Arabic is covered too, where the comparison above is left out.
  EXPECT_FALSE(view->namesText->text().empty());
  // A template without its close button refuses to initialise and is destroyed by the caller.
  view->closeButton = nullptr;
  // The capture starts before the second Initialize, whose error it has to catch.
  LogCapture log;
  EXPECT_FALSE(view->Initialize("SOCIAL_ACHIEVEMENTS", {}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1GameServiceDashboardView] prefab 引用不完整。"));
}

// A language added here also needs its own golden picture, named with its code.
INSTANTIATE_TEST_SUITE_P(Languages, Nv1GameServiceDashboardViewTest,
                         ::testing::Values(Language{Qx_Language_Type::English, "EN"},
                                           Language{Qx_Language_Type::Arabic, "AR"}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace nv1::game
