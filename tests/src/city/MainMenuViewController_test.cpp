// The city's main menu frame on the real package, run from the real start-up: the logo and its
// sounds, the title and its buttons, the way to the live map, the return from a battle, the view
// contract row by row, the faults the showing sequence survives, the sound switch and the fit of
// the design root and the map root.
#include "src/city/MainMenuViewController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/city/Nv1TitleLanguageButtonView.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/ui/Nv1DialogView.h"
#include "src/ui/Nv1LanguageSelectionView.h"
#include "src/ui/Nv1SafeAreaBackdropController.h"
#include "src/city/CityFixture.h"

namespace nv1::game {
namespace {

using S = MAINMENU_STATUE;

// Adds two shorthands to the city fixture. TapBackdrop is aimed at a place and not at an object,
// so whatever lies on top there takes the tap: the logo's backdrop on the bare title, or the
// blocker of an open picker or dialog. On a 1334 x 750 screen it lands at (667, 337.5).
class MainMenuTest : public testing::CityFixture {
 protected:
  // Asks city_ on each call and keeps no pointer, so it stays right in the tests that tear the
  // fixture down and start a second city.
  Nv1TitleLanguageButtonView* Title() { return city_->TitleLanguageButtonView(); }
  // A tap on the screen's middle, over the logo's backdrop and no button.
  void TapBackdrop() { Tap({float(Screen::width()) / 2, float(Screen::height()) * 0.45f}); }
};

TEST_F(MainMenuTest, TheLogoSoundsOnEachCollisionFrameThenTheTitleWaitsForATap) {
  Launch();
  RunUntilCityStarted();
  EXPECT_EQ(city_->state(), S::MAINMENU_STATUE_SHOWING_LOGO);
  ASSERT_NE(city_->LogoGo(), nullptr);
  // The expected number of sounds comes from the logo's own timeline and not from a constant, so
  // the test follows the animation if its frames change. The check for at least two keeps the
  // later comparison from passing on a timeline with no collisions.
  const auto* timeline = city_->LogoGo()->currentActionInstance()->TimelineEventState.get();
  ASSERT_NE(timeline, nullptr);
  const size_t collisions = size_t(timeline->CollisionFrameCount());
  EXPECT_GE(collisions, 2u) << "the logo sounds more than once";

  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_WAITING_FOR_TAP));
  EXPECT_EQ(PlaysOf("sound_905"), int(collisions));
  EXPECT_EQ(PlaysOf("Boxing_Ring_Bodyfall02"), 1) << "the body fall of the city's start";
  // This zero pairs with the tests that reach the map, where the same sound is expected exactly
  // once. Music that started too early would show here.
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
  // The two extremes start at the wrong ends (lowest at 1, highest at 0), so the first sample
  // replaces them unless the alpha is already at that end. The 120 single steps cover one whole 2
  // s pulse, so the result does not depend on the phase at which the loop begins.
  for (int i = 0; i < 120; ++i) {
    StepFrames(1);
    lowest = std::min(lowest, city_->tapText->color().a);
    highest = std::max(highest, city_->tapText->color().a);
  }
  EXPECT_LT(lowest, 0.05f);
  EXPECT_GT(highest, 0.95f);
  // The streamed part of a gtest check is evaluated only when the check fails, so front() is
  // reached only when there is at least one message.
  EXPECT_TRUE(log_->Messages(LogLevel::Error).empty()) << log_->Messages(LogLevel::Error).front();
}

TEST_F(MainMenuTest, TheLanguageButtonOpensThePickerWithoutStartingAndATapElsewhereOpensTheMap) {
  Launch();
  RunUntilCityStarted();
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_WAITING_FOR_TAP));
  // A real tap at the button's place, not a call of its handler. It therefore also proves that the
  // button takes the tap before the "tap anywhere" area beneath can start the game, which the
  // state check two lines on confirms.
  Tap(PixelCentreOf(Title()->languageButton->rectTransform()));
  ASSERT_NE(city_->ActiveLanguageSelectionView(), nullptr);
  EXPECT_EQ(city_->state(), S::MAINMENU_STATUE_WAITING_FOR_TAP);
  EXPECT_FALSE(Title()->languageButtonRoot->activeSelf()) << "hidden while the picker is open";
  EXPECT_EQ(city_->ActiveLanguageSelectionView()->sceneObject()->parent(), city_->MainMenuCanvas()->sceneObject());

  TapBackdrop();  // on the picker's blocker: nothing starts
  EXPECT_EQ(city_->state(), S::MAINMENU_STATUE_WAITING_FOR_TAP);
  city_->ActiveLanguageSelectionView()->closeButton->onClick().Invoke();
  // One frame is allowed between the click and the checks, so the picker need not be gone within
  // the click itself.
  StepFrames(1);
  EXPECT_EQ(city_->ActiveLanguageSelectionView(), nullptr);
  EXPECT_TRUE(Title()->languageButtonRoot->activeSelf()) << "back with the title";

  TapBackdrop();
  // Read before any waiting for NORMAL: the tap leads to SHOWING_MENU first, and the bar's slide
  // and the map's opening lie between the two states.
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
  // The flag is set in the hook, ahead of the city's start, because the start decides between
  // title and map by it. Setting it after RunUntilCityStarted would come too late, as the city has
  // read and cleared it by then.
  BeforeCityStarts([](MainMenuViewController&) { MainController::pendingMainMenuIsToNormalState = true; });
  RunUntilCityStarted();
  EXPECT_FALSE(MainController::pendingMainMenuIsToNormalState) << "read and cleared";
  EXPECT_EQ(city_->state(), S::MAINMENU_STATUE_SHOWING_MENU);
  ASSERT_NE(city_->LogoGo(), nullptr);
  EXPECT_TRUE(city_->LogoGo()->IsCurrentActionEndedBySourceRule()) << "held on its last frame";
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_NORMAL));
  // Runs on for 30 frames after NORMAL, so a logo sound or a title button that turned up late
  // would still be caught by the checks below.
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
    // Both values must be in place before Initialize is called, as the lock asserted below results
    // from them.
    QxDefine::IsUseTargetLanguage = true;
    QxDefine::TargetLanguage = Qx_Language_Type::English;
    Nv1LanguageSettings::Initialize("");
  });
  RunUntilCityStarted();
  // A precondition of the test and so an ASSERT: without the lock the checks on the missing picker
  // would say nothing about a locked language.
  ASSERT_TRUE(Nv1LanguageSettings::IsPlayerSelectionLocked());
  EXPECT_FALSE(city_->HasLanguageSelectionPrefab());
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_WAITING_FOR_TAP));
  EXPECT_FALSE(Title()->languageButtonRoot->activeSelf());
  // The button is hidden and cannot be tapped, so its handler is called directly. This shows that
  // the handler itself opens nothing under the lock, and that hiding the button is not the only
  // guard.
  city_->HandleTitleLanguageButtonClicked();
  EXPECT_EQ(city_->ActiveLanguageSelectionView(), nullptr);
}


// The scene objects a contract row is about, found from the controller's references.
struct Hud {
  // Takes the canvas and the design root as the parents of tapBar and crossingMenuBar, and the
  // other two by name below the canvas. It has to be built before a row does its damage: once row
  // 5 has moved tapBar under the design root, tapBar's parent would no longer be the canvas.
  explicit Hud(MainMenuViewController& c)
      : city(c),
        canvas(c.tapBar->parent()),
        projection(canvas->Find("Nv1SafeAreaProjectionRoot")),
        design(c.crossingMenuBar->parent()),
        backdrop(canvas->Find("Nv1SafeAreaBackdrop")) {}
  MainMenuViewController& city;
  // Must stay declared ahead of projection and backdrop. Members are initialised in the order of
  // declaration, and both of those are looked up through canvas.
  SceneObject* canvas;
  SceneObject* projection;
  SceneObject* design;
  SceneObject* backdrop;
};

// Each row starts a whole city, damages one thing just before the city starts and expects exactly
// one error. A city that breaks the contract must not come up in part: the controller is disabled,
// no state is entered and there is no map root.
TEST_F(MainMenuTest, EachBrokenRowOfTheViewContractGivesItsMessageAndTheCityStaysDark) {
  struct Row {
    const char* what;
    // Changes the scene or one of the controller's references through Hud. It runs inside the
    // start hook, while the objects exist but the city has not yet started.
    std::function<void(Hud&)> breakIt;
    // The text after the common tag, compared with the log as it stands. A change of wording in
    // the controller needs the same change here.
    const char* message;
  };
  const std::string tag = "[MainMenuViewController] ";
  // Each row breaks a single rule and leaves the others intact. Row 3, for example, scales the
  // design root to 0.9, and the expected message says that its layout does not match the 1136×640
  // design viewport. Row 6 swaps the tips panel for a plain object, and the message names the
  // RectTransform it lacks.
  const Row rows[] = {
      {"1 a reference", [](Hud& h) { h.city.tipsPanel.reset(); }, "MainScene 或 Nv1MainMenuHud prefab 的静态引用不完整。"},
      {"2 projection root", [](Hud& h) { h.projection->rectTransform()->SetSizeDelta({1000, 0}); },
       "Nv1SafeAreaProjectionRoot 静态布局或初始启用状态不符合主城安全区契约。"},
      {"3 design root", [](Hud& h) { h.design->transform()->SetLocalScale({0.9f, 0.9f, 1}); },
       "Nv1MainMenuDesignRoot 静态布局不符合 1136×640 设计视口契约。"},
      {"4 notch backdrop", [](Hud& h) { h.backdrop->GetComponent<Image>()->SetRaycastTarget(true); },
       "Nv1SafeAreaBackdrop 静态结构不符合主城安全区契约。"},
      {"5 boundaries", [](Hud& h) { h.city.tapBar->SetParent(h.design, false); },
       "主城标题节点或主菜单节点未挂到正确的设计视口边界。"},
      {"6 tips mount", [](Hud& h) { h.city.tipsPanel = Ref<SceneObject>(SceneObject::Create("PlainTips", h.design)); },
       "TipsPanel 挂载点缺少 RectTransform，关卡详情无法挂载。"},
      {"7 rays", [](Hud& h) { h.city.areaLabel->SetRaycastTarget(true); }, "主城纯展示文字错误开启了射线。"},
      {"8 tap bar", [](Hud& h) { h.city.tapBar->rectTransform()->SetAnchoredPosition({0, 60}); },
       "TapBar 静态布局未对齐源等待点击黑条。"},
      {"9 tap text", [](Hud& h) { h.city.tapText->SetFontSize(28); }, "TapText 字号、字重或对齐方式未对齐源文字纹理。"},
      {"10 version text", [](Hud& h) { h.city.versionText->SetAlignment(TextAnchor::UpperCenter); },
       "VersionText 静态布局或字体未对齐源版本 UILabel。"},
      {"11 sound button", [](Hud& h) { h.city.soundButtonImage->rectTransform()->SetAnchoredPosition({20, 5.6f}); },
       "SoundButton 静态布局未对齐源 loadView。"},
      {"12 area label", [](Hud& h) { h.city.areaLabel->SetColor({1, 0, 0, 1}); }, "AreaLabel 静态布局或字体未对齐源 initStreetName。"},
      {"13 street name", [](Hud& h) { h.city.streetNameText->SetHorizontalOverflow(HorizontalWrapMode::Wrap); },
       "StreetNameText 静态布局或主字体样式不符合街区名称契约。"},
      {"14 page buttons", [](Hud& h) { h.city.prevButton->transform()->SetLocalScale({1, 1, 1}); },
       "PrevButton 或 NextButton 静态结构未对齐源 next_icon 翻页按钮。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // gtest calls SetUp and TearDown once per test, so the loop calls them itself to give each row
    // a fresh city. The first pass discards the unused set-up made by gtest, and gtest tears down
    // the one left by the last pass.
    TearDown();
    SetUp();
    Launch();
    // Capturing row by reference is sound because the table outlives the loop, and the hook runs
    // within the same pass.
    BeforeCityStarts([&row](MainMenuViewController& c) {
      Hud hud(c);
      row.breakIt(hud);
    });
    RunUntilCityStarted();
    StepFrames(2);
    EXPECT_TRUE(log_->Contains(LogLevel::Error, tag + row.message));
    // Counts all errors and not just the expected one, so a second contract message or a follow-on
    // error from a half-built city fails the row.
    EXPECT_EQ(log_->Count(LogLevel::Error), 1u) << "the first failing row only";
    EXPECT_FALSE(MainController::RunFailure().empty()) << "the run cannot go on in a dark city";
    EXPECT_FALSE(city_->enabled());
    // Asks whether there is a state at all, since a comparison with one particular state would not
    // show that none was entered.
    EXPECT_FALSE(city_->HasState()) << "nothing of the city shows";
    EXPECT_EQ(city_->FlashRoot(), nullptr);
  }
}

// Unlike the contract rows above, this fault does not darken the city. Without a rectangle the bar
// cannot slide in, so the controller logs the error, skips the slide and still reaches NORMAL.
TEST_F(MainMenuTest, ABarWithoutARectangleStillOpensTheMapWithTheErrorLogged) {
  Launch();
  BeforeCityStarts([](MainMenuViewController& c) {
    // A plain stand-in for the bar, with the real bar's view moved onto it.
    SceneObject* plain = SceneObject::Create("PlainBar", c.crossingMenuBar->parent());
    auto* real = c.crossingMenuBar->GetComponent<Nv1CrossingMenuView>();
    auto* copy = plain->AddComponent<Nv1CrossingMenuView>();
    // Only the references are copied. The buttons stay where they are in the scene, and the new
    // view points at the same ones, so the controller finds every button it needs. A reference
    // added to the view later may have to be copied here too.
    copy->gangButton = real->gangButton;
    copy->shopButton = real->shopButton;
    copy->trainButton = real->trainButton;
    copy->fameButton = real->fameButton;
    copy->socialButton = real->socialButton;
    copy->bankButton = real->bankButton;
    copy->fameNewIndicator = real->fameNewIndicator;
    copy->interactionBlocker = real->interactionBlocker;
    c.crossingMenuBar = Ref<SceneObject>(plain);
  });
  RunUntilCityStarted();
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_WAITING_FOR_TAP));
  TapBackdrop();
  // The limit of 30 is what tests "at once": a wait for a slide that can never finish would run
  // into it.
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_NORMAL, 30)) << "the map opens at once";
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[MainMenuViewController] crossingMenuBar 缺少 RectTransform，无法播放顶部菜单滑入。"));
  EXPECT_TRUE(city_->areaLabel->sceneObject()->activeSelf());
}

TEST_F(MainMenuTest, TheSoundSwitchStopsAndStartsTheCityMusicKeepsItsIconsCentreAndSaves) {
  Launch();
  BeforeCityStarts([](MainMenuViewController&) { MainController::pendingMainMenuIsToNormalState = true; });
  RunUntilCityStarted();
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_NORMAL));
  MusicManager* music = MusicManager::ExistingMusicManager();
  ASSERT_NE(music, nullptr);
  // MusicPlayer serves as the sign of playing music in this test: not null while the city music
  // runs, null once it is stopped. This first check makes the later null mean something.
  ASSERT_NE(music->MusicPlayer("sound_904"), nullptr);
  // Taken before the first click, as the two icons need not have the same size. Corners 0 and 2
  // are diagonal opposites, so their average is the centre: (10, 10) and (30, 20) would give (20,
  // 15). The centre must stay put even if the edges move.
  const auto before = city_->soundButtonImage->rectTransform()->GetWorldCorners();
  const std::string onSprite = city_->soundButtonImage->sprite()->name();

  city_->soundButton->onClick().Invoke();
  EXPECT_FALSE(MainController::GameData()->isSoundOpen);
  EXPECT_EQ(music->MusicPlayer("sound_904"), nullptr) << "the music stops";
  EXPECT_NE(city_->soundButtonImage->sprite()->name(), onSprite);
  const auto after = city_->soundButtonImage->rectTransform()->GetWorldCorners();
  EXPECT_NEAR((before[0].x + before[2].x) / 2, (after[0].x + after[2].x) / 2, 1e-3f);
  EXPECT_NEAR((before[0].y + before[2].y) / 2, (after[0].y + after[2].y) / 2, 1e-3f);
  EXPECT_EQ(PlaysOf("sound_901"), 1) << "heard: the switch was on";
  EXPECT_TRUE(std::filesystem::exists(GameData::GetGameDataSavePath()));

  city_->soundButton->onClick().Invoke();
  EXPECT_TRUE(MainController::GameData()->isSoundOpen);
  EXPECT_NE(music->MusicPlayer("sound_904"), nullptr) << "the music starts again";
  // PlaysOf counts from the start of the run, so an unchanged 1 means that the second click added
  // no sound. The click is judged by the setting before the switch, not after it.
  EXPECT_EQ(PlaysOf("sound_901"), 1) << "not heard: the switch was off";
  EXPECT_EQ(city_->soundButtonImage->sprite()->name(), onSprite);
}

TEST_F(MainMenuTest, AfterStage203TheHomeButtonAsksAndNamesNoStorePageOnThisPlatform) {
  Launch();
  BeforeCityStarts([](MainMenuViewController&) {
    // A best result on the unlocking stage is enough to count it as passed. It is given before the
    // city starts, so the title comes up with the home button already showing; the first test
    // covers the hidden case.
    QxDataManager::ShareDataManager()->GetStageById(MainMenuViewController::TitleHomeUnlockStageId)->bestResult =
        BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A;
  });
  RunUntilCityStarted();
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_WAITING_FOR_TAP));
  ASSERT_TRUE(Title()->homeButtonRoot->activeSelf());
  Tap(PixelCentreOf(Title()->homeButton->rectTransform()));
  Nv1DialogView* dialog = city_->TitleHomeDialogView();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_FALSE(Title()->homeButtonRoot->activeSelf());
  TapBackdrop();  // on the dialog's blocker
  EXPECT_EQ(city_->state(), S::MAINMENU_STATUE_WAITING_FOR_TAP);
  dialog->yesButton->onClick().Invoke();
  // The message says that the current platform does not support going to the store, and it ends
  // with the platform's name. The check therefore holds only where the platform reports itself as
  // LinuxPlayer.
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[Nv1TitleHome] 当前平台不支持商店跳转：LinuxPlayer。"));
  EXPECT_TRUE(Title()->homeButtonRoot->activeSelf()) << "back on the title";
}

// The map root's lower-left corner (world units through the city camera) lands on the fitted
// design root's lower-left corner (canvas units through the canvas scale) on every screen shape.
TEST_F(MainMenuTest, TheMapRootSitsOnTheFittedDesignRootOnEveryScreen) {
  struct Screen_ {
    int width, height;
    // In screen pixels, not canvas units: 100 pixels on the 2400 wide screen are about 47.3 units.
    float leftInset;
    float expectedFit;
  };
  // The fit is the canvas height in units divided by 640, at most 1. For 1334 x 750 the height is
  // about 638.7 units, which gives 0.998; for 2400 x 1080 it is 511.2, which gives 0.799. There
  // the inset leaves about 0.958 of the width, so the height still decides. For 2048 x 1536 the
  // height is 852, and the fit is held at 1.
  const Screen_ screens[] = {
      {1334, 750, 0, 750.0f * 1136 / 1334 / 640},
      {2400, 1080, 100, 1080.0f * 1136 / 2400 / 640},
      {2048, 1536, 0, 1},
  };
  for (const Screen_& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
    TearDown();
    SetUp();
    Launch(screen.width, screen.height, screen.leftInset);
    BeforeCityStarts([](MainMenuViewController&) { MainController::pendingMainMenuIsToNormalState = true; });
    RunUntilCityStarted();
    ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_NORMAL));
    Canvas* canvas = city_->MainMenuCanvas();
    const float scale = canvas->scaleFactor();
    EXPECT_NEAR(scale, screen.width / 1136.0f, 1e-4f) << "1136 wide, matched on width";
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // World unit = canvas unit, origin at the canvas's lower-left corner.
    const Vector3 origin = camera->WorldToScreenPoint({0, 0, 0});
    const Vector3 unit = camera->WorldToScreenPoint({100, 100, 0});
    EXPECT_NEAR(origin.x, 0, 1e-2f);
    EXPECT_NEAR(origin.y, 0, 1e-2f);
    EXPECT_NEAR(unit.x, 100 * scale, 1e-2f);
    EXPECT_NEAR(unit.y, 100 * scale, 1e-2f);

    const auto corners = city_->MainMenuDesignRoot()->GetWorldCorners();  // screen pixels (overlay)
    const Vector3 mapCorner = camera->WorldToScreenPoint(city_->FlashRoot()->transform()->position());
    EXPECT_NEAR(mapCorner.x, corners[0].x, 0.05f);
    EXPECT_NEAR(mapCorner.y, corners[0].y, 0.05f);
    // The design size in the map root's own space, so its position and scale both take part. On
    // 2400 x 1080 the scale of 0.79875 makes the map 1917 x 1080 pixels, and its far corner must
    // meet the design root's corner 2. With both corners matched, position and size agree.
    const Vector3 mapTop = camera->WorldToScreenPoint(city_->FlashRoot()->transform()->TransformPoint({1136, 640, 0}));
    EXPECT_NEAR(mapTop.x, corners[2].x, 0.05f);
    EXPECT_NEAR(mapTop.y, corners[2].y, 0.05f);
    EXPECT_NEAR(city_->FlashRoot()->transform()->localScale().x, std::min(screen.expectedFit, 1.0f), 1e-4f);
    // The notch strip stays clear: the design root starts right of it.
    EXPECT_GE(corners[0].x + 0.05f, screen.leftInset);
  }
}

TEST_F(MainMenuTest, PickingArabicOnTheTitleSavesOnTheQuitAndTheNextStartIsInArabic) {
  Launch();
  RunUntilCityStarted();
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_WAITING_FOR_TAP));
  Tap(PixelCentreOf(Title()->languageButton->rectTransform()));
  Nv1LanguageSelectionView* picker = city_->ActiveLanguageSelectionView();
  ASSERT_NE(picker, nullptr);
  // The test expects Arabic as the last option; the ASSERT below stops it if the order of the list
  // changes, before another language is picked.
  Nv1LanguageOptionView* arabic = picker->languageOptions.back().get();
  ASSERT_EQ(arabic->Language(), Qx_Language_Type::Arabic);
  Tap(PixelCentreOf(arabic->selectButton->rectTransform()));
  Tap(PixelCentreOf(picker->changeButton->rectTransform()));
  ASSERT_TRUE(picker->DialogView()->IsVisible());
  Tap(PixelCentreOf(picker->DialogView()->yesButton->rectTransform()));
  EXPECT_TRUE(picker->IsRestartPending());
  EXPECT_TRUE(Application::IsQuitRequested());
  // The choice is stored as soon as it is confirmed, apart from the game data file, which does not
  // exist until the quit is delivered.
  EXPECT_EQ(StoredSettings::GetString(std::string(Nv1LanguageSettings::PlayerLanguageSettingKey)), "AR");
  city_->ChangeState(S::MAINMENU_STATUE_SHOWING_MENU);  // leaving the title asks the picker to close
  EXPECT_EQ(city_->ActiveLanguageSelectionView(), picker) << "refused while the restart is pending";
  EXPECT_FALSE(std::filesystem::exists(GameData::GetGameDataSavePath()));
  Application::DeliverQuit();
  EXPECT_TRUE(std::filesystem::exists(GameData::GetGameDataSavePath())) << "the quit saved";

  // Stands for leaving the program and starting it again. The test relies on the stored language
  // outliving this cycle, for nothing sets it again before the second start.
  TearDown();
  SetUp();
  Launch();
  RunUntilCityStarted();
  EXPECT_EQ(Nv1LanguageSettings::CurrentLanguage(), Qx_Language_Type::Arabic);
  EXPECT_TRUE(RunUntil([&] { return log_->Contains(LogLevel::Info, "Nv1 启动完成: language=AR"); }));
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_WAITING_FOR_TAP));
  EXPECT_NE(city_->tapText->text(), "Tap anywhere to start");
}

// Every language on the real package: the title and the map come up with no error or warning (a
// missing image, text or font is one), show the language's own words, and leave a screenshot of
// each in the build's test artefacts.
TEST_F(MainMenuTest, TheCityComesUpInEveryLanguageWithNothingMissing) {
  const std::filesystem::path artefacts = std::filesystem::path(NV1_TEST_ARTIFACTS_DIR) / "city";
  std::filesystem::create_directories(artefacts);
  std::string englishTap, englishArea;
  for (Qx_Language_Type language : Nv1LanguageSettings::SupportedLanguages()) {
    const std::string code = Nv1LanguageSettings::GetLanguageDirectory(language);
    SCOPED_TRACE(code);
    TearDown();
    SetUp();
    Launch();
    // Written after Launch but before the city's start, as the language is read in between. The
    // ASSERT below confirms that the start took it up, so that no screenshot is filed under the
    // wrong code.
    StoredSettings::SetString(std::string(Nv1LanguageSettings::PlayerLanguageSettingKey), code);
    RunUntilCityStarted();
    ASSERT_EQ(Nv1LanguageSettings::CurrentLanguage(), language);
    ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_WAITING_FOR_TAP));
    StepFrames(60);  // the prompt at its brightest
    Screenshot(artefacts / (code + "_title.png"));
    const std::string tap = city_->tapText->text();
    // The compared word is the text's key. A prompt that showed its key in place of a translation
    // would fail here, as would the area and street names further down.
    EXPECT_NE(tap, "TAP_ANY_WHERE_TO_START");
    TapBackdrop();
    ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_NORMAL));
    Screenshot(artefacts / (code + "_map.png"));
    const std::string area = city_->areaLabel->text();
    EXPECT_NE(area, "CROSSING_VIEW_AREA");
    EXPECT_NE(city_->streetNameText->text(), "STREET_NAME_1");
    if (language == Qx_Language_Type::English) {
      englishTap = tap;
      englishArea = area;
    } else {
      EXPECT_NE(tap, englishTap) << "the language's own prompt";
    }
    EXPECT_TRUE(std::filesystem::exists(artefacts / (code + "_map.png")));
    // ADD_FAILURE does not end the test, so each message is listed and the next language still
    // runs. A failed ASSERT higher up in the loop does end it, and the languages after that are
    // not tried.
    for (LogLevel level : {LogLevel::Error, LogLevel::Warning})
      for (const std::string& message : log_->Messages(level)) ADD_FAILURE() << message;
  }
}

// A notch that appears refits at once (through the change event); a canvas resize (a rotation, a
// split screen) refits on the next frame through the canvas watch.
TEST_F(MainMenuTest, ANotchRefitsAtOnceAndAResizedCanvasOnTheNextFrame) {
  Launch();
  BeforeCityStarts([](MainMenuViewController&) { MainController::pendingMainMenuIsToNormalState = true; });
  RunUntilCityStarted();
  ASSERT_TRUE(RunUntilState(S::MAINMENU_STATUE_NORMAL));
  // Kept for the whole test, while the corners and scales are read afresh at each check: a refit
  // is expected to move and scale this same map root and not to replace it.
  Transform* map = city_->FlashRoot()->transform();
  // The map's corner on the design root's corner, and the design root clear of the notch.
  auto expectFitted = [&](float notchPixels) {
    const auto corners = city_->MainMenuDesignRoot()->GetWorldCorners();
    const Vector3 mapCorner = Camera::main()->WorldToScreenPoint(map->position());
    EXPECT_NEAR(mapCorner.x, corners[0].x, 0.05f);
    EXPECT_NEAR(mapCorner.y, corners[0].y, 0.05f);
    EXPECT_GE(corners[0].x + 0.05f, notchPixels);
    // The inset is in pixels and the design width in canvas units, so the inset is divided by the
    // canvas scale first. The smallest of the width ratio, the height ratio and 1 is the expected
    // scale.
    const float available = 1136 - notchPixels / city_->MainMenuCanvas()->scaleFactor();
    const float height = float(Screen::height()) / city_->MainMenuCanvas()->scaleFactor();
    EXPECT_NEAR(map->localScale().x, std::min({available / 1136, height / 640, 1.0f}), 1e-4f);
  };
  expectFitted(0);

  Screen::SetSafeAreaInsets(100, 0);
  // No frame is stepped between this call and the check, so the refit has to happen within Poll
  // itself.
  Nv1SafeAreaService::Poll(city_->MainMenuCanvas());
  {
    SCOPED_TRACE("a notch, at once");
    expectFitted(100);
  }

  // The screen and the render pipeline hold their sizes separately, so both are set to the same
  // values. Poll is not called this time: the refit has to come from stepping the frames.
  Screen::SetSize(2048, 1536);
  RenderPipeline::SetFallbackScreenSize(2048, 1536);
  StepFrames(2);
  {
    SCOPED_TRACE("a 4:3 canvas, the next frame");
    // The notch of 100 pixels is still set, and now the width decides. The scale is 2048 / 1136,
    // or about 1.803, so the notch takes about 55.5 units and leaves 1080.5 of 1136, a fit of
    // about 0.951. The height ratio of 852 / 640 is above 1 and plays no part.
    expectFitted(100);
  }
}

}  // namespace
}  // namespace nv1::game
