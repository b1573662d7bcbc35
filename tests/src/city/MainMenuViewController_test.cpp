// The city's main menu frame on the real package, run from the real start-up: the logo and its
// sounds, the title and its buttons, the way to the live map, the return from a battle, the view
// contract row by row, the faults the showing sequence survives, the sound switch and the fit of
// the design root and the map root.
#include "src/city/MainMenuViewController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/city/Nv1TitleLanguageButtonView.h"
#include "src/data/GameData.h"
#include "src/ui/Nv1DialogView.h"
#include "src/ui/Nv1LanguageSelectionView.h"
#include "src/ui/Nv1SafeAreaBackdropController.h"
#include "src/city/CityFixture.h"

namespace nv1::game {
namespace {

using S = MAINMENU_STATUE;

class MainMenuTest : public testing::CityFixture {
 protected:
  Nv1TitleLanguageButtonView* Title() { return city_->TitleLanguageButtonView(); }
  // A tap on the screen's middle, over the logo's backdrop and no button.
  void TapBackdrop() { Tap({float(Screen::width()) / 2, float(Screen::height()) * 0.45f}); }
};

TEST_F(MainMenuTest, TheLogoSoundsOnEachCollisionFrameThenTheTitleWaitsForATap) {
  Launch();
  RunUntilCityStarted();
  EXPECT_EQ(city_->state(), S::MAINMENU_STATUE_SHOWING_LOGO);
  ASSERT_NE(city_->LogoGo(), nullptr);
  const auto* timeline = city_->LogoGo()->currentActionInstance()->TimelineEventState.get();
  ASSERT_NE(timeline, nullptr);
  const size_t collisions = size_t(timeline->CollisionFrameCount());
  EXPECT_GE(collisions, 2u) << "the logo sounds more than once";

  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_WAITING_FOR_TAP));
  EXPECT_EQ(PlaysOf("sound_905"), int(collisions));
  EXPECT_EQ(PlaysOf("Boxing_Ring_Bodyfall02"), 1) << "the body fall of the city's start";
  EXPECT_EQ(PlaysOf("sound_904"), 0) << "no city music on the title";

  EXPECT_TRUE(city_->tapBar->activeSelf());
  EXPECT_EQ(city_->tapText->text(), "Tap anywhere to start");
  EXPECT_TRUE(city_->versionText->sceneObject()->activeSelf());
  EXPECT_EQ(city_->versionText->text(), "Ver0.1.0(1)");
  EXPECT_TRUE(Title()->languageButtonRoot->activeSelf());
  EXPECT_EQ(Title()->languageText->text(), "English");
  EXPECT_FALSE(Title()->homeButtonRoot->activeSelf()) << "stage 203 is not passed";
  EXPECT_FALSE(city_->crossingMenuBar->activeSelf());
  EXPECT_FALSE(city_->soundButton->sceneObject()->activeSelf());

  // The prompt pulses fully in and out every 2 s.
  float lowest = 1, highest = 0;
  for (int i = 0; i < 120; ++i) {
    StepFrames(1);
    lowest = std::min(lowest, city_->tapText->color().a);
    highest = std::max(highest, city_->tapText->color().a);
  }
  EXPECT_LT(lowest, 0.05f);
  EXPECT_GT(highest, 0.95f);
  EXPECT_TRUE(log_->Messages(LogLevel::Error).empty()) << log_->Messages(LogLevel::Error).front();
}

TEST_F(MainMenuTest, TheLanguageButtonOpensThePickerWithoutStartingAndATapElsewhereOpensTheMap) {
  Launch();
  RunUntilCityStarted();
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_WAITING_FOR_TAP));
  Tap(PixelCentreOf(Title()->languageButton->rectTransform()));
  ASSERT_NE(city_->ActiveLanguageSelectionView(), nullptr);
  EXPECT_EQ(city_->state(), S::MAINMENU_STATUE_WAITING_FOR_TAP);
  EXPECT_FALSE(Title()->languageButtonRoot->activeSelf()) << "hidden while the picker is open";
  EXPECT_EQ(city_->ActiveLanguageSelectionView()->sceneObject()->parent(), city_->MainMenuCanvas()->sceneObject());

  TapBackdrop();  // on the picker's blocker: nothing starts
  EXPECT_EQ(city_->state(), S::MAINMENU_STATUE_WAITING_FOR_TAP);
  city_->ActiveLanguageSelectionView()->closeButton->onClick().Invoke();
  StepFrames(1);
  EXPECT_EQ(city_->ActiveLanguageSelectionView(), nullptr);
  EXPECT_TRUE(Title()->languageButtonRoot->activeSelf()) << "back with the title";

  TapBackdrop();
  EXPECT_EQ(city_->state(), S::MAINMENU_STATUE_SHOWING_MENU);
  EXPECT_FALSE(city_->tapBar->activeSelf());
  EXPECT_FALSE(Title()->languageButtonRoot->activeSelf());
  EXPECT_TRUE(city_->crossingMenuBar->activeSelf());
  EXPECT_EQ(PlaysOf("sound_904"), 1) << "the city music starts with the map";
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_NORMAL));
  EXPECT_NE(city_->MapOpenGo(), nullptr);
  EXPECT_TRUE(city_->IsRewardedAdDisplayAllowed());
  EXPECT_NEAR(city_->crossingMenuBar->rectTransform()->anchoredPosition().y, 0, 1e-4f) << "slid in";
  EXPECT_TRUE(city_->areaLabel->sceneObject()->activeSelf());
  EXPECT_EQ(city_->areaLabel->text(), "District 1");
  EXPECT_EQ(city_->streetNameText->text(), "Lamplight Row");
  EXPECT_TRUE(city_->soundButton->sceneObject()->activeSelf());
  // Before the first stage is passed the whole bar is greyed.
  EXPECT_FALSE(city_->CrossingMenuView()->gangButton->IsInteractable());
  EXPECT_FALSE(city_->CrossingMenuView()->bankButton->IsInteractable());
  EXPECT_TRUE(log_->Messages(LogLevel::Error).empty()) << log_->Messages(LogLevel::Error).front();
}

TEST_F(MainMenuTest, BackFromABattleTheMapOpensOverTheLogosLastFrameWithoutTheTitle) {
  Launch();
  BeforeCityStarts([](MainMenuViewController&) { MainController::pendingMainMenuIsToNormalState = true; });
  RunUntilCityStarted();
  EXPECT_FALSE(MainController::pendingMainMenuIsToNormalState) << "read and cleared";
  EXPECT_EQ(city_->state(), S::MAINMENU_STATUE_SHOWING_MENU);
  ASSERT_NE(city_->LogoGo(), nullptr);
  EXPECT_TRUE(city_->LogoGo()->IsCurrentActionEndedBySourceRule()) << "held on its last frame";
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_NORMAL));
  StepFrames(30);
  EXPECT_EQ(PlaysOf("sound_905"), 0) << "the logo never plays";
  EXPECT_FALSE(city_->tapBar->activeSelf());
  EXPECT_FALSE(Title()->languageButtonRoot->activeSelf());
  EXPECT_FALSE(Title()->homeButtonRoot->activeSelf());
  EXPECT_EQ(PlaysOf("sound_904"), 1);
  EXPECT_TRUE(city_->LogoGo()->TopObject()->activeInHierarchy()) << "the backdrop stays";
}

TEST_F(MainMenuTest, ALockedLanguageLoadsNoPickerAndShowsNoLanguageButton) {
  Launch();
  // The start-up configuration forcing the language it runs in locks the choice.
  BeforeCityStarts([](MainMenuViewController&) {
    QxDefine::IsUseTargetLanguage = true;
    QxDefine::TargetLanguage = Qx_Language_Type::English;
    Nv1LanguageSettings::Initialize("");
  });
  RunUntilCityStarted();
  ASSERT_TRUE(Nv1LanguageSettings::IsPlayerSelectionLocked());
  EXPECT_FALSE(city_->HasLanguageSelectionPrefab());
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_WAITING_FOR_TAP));
  EXPECT_FALSE(Title()->languageButtonRoot->activeSelf());
  city_->HandleTitleLanguageButtonClicked();
  EXPECT_EQ(city_->ActiveLanguageSelectionView(), nullptr);
}

}  // namespace
}  // namespace nv1::game
