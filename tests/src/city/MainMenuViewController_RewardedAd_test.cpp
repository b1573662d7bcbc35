// The street map's advert offer on the real city with the local advert service switched on (a
// short latency and countdown): the button shows only on the live map once stage 103 is passed,
// a watched advert pays its kind, a visit pays at most two adverts (one of each kind), an item
// advert with a full warehouse shows the storage-full notice instead of an advert, an advert
// closed early pays nothing and the offer comes back, and the button hides while a screen is
// open over the map.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "src/app/QxCommon.h"
#include "src/app/QxGameLocaleString.h"
#include "src/city/CityBarFixture.h"
#include "src/city/Nv1MainMenuRewardedAdView.h"
#include "src/app/QxUtility.h"
#include "src/data/Nv1ReadyViewRequest.h"
#include "src/data/QxItem.h"
#include "support/BrokenTemplate.h"
#include "engine/ui/Text.h"
#include "src/ui/Nv1BattleTrophyViewController.h"
#include "src/ui/Nv1LocalAdvertView.h"
#include "src/ui/Nv1ReadyMessagePopupController.h"

namespace nv1::game {
namespace {

class CityRewardedAdTest : public testing::CityBarFixture {
 protected:
  void SetUp() override {
    CityBarFixture::SetUp();
    ::setenv("NV1_ADVERTS", "local", 1);
    ::setenv("NV1_LOCAL_ADVERT_LOAD_SECONDS", "0.2", 1);
    ::setenv("NV1_LOCAL_ADVERT_WATCH_SECONDS", "1", 1);
  }
  void TearDown() override {
    for (const char* name : {"NV1_ADVERTS", "NV1_LOCAL_ADVERT_LOAD_SECONDS", "NV1_LOCAL_ADVERT_WATCH_SECONDS",
                             "NV1_LOCAL_ADVERT_OUTCOME"})
      ::unsetenv(name);
    CityBarFixture::TearDown();
  }

  static void PassStages(int lastStageId) {
    for (int id = 101; id <= lastStageId; ++id) Stage(id)->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A;
  }
  // The live map past stage 103 whose visit offers `first` first.
  void OpenOffer(Nv1RewardedAdRewardType first, std::function<void(GameData&)> more = nullptr) {
    OpenMapWithBar([first, more](GameData& data) {
      PassStages(103);
      if (more) more(data);
      // The visit's kind is the city's first draw: a seed that draws `first`.
      for (uint64_t seed = 1;; ++seed) {
        Random::Seed(seed);
        if (QxCommon::Random(2) == int(first)) {
          Random::Seed(seed);
          break;
        }
      }
    });
  }
  Button* ButtonOf(Nv1RewardedAdRewardType kind) const {
    auto* view = city_->RewardedAdView();
    return kind == Nv1RewardedAdRewardType::Energy ? view->energyButton.get() : view->equipmentButton.get();
  }
  bool IsShown(Nv1RewardedAdRewardType kind) const { return ButtonOf(kind)->sceneObject()->activeInHierarchy(); }
  bool AnyShown() const { return IsShown(Nv1RewardedAdRewardType::Energy) || IsShown(Nv1RewardedAdRewardType::Equipment); }
  Nv1LocalAdvertView* Panel() const {
    for (Scene* scene : SceneManager::GetLoadedScenes())
      for (SceneObject* root : scene->GetRootObjects())
        if (auto* panel = root->GetComponentInChildren<Nv1LocalAdvertView>()) return panel;
    return nullptr;
  }
  // Taps the shown button and waits for the advert's end and the offer's aftermath.
  void Watch(Nv1RewardedAdRewardType kind) {
    ASSERT_TRUE(IsShown(kind));
    Tap(PixelCentreOf(ButtonOf(kind)->rectTransform()));
    ASSERT_NE(Panel(), nullptr) << "the advert is shown";
    EXPECT_FALSE(AnyShown()) << "no offer while an advert plays";
    ASSERT_TRUE(RunUntil([&] { return !city_->IsShowingRewardedAd() && !Panel(); }, 600));
  }
  int Items() const {
    int n = 0;
    for (const auto& slot : MainController::GameData()->itemList) n += slot != nullptr;
    return n;
  }
};

TEST_F(CityRewardedAdTest, BeforeStage103IsPassedTheOfferNeverShowsEvenWithAnAdvertReady) {
  OpenMapWithBar([](GameData&) { PassStages(102); });
  StepFrames(120);
  ASSERT_TRUE(city_->RewardedAdService()->IsReady());
  EXPECT_FALSE(AnyShown());
}

TEST_F(CityRewardedAdTest, AVisitPaysBothKindsOnceEachAndOffersNoThird) {
  OpenOffer(Nv1RewardedAdRewardType::Energy);
  ASSERT_TRUE(RunUntil([&] { return AnyShown(); }, 120));
  EXPECT_TRUE(IsShown(Nv1RewardedAdRewardType::Energy));
  EXPECT_FALSE(IsShown(Nv1RewardedAdRewardType::Equipment));
  const int cp = MainController::GameData()->cp();
  const int items = Items();
  Watch(Nv1RewardedAdRewardType::Energy);
  EXPECT_EQ(MainController::GameData()->cp(), cp + 10);
  EXPECT_NE(city_->ActiveReadyMessagePopup(), nullptr) << "the notice shows at once";
  EXPECT_EQ(city_->CurrentRewardedAdType(), Nv1RewardedAdRewardType::Equipment);
  // The notice closed, the next advert comes once the network may load again (20 s).
  Object::Destroy(city_->ActiveReadyMessagePopup()->sceneObject());
  ASSERT_TRUE(RunUntil([&] { return IsShown(Nv1RewardedAdRewardType::Equipment); }, 25 * 60));
  Watch(Nv1RewardedAdRewardType::Equipment);
  EXPECT_EQ(Items(), items + 1);
  ASSERT_NE(city_->ActiveRewardedAdTrophyView(), nullptr) << "the item is shown on its card";
  EXPECT_TRUE(city_->HasReadyViewBlockingModal()) << "the card holds the notices";
  EXPECT_EQ(city_->CompletedRewardedAdCount(), 2);
  Object::Destroy(city_->ActiveRewardedAdTrophyView()->sceneObject());
  StepFrames(30 * 60);
  EXPECT_FALSE(AnyShown()) << "two adverts per visit";
  EXPECT_EQ(MainController::GameData()->cp(), cp + 10);
}

TEST_F(CityRewardedAdTest, AnItemAdvertWithAFullWarehouseShowsTheStorageNoticeAndNoAdvert) {
  OpenOffer(Nv1RewardedAdRewardType::Equipment, [](GameData& data) {
    auto item = QxDataManager::ShareDataManager()->itemDic.begin()->second;
    for (auto& slot : data.itemList) slot = std::make_shared<QxItemInfo>(item, true);
  });
  ASSERT_TRUE(RunUntil([&] { return IsShown(Nv1RewardedAdRewardType::Equipment); }, 120));
  Tap(PixelCentreOf(ButtonOf(Nv1RewardedAdRewardType::Equipment)->rectTransform()));
  EXPECT_EQ(Panel(), nullptr);
  ASSERT_NE(city_->BattleStartDialogView(), nullptr);
  EXPECT_TRUE(city_->BattleStartDialogView()->IsVisible());
  EXPECT_EQ(city_->BattleStartDialogView()->titleText->text(),
            QxGameLocaleString::GetLocaleString("CV_STORAGE_FULL_VIEW_TITLE"));
  EXPECT_FALSE(AnyShown()) << "the offer hides under the dialog";
}

TEST_F(CityRewardedAdTest, ARewardCardThatCannotBeSetUpIsNotShownAndHoldsNothingBack) {
  OpenOffer(Nv1RewardedAdRewardType::Equipment);
  // The card's template as the city loads it, with its first reference gone.
  auto prefab = QxUtility::QxLoadUiPrefab(Nv1BattleTrophyViewController::PrefabName);
  ASSERT_TRUE(prefab);
  auto* card = prefab->root()->GetComponent<Nv1BattleTrophyViewController>();
  ASSERT_NE(card, nullptr);
  nv1::testing::ReferenceRemover remover(0);
  card->Reflect(remover);
  ASSERT_TRUE(RunUntil([&] { return IsShown(Nv1RewardedAdRewardType::Equipment); }, 120));
  const int items = Items();
  Watch(Nv1RewardedAdRewardType::Equipment);
  EXPECT_EQ(Items(), items + 1) << "the item is kept";
  EXPECT_EQ(city_->ActiveRewardedAdTrophyView(), nullptr);
  EXPECT_FALSE(city_->HasReadyViewBlockingModal());
  // The map is live: a queued notice shows at once.
  MainController::GameData()->EnqueueReadyMessage(std::make_shared<Nv1ReadyMessage>("", "hello"));
  StepFrames(2);
  EXPECT_NE(city_->ActiveReadyMessagePopup(), nullptr);
}

TEST_F(CityRewardedAdTest, AnAdvertClosedEarlyPaysNothingAndTheSameKindIsOfferedAgain) {
  OpenOffer(Nv1RewardedAdRewardType::Energy);
  ASSERT_TRUE(RunUntil([&] { return AnyShown(); }, 120));
  const int cp = MainController::GameData()->cp();
  Tap(PixelCentreOf(ButtonOf(Nv1RewardedAdRewardType::Energy)->rectTransform()));
  ASSERT_NE(Panel(), nullptr);
  Tap(PixelCentreOf(Panel()->closeButton->rectTransform()));
  ASSERT_TRUE(RunUntil([&] { return !city_->IsShowingRewardedAd(); }, 60));
  EXPECT_EQ(MainController::GameData()->cp(), cp);
  EXPECT_EQ(city_->CompletedRewardedAdCount(), 0);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[MainMenuViewController] 激励广告未完成："));
  // The offer comes back with the next advert, of the same kind.
  ASSERT_TRUE(RunUntil([&] { return IsShown(Nv1RewardedAdRewardType::Energy); }, 25 * 60));
}

TEST_F(CityRewardedAdTest, TheOfferHidesWhileAScreenIsOpenAndReturnsWhenItCloses) {
  OpenOffer(Nv1RewardedAdRewardType::Energy);
  ASSERT_TRUE(RunUntil([&] { return AnyShown(); }, 120));
  TapBar(Nv1CrossingMenuButton::Gang);
  ASSERT_NE(city_->ActiveGangView(), nullptr);
  StepFrames(2);
  EXPECT_FALSE(AnyShown());
  Object::Destroy(city_->ActiveGangView()->sceneObject());
  ASSERT_TRUE(RunUntil([&] { return AnyShown(); }, 10));
}

}  // namespace
}  // namespace nv1::game
