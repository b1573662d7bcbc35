// The map's tutorial pointers on the real city: which pointer shows for which player, where a
// bar pointer stands, and how opening a screen consumes or hides them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/data/QxStreet.h"
#include "src/city/CityBarFixture.h"
#include "src/city/CityScreenStandIns.h"
#include "src/city/MainMenuViewController.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/data/GameData.h"
#include "src/ui/Nv1PointerTipsView.h"

namespace nv1::game {
namespace {

using testing::StandInOf;
using B = Nv1CrossingMenuButton;
using T = TUTORIAL_RECORD;

class CityGuidanceTest : public testing::CityBarFixture {
 protected:
  static std::string TextOf(const Nv1PointerTipsView* pointer) { return pointer ? pointer->tipsText->text() : "(none)"; }
  // A world point in design units from the design root's lower-left corner (the map's units).
  Vector3 DesignPointOf(const Vector3& world) {
    const Vector3 local = city_->MainMenuDesignRoot()->InverseTransformPoint(world);
    const Rect area = city_->MainMenuDesignRoot()->rect();
    return {local.x - area.x, local.y - area.y, local.z};
  }
  // Half a tap pointer below the button's lower edge, 22 right of its centre (bobbing up to 10
  // toward it).
  void ExpectBelowButton(const Nv1PointerTipsView* pointer, B button) {
    ASSERT_NE(pointer, nullptr);
    const auto hand = pointer->pointerRect->GetWorldCorners();
    const Vector3 centre = DesignPointOf((hand[0] + hand[2]) * 0.5f);
    const auto corners = city_->CrossingMenuView()->ButtonOf(button)->rectTransform()->GetWorldCorners();
    const Vector3 lowerLeft = DesignPointOf(corners[0]), upperRight = DesignPointOf(corners[2]);
    EXPECT_NEAR(centre.x, (lowerLeft.x + upperRight.x) / 2 + 22, 0.01f);
    EXPECT_LE(centre.y, lowerLeft.y - 56.5f + 0.01f);
    EXPECT_GE(centre.y, lowerLeft.y - 56.5f - 10.01f);
  }
};

TEST_F(CityGuidanceTest, WhichPointersShowForWhichPlayer) {
  struct Row {
    const char* name;
    std::function<void(GameData&)> setUp;
    std::string main, training, shop, fame;  // the texts; "(none)" when it does not show
  };
  const std::string none = "(none)";
  // Past both tutorials with that CP and money.
  auto pastTutorials = [](int cp, int money, std::function<void(GameData&)> more = nullptr) {
    return [=](GameData& d) {
      PassFirstStageAndTutorials(d);
      d.GrantCP(cp);
      d.GrantMoney(money);
      if (more) more(d);
    };
  };
  const Row rows[] = {
      {"a new player", [](GameData&) {}, "", none, none, none},
      {"after the first win",
       [](GameData& d) {
         PassFirstStage();
         d.GrantCP(16);
         d.GrantMoney(60);
       },
       "Open the Gang to equip your new item.", none, none, none},
      {"past both tutorials with CP and money", pastTutorials(16, 60), none, "You have CP to spend. Open Training!",
       none, none},
      {"the training notice followed", pastTutorials(16, 60, [](GameData& d) { d.isAlreadyNoticeToTP = true; }), none,
       none, "You have money to spend. Visit the shop!", none},
      {"15 CP and 50 money are not enough", pastTutorials(15, 50), none, none, none, none},
      {"a first fame title",
       pastTutorials(0, 0, [](GameData& d) { d.SetTutorialLearn(T::TUTORIAL_RECORD_FAME, false); }), none, none, none,
       "You earned a fame title. Take a look!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OpenCity([&](GameData& d) {
      d.TrySpendCP(d.cp());
      d.TrySpendMoney(d.money());
      row.setUp(d);
    });
    EXPECT_EQ(TextOf(city_->MainTutorialPointerView()), row.main);
    EXPECT_EQ(TextOf(city_->TrainingNoticePointerView()), row.training);
    EXPECT_EQ(TextOf(city_->ShopNoticePointerView()), row.shop);
    EXPECT_EQ(TextOf(city_->FameTutorialPointerView()), row.fame);
    if (city_->TrainingNoticePointerView()) ExpectBelowButton(city_->TrainingNoticePointerView(), B::Train);
    if (city_->ShopNoticePointerView()) ExpectBelowButton(city_->ShopNoticePointerView(), B::Shop);
    if (city_->FameTutorialPointerView()) ExpectBelowButton(city_->FameTutorialPointerView(), B::Fame);
    if (!row.main.empty() && row.main != none) ExpectBelowButton(city_->MainTutorialPointerView(), B::Gang);
    EndRun();
  }
}

TEST_F(CityGuidanceTest, TheStartPointerStandsAboveTheStartButtonPointingDown) {
  OpenCity(nullptr);
  const Nv1PointerTipsView* pointer = city_->MainTutorialPointerView();
  ASSERT_NE(pointer, nullptr);
  EXPECT_FALSE(pointer->bubbleObject->activeSelf()) << "no text";
  const Bounds& start = city_->StartButtonBounds();
  const auto hand = pointer->pointerRect->GetWorldCorners();
  const Vector3 centre = DesignPointOf((hand[0] + hand[2]) * 0.5f);
  EXPECT_NEAR(centre.x, start.center.x, 0.01f);
  // 0.8 of the button's height above its centre, bobbing up to 10 away from it.
  EXPECT_GE(centre.y, start.center.y + 0.8f * start.size().y - 0.01f);
  EXPECT_LE(centre.y, start.center.y + 0.8f * start.size().y + 10.01f);
}

// Opening the training from the bar while its notice shows consumes it (the flag goes with the
// next save), and the shop's notice shows on the next entry to the map; the shop's own notice
// is consumed the same way.
TEST_F(CityGuidanceTest, FollowingANoticeConsumesItAndTheNextEntryShowsTheShopNotice) {
  OpenCity([](GameData& d) {
    PassFirstStageAndTutorials(d);
    d.GrantCP(16);
    d.GrantMoney(60);
  });
  ASSERT_NE(city_->TrainingNoticePointerView(), nullptr);
  Tap(PixelCentreOf(city_->CrossingMenuView()->ButtonOf(B::Train)->rectTransform()));
  ASSERT_NE(city_->ActiveTalentView(), nullptr);
  EXPECT_EQ(city_->TrainingNoticePointerView(), nullptr);
  EXPECT_TRUE(MainController::GameData()->isAlreadyNoticeToTP);
  EXPECT_EQ(city_->ShopNoticePointerView(), nullptr) << "at most one notice, and not before the next entry";
  StandInOf(city_->ActiveTalentView())->Close();
  ASSERT_TRUE(MainController::SaveGameData());
  EndRun();

  OpenCity(nullptr);
  EXPECT_EQ(city_->TrainingNoticePointerView(), nullptr);
  ASSERT_NE(city_->ShopNoticePointerView(), nullptr);
  Tap(PixelCentreOf(city_->CrossingMenuView()->ButtonOf(B::Shop)->rectTransform()));
  ASSERT_NE(city_->ActiveShopView(), nullptr);
  EXPECT_EQ(city_->ShopNoticePointerView(), nullptr);
  EXPECT_TRUE(MainController::GameData()->isAlreadyNoticeToShop);
}

TEST_F(CityGuidanceTest, TheFameHintHidesWhileAScreenHoldsTheMapAndTheGangsTutorialClosesTheGangPointer) {
  OpenCity([](GameData& d) {
    PassFirstStageAndTutorials(d);
    d.SetTutorialLearn(T::TUTORIAL_RECORD_FAME, false);
  });
  ASSERT_NE(city_->FameTutorialPointerView(), nullptr);
  city_->ShowShopView();
  EXPECT_EQ(city_->FameTutorialPointerView(), nullptr);
  StandInOf(city_->ActiveShopView())->Close();
  EXPECT_NE(city_->FameTutorialPointerView(), nullptr);
  EndRun();

  OpenCity([](GameData&) { PassFirstStage(); });
  ASSERT_NE(city_->MainTutorialPointerView(), nullptr);
  city_->ShowGangView();
  StandInOf(city_->ActiveGangView())->request.onEquipmentTutorialAdvanced();
  EXPECT_EQ(city_->MainTutorialPointerView(), nullptr);
  // The talent screen over the gang closes while the gang tutorial is still going: the gang
  // pointer stays away.
  StandInOf(city_->ActiveGangView())->request.onTrainingRequested(MainController::GameData()->GetHeroById(1));
  StandInOf(city_->ActiveTalentView())->Close();
  EXPECT_EQ(city_->MainTutorialPointerView(), nullptr);
}

TEST_F(CityGuidanceTest, TheNewMarkPulsesWhileShownAndTakesItsBaseBackWhenHidden) {
  OpenCity([](GameData& d) {
    PassFirstStage();
    d.hasNewAchievementNotice = true;
  });
  Nv1CrossingMenuView* bar = city_->CrossingMenuView();
  RectTransform* mark = bar->fameNewIndicator->rectTransform();
  ASSERT_TRUE(bar->IsFameNewAnimationRunning());
  float widest = 0, narrowest = 1e9f;
  for (int i = 0; i < 60; ++i) {
    StepFrames(1);
    widest = std::max(widest, mark->sizeDelta().x);
    narrowest = std::min(narrowest, mark->sizeDelta().x);
  }
  EXPECT_NEAR(widest - narrowest, Nv1CrossingMenuView::FameNewWidthDelta, 1.0f) << "grows by 20 and back each second";
  bar->SetFameNewVisible(false);
  EXPECT_FALSE(bar->IsFameNewAnimationRunning());
  EXPECT_FLOAT_EQ(mark->sizeDelta().x, narrowest);
}

}  // namespace
}  // namespace nv1::game
