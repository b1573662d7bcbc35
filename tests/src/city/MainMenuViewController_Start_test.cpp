// Focus, tips, pages and the start of a battle on the street map, by taps through the real event
// system on the real package: a closed stage shows its tips and no start, the start button
// starts when it was pressed (wherever the finger is lifted), the full warehouse asks first, a
// refused scene switch gives the map back, and an accepted one loads the battle while the city
// goes away under it.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/app/Nv1QuillboxService.h"
#include "src/app/QxUtility.h"
#include "src/battle_ui/GameViewController.h"
#include "src/data/QxStage.h"
#include "src/data/QxStreet.h"
#include "src/city/CityFixture.h"
#include "src/city/MainMenuViewController.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/city/Nv1StageTipsViewController.h"
#include "src/city/QxStageInfo.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/ui/Nv1DialogView.h"

namespace nv1::game {
namespace {

using S = MAINMENU_STATUE;
using L = BATTLE_RESULT_LEVEL;

class MapStartTest : public testing::CityFixture {
 protected:
  // Screen pixels of a point of the map.
  Vector2 PixelOfMap(Vector2 map) const {
    const Vector3 world = city_->FlashRoot()->transform()->TransformPoint({map.x, map.y, 0});
    const Vector3 screen = Camera::main()->WorldToScreenPoint(world);
    return {screen.x, screen.y};
  }
  Vector2 PixelOfCell(int column, int row) const {
    return PixelOfMap(MainMenuViewController::GetCenterPosByGrid(column, row));
  }
  Vector2 PixelOfStartButton() const {
    const Vector3 c = city_->StartButtonBounds().center;
    return PixelOfMap({c.x, c.y});
  }
  int FocusId() const {
    const QxStageInfo* focus = city_->CurrentFocusStageInfo();
    return focus ? focus->stage->stageId : 0;
  }
  bool StartButtonShown() const {
    return city_->StartButtonGo() && city_->StartButtonGo()->TopObject()->activeSelf();
  }
  bool BarLocked() const { return city_->CrossingMenuView()->interactionBlocker->activeSelf(); }
  Nv1StageTipsViewController* Tips() const { return city_->ActiveStageTipsView(); }

  // A press at one point, a move to another and the release there, a frame each.
  void Drag(Vector2 from, Vector2 to) {
    Input::QueueMouse(PointerEventKind::Down, from);
    StepFrames(1);
    Input::QueueMouse(PointerEventKind::Move, to);
    StepFrames(1);
    Input::QueueMouse(PointerEventKind::Up, to);
    StepFrames(1);
  }
};

// A new player's map: street 1 with only its start stage open, focused, its tips shown and the
// start button up; the start asks for the stage as the tutorial, and the battle scene loads
// while the city goes away under the request, whose end still lets go of the city's assets.
TEST_F(MapStartTest, ANewPlayersStartStageIsFocusedAndItsStartLoadsTheBattleAsTheTutorial) {
  OpenMap();
  EXPECT_EQ(city_->CurrentStreet()->streetId, 1);
  EXPECT_EQ(FocusId(), 101);
  EXPECT_TRUE(StartButtonShown());
  ASSERT_NE(Tips(), nullptr);
  EXPECT_EQ(Tips()->titleText->text(), "Tavern Door");
  EXPECT_FALSE(city_->prevButton->sceneObject()->activeSelf());
  EXPECT_FALSE(city_->nextButton->sceneObject()->activeSelf());
  const QxActorFlashGo* icon = city_->CurrentFocusStageInfo()->flashGo.get();
  EXPECT_EQ(icon->currentActionInstance(), icon->FindCachedAction("select")) << "the focus is selected";

  const std::string tipsPath = QxUtility::QxBuildUiPrefabPath("Nv1StageTipsView");
  const auto& quillbox = MainController::controller->QuillboxService();
  ASSERT_FALSE(quillbox->AssetOwnersOf(tipsPath).empty()) << "the city holds its tips template";

  Tap(PixelOfStartButton());
  EXPECT_TRUE(city_->IsStartButtonPress());
  EXPECT_TRUE(BarLocked());
  EXPECT_EQ(PlaysOf("sound_101"), 1);
  EXPECT_TRUE(city_->CurrentFocusStageInfo()->isConfirming);
  EXPECT_FALSE(city_->IsBattleStarted()) << "the icon's confirm plays first";

  ASSERT_TRUE(RunUntil([&] { return !city_; }, 300)) << "the battle scene never replaced the city";
  EXPECT_EQ(MainController::PendingStageId(), 101);
  EXPECT_TRUE(MainController::PendingIsTutorial());
  EXPECT_TRUE(log_->Contains(LogLevel::Info, "[MainMenuViewController] 进入关卡 Tavern Door (stageId=101) tutorial=True"));
  ASSERT_TRUE(RunUntil([] { return !MainController::isSceneTransitioning; }, 120));
  EXPECT_NE(GameViewController::ShareGameViewController(), nullptr);
  EXPECT_TRUE(quillbox->AssetOwnersOf(tipsPath).empty()) << "the switch ran to its end after the city was gone";
  EXPECT_TRUE(log_->Messages(LogLevel::Error).empty()) << log_->Messages(LogLevel::Error).front();
}

// A closed stage can be focused to read its tips, without a start button; a tap on empty ground
// changes nothing; the button, pressed and released anywhere, starts; a press that began on the
// map and is released on the button does not.
TEST_F(MapStartTest, FocusShowsTipsAndOnlyAPressThatBeganOnTheButtonStarts) {
  OpenMap();
  const Vector2 button = PixelOfStartButton();
  Tap(PixelOfCell(3, 1));  // 102, closed
  EXPECT_EQ(FocusId(), 102);
  EXPECT_FALSE(StartButtonShown());
  EXPECT_EQ(Tips()->titleText->text(), "Lamp Alley");
  EXPECT_FALSE(Tips()->secondTitleText->sceneObject()->activeSelf()) << "no record yet";
  EXPECT_EQ(city_->CurrentFocusStageInfo()->ResolveIconSuffix(), "3");
  Tap(button);  // the hidden button's spot: a closed stage has no start
  EXPECT_FALSE(city_->IsStartButtonPress());

  Tap(PixelOfCell(7, 2));  // no stage there
  EXPECT_EQ(FocusId(), 102);

  Tap(PixelOfCell(2, 1));  // 101
  EXPECT_EQ(FocusId(), 101);
  EXPECT_TRUE(StartButtonShown());
  Drag(PixelOfCell(5, 2), button);
  EXPECT_FALSE(city_->IsStartButtonPointerPressed());
  EXPECT_FALSE(city_->IsStartButtonPress()) << "the press began on the map";

  Input::QueueMouse(PointerEventKind::Down, button);
  StepFrames(1);
  EXPECT_TRUE(city_->IsStartButtonPointerPressed());
  EXPECT_EQ(FocusId(), 101);
  Input::QueueMouse(PointerEventKind::Move, PixelOfCell(3, 1));
  StepFrames(1);
  Input::QueueMouse(PointerEventKind::Up, PixelOfCell(3, 1));
  StepFrames(1);
  EXPECT_FALSE(city_->IsStartButtonPointerPressed());
  EXPECT_TRUE(city_->IsStartButtonPress()) << "released elsewhere, the press still starts";
  EXPECT_EQ(FocusId(), 101) << "the release is not a tap on the map";
}

// With the warehouse full the start asks first; "no" leaves the map as it was and "yes" starts.
TEST_F(MapStartTest, AFullWarehouseAsksAndNoLeavesTheMapAsItWas) {
  OpenMap([](GameData& save) {
    while (save.AutoInsertToItemList(QxDataManager::ShareDataManager()->GetItemInfoById(311101)) >= 0) {
    }
  });
  ASSERT_TRUE(MainController::GameData()->IsWarehouseFull());
  Tap(PixelOfStartButton());
  Nv1DialogView* dialog = city_->BattleStartDialogView();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->IsVisible());
  EXPECT_EQ(dialog->titleText->text(), "Warehouse full");
  EXPECT_FALSE(city_->IsStartButtonPress());

  Tap(PixelOfCell(3, 1));  // the dialog holds the map
  EXPECT_EQ(FocusId(), 101);
  Tap(CityFixture::PixelCentreOf(dialog->noButton->rectTransform()));
  StepFrames(2);
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_FALSE(city_->IsStartButtonPress());
  EXPECT_FALSE(BarLocked());
  EXPECT_EQ(PlaysOf("sound_101"), 0);
  EXPECT_EQ(FocusId(), 101);
  EXPECT_TRUE(StartButtonShown());
  Tap(PixelOfCell(3, 1));
  EXPECT_EQ(FocusId(), 102) << "the map takes touches again";

  Tap(PixelOfCell(2, 1));
  Tap(PixelOfStartButton());
  ASSERT_TRUE(dialog->IsVisible());
  Tap(CityFixture::PixelCentreOf(dialog->yesButton->rectTransform()));
  StepFrames(1);
  EXPECT_TRUE(city_->IsStartButtonPress());
  EXPECT_TRUE(BarLocked());
}

// A scene switch that is refused (another one is running) gives the map back: the bar unlocked,
// the start button's loop, the city music; the focused icon keeps its confirm's end, and the
// next press starts again.
TEST_F(MapStartTest, ARefusedSwitchRestoresTheMapTheButtonsLoopAndTheMusic) {
  OpenMap();
  ASSERT_TRUE(MainController::TryBeginSceneTransition("Elsewhere"));
  const int music = PlaysOf("sound_904");
  Tap(PixelOfStartButton());
  ASSERT_TRUE(RunUntil([&] { return city_->IsBattleStarted() || !city_->IsStartButtonPress(); }, 300));
  StepFrames(1);
  EXPECT_FALSE(city_->IsBattleStarted());
  EXPECT_FALSE(city_->IsStartButtonPress());
  EXPECT_FALSE(BarLocked());
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[MainController] 忽略重复场景切换请求：GameScene。"));
  const QxActorFlashGo* button = city_->StartButtonGo();
  EXPECT_EQ(button->currentActionInstance(), button->FindCachedAction("stay"));
  EXPECT_EQ(PlaysOf("sound_904"), music + 1) << "the music stopped for the battle starts again";
  EXPECT_EQ(FocusId(), 101);
  const QxActorFlashGo* icon = city_->CurrentFocusStageInfo()->flashGo.get();
  EXPECT_EQ(icon->visibleAction(), icon->FindCachedAction("confirm")) << "the icon keeps its confirm's end";

  MainController::isSceneTransitioning = false;
  Tap(PixelOfStartButton());
  EXPECT_TRUE(city_->IsStartButtonPress());
  ASSERT_TRUE(RunUntil([&] { return !city_; }, 300));
}

// An icon without a confirm template has nothing to wait for: the battle is asked for at once
// rather than never, with the bar locked.
TEST_F(MapStartTest, AnIconWithoutAConfirmActionStartsTheBattleAtOnce) {
  OpenMap();
  ASSERT_TRUE(MainController::TryBeginSceneTransition("Elsewhere"));  // the request is all this needs
  city_->CurrentFocusStageInfo()->confirmAction.reset();
  Tap(PixelOfStartButton());
  ASSERT_TRUE(RunUntil([&] { return log_->Contains(LogLevel::Warning, "忽略重复场景切换请求"); }, 3))
      << "the start waited on an action the icon does not have";
  MainController::isSceneTransitioning = false;
}

// A confirmation without a focused open stage locks nothing: the map and the bar stay live.
TEST_F(MapStartTest, ConfirmingWithoutAnOpenFocusLocksNothing) {
  OpenMap();
  Tap(PixelOfCell(3, 1));  // 102, closed
  city_->DoStartBattle();
  EXPECT_FALSE(city_->IsStartButtonPress());
  EXPECT_FALSE(BarLocked());
  EXPECT_EQ(PlaysOf("sound_101"), 0);
  Tap(PixelOfCell(2, 1));
  EXPECT_EQ(FocusId(), 101) << "touches still reach the map";
}

// The next page shows once the street's end stage is passed and a next street exists; a page
// switch shows the other street with no focus, empty tips and no start button, beside the
// stages the buttons stand next to, and is what the map opens at next time.
TEST_F(MapStartTest, PagesAppearAfterTheEndStageAndSwitchStreetsWithoutFocus) {
  OpenMap([](GameData&) {
    for (int id : {101, 102, 103, 104}) Stage(id)->bestResult = L::BATTLE_RESULT_LEVEL_B;
  });
  EXPECT_FALSE(city_->prevButton->sceneObject()->activeSelf());
  ASSERT_TRUE(city_->nextButton->sceneObject()->activeSelf());
  const Vector2 end = MainMenuViewController::GetCenterPosByGrid(5, 1);  // 104
  EXPECT_NEAR(city_->nextButton->rectTransform()->anchoredPosition().x, end.x + 55 + 25.5f, 1e-3f);
  EXPECT_NEAR(city_->nextButton->rectTransform()->anchoredPosition().y, end.y + 25 - 25.5f - 640, 1e-3f);
  EXPECT_EQ(FocusId(), 0) << "every stage is passed";

  Tap(CityFixture::PixelCentreOf(city_->nextButton->rectTransform()));
  EXPECT_EQ(city_->CurrentStreet()->streetId, 2);
  EXPECT_EQ(MainController::GameData()->lastStreetId, 2);
  EXPECT_EQ(PlaysOf("sound_902"), 1);
  EXPECT_EQ(city_->areaLabel->text(), "District 2");
  EXPECT_EQ(city_->streetNameText->text(), "Dockside");
  EXPECT_EQ(FocusId(), 0);
  EXPECT_FALSE(StartButtonShown());
  ASSERT_NE(Tips(), nullptr);
  EXPECT_FALSE(Tips()->titleRowRoot->activeSelf());
  EXPECT_TRUE(city_->prevButton->sceneObject()->activeSelf());
  EXPECT_FALSE(city_->nextButton->sceneObject()->activeSelf()) << "204 is not passed";
  const Vector2 start = MainMenuViewController::GetCenterPosByGrid(2, 0);  // 201
  EXPECT_NEAR(city_->prevButton->rectTransform()->anchoredPosition().x, start.x - 55 - 25.5f, 1e-3f);

  Tap(PixelOfCell(2, 0));
  EXPECT_EQ(FocusId(), 201);
  Tap(CityFixture::PixelCentreOf(city_->prevButton->rectTransform()));
  EXPECT_EQ(city_->CurrentStreet()->streetId, 1);
  EXPECT_EQ(FocusId(), 0);
}

// After the first stage, the start waits for the training tutorial.
TEST_F(MapStartTest, AfterTheFirstStageTheStartWaitsForTheTrainingTutorial) {
  OpenMap([](GameData&) { Stage(101)->bestResult = L::BATTLE_RESULT_LEVEL_A; });
  EXPECT_EQ(FocusId(), 102);
  Tap(PixelOfStartButton());
  EXPECT_FALSE(city_->IsStartButtonPress());
  MainController::GameData()->SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
  Tap(PixelOfStartButton());
  EXPECT_TRUE(city_->IsStartButtonPress());
}

// The tips of a passed stage give its record; an arena's give the best share of its enemies
// beaten, in bold, 0 % before its first try.
TEST_F(MapStartTest, TipsGiveARecordOrAnArenasBestShareOfItsEnemies) {
  OpenMap([](GameData& save) {
    for (int id : {101, 102, 103, 104, 201, 202, 203}) Stage(id)->bestResult = L::BATTLE_RESULT_LEVEL_A;
    Stage(204)->bestResult = L::BATTLE_RESULT_LEVEL_S;
    save.lastStreetId = 2;
  });
  Tap(PixelOfCell(4, 1));  // 204
  ASSERT_EQ(FocusId(), 204);
  EXPECT_EQ(Tips()->secondTitleText->text(), " - Record ");
  EXPECT_EQ(Tips()->resultText->text(), "S");
  EXPECT_EQ(Tips()->resultText->fontStyle(), FontStyle::Normal);
  EXPECT_TRUE(Tips()->resultText->sceneObject()->activeSelf());

  Tap(PixelOfCell(4, 2));  // 205, the arena, never played
  ASSERT_EQ(FocusId(), 205);
  EXPECT_EQ(Tips()->secondTitleText->text(), " - Progress ");
  EXPECT_EQ(Tips()->resultText->text(), "0%");
  EXPECT_EQ(Tips()->resultText->fontStyle(), FontStyle::Bold);
  EXPECT_TRUE(StartButtonShown());

  const int total = Stage(205)->GetTotalEnemyNum();
  ASSERT_GT(total, 3);
  Stage(205)->bestResult = static_cast<L>(total / 3);
  Tap(PixelOfCell(4, 1));
  Tap(PixelOfCell(4, 2));
  EXPECT_EQ(Tips()->resultText->text(), std::to_string((total / 3) * 100 / total) + "%");
  EXPECT_EQ(Nv1StageTipsViewController::GetBattleResultLabel(4), "");
  EXPECT_EQ(Nv1StageTipsViewController::GetBattleResultLabel(-1), "");
}

// Once the start is confirmed the pages stay where they are: a street switch then would take the
// focus the battle waits for and leave the map locked.
TEST_F(MapStartTest, AConfirmedStartKeepsTheStreetAndItsFocusUntilTheBattle) {
  OpenMap([](GameData& save) {
    for (int id : {101, 102, 103, 104}) Stage(id)->bestResult = L::BATTLE_RESULT_LEVEL_B;
    save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
  });
  Tap(PixelOfCell(5, 1));  // 104, passed and open
  ASSERT_EQ(FocusId(), 104);
  Tap(PixelOfStartButton());
  ASSERT_TRUE(city_->IsStartButtonPress());
  Tap(CityFixture::PixelCentreOf(city_->nextButton->rectTransform()));
  EXPECT_EQ(city_->CurrentStreet()->streetId, 1);
  EXPECT_EQ(FocusId(), 104);
  EXPECT_EQ(PlaysOf("sound_902"), 0);
  ASSERT_TRUE(RunUntil([&] { return !city_; }, 300)) << "the battle never came";
  EXPECT_EQ(MainController::PendingStageId(), 104);
  EXPECT_FALSE(MainController::PendingIsTutorial());
}

}  // namespace
}  // namespace nv1::game
