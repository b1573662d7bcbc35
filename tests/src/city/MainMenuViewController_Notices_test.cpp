// The player state's notices on the real city: one at a time and in order, over the screens that
// let them through and after the ones that hold them back, the refund compensation granted and
// saved once per save, and a notice that cannot be shown set aside without holding the map or
// the notices behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/QxUtility.h"
#include "src/data/QxStreet.h"
#include "src/city/CityBarFixture.h"
#include "src/city/CityScreenStandIns.h"
#include "src/city/MainMenuViewController.h"
#include "src/data/GameData.h"
#include "src/data/Nv1ReadyViewRequest.h"
#include "src/data/QxAchievement.h"
#include "src/data/QxDataManager.h"
#include "src/ui/Nv1ReadyMessagePopupController.h"
#include "src/ui/Nv1RefundRewardPopupController.h"
#include "src/ui/Nv1SocialViewController.h"
#include "support/SaveFile.h"

namespace nv1::game {
namespace {

using testing::StandInOf;

class CityNoticesTest : public testing::CityBarFixture {
 protected:
  static std::shared_ptr<Nv1ReadyMessage> Message(const std::string& title) {
    return std::make_shared<Nv1ReadyMessage>(title, title + " text");
  }
  size_t Queued() { return MainController::GameData()->PendingReadyViews().size(); }
  // A notice covers everything: it is the last child of the safe-area layer, above the design
  // layer with the screens.
  static void ExpectOnTop(Component* popup) {
    SceneObject* object = popup->sceneObject();
    ASSERT_NE(object->parent(), nullptr);
    EXPECT_NE(object->parent()->GetComponent<Nv1SafeAreaProjectionLayer>(), nullptr);
    EXPECT_EQ(size_t(object->GetSiblingIndex()), object->parent()->childCount() - 1);
  }
  void CloseScreens() {
    for (Component* (MainMenuViewController::*open)() const :
         {&MainMenuViewController::ActiveBankView, &MainMenuViewController::ActiveTalentView,
          &MainMenuViewController::ActiveGangView, &MainMenuViewController::ActiveShopView})
      if (auto* screen = StandInOf((city_.get()->*open)())) screen->Close();
    if (city_->ActiveSocialView()) city_->ActiveSocialView()->closeButton->onClick().Invoke();
  }
  size_t ErrorsWith(const std::string& text) {
    size_t n = 0;
    for (const std::string& m : log_->Messages(LogLevel::Error)) n += m.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(CityNoticesTest, TwoQueuedMessagesShowOneAfterTheOtherAndHoldTheMapWhileOpen) {
  OpenMap([](GameData& data) {
    data.EnqueueReadyMessage(Message("First"));
    data.EnqueueReadyMessage(Message("Second"));
  });
  ASSERT_TRUE(RunUntil([&] { return city_->ActiveReadyMessagePopup() != nullptr; }, 3));
  Nv1ReadyMessagePopupController* first = city_->ActiveReadyMessagePopup();
  EXPECT_EQ(first->titleText->text(), "First");
  EXPECT_EQ(first->messageText->text(), "First text");
  ExpectOnTop(first);
  EXPECT_EQ(Queued(), 1u) << "only the shown notice leaves the queue";
  EXPECT_TRUE(city_->HasMainMenuModal());
  StepFrames(10);
  EXPECT_EQ(city_->ActiveReadyMessagePopup(), first) << "the second waits";

  // The OK tap closes the first; the second follows within the same frame's update.
  Tap(PixelCentreOf(first->okButton->rectTransform()));
  ASSERT_NE(city_->ActiveReadyMessagePopup(), nullptr);
  EXPECT_EQ(city_->ActiveReadyMessagePopup()->titleText->text(), "Second");
  EXPECT_EQ(Queued(), 0u);
  Tap(PixelCentreOf(city_->ActiveReadyMessagePopup()->okButton->rectTransform()));
  StepFrames(2);
  EXPECT_EQ(city_->ActiveReadyMessagePopup(), nullptr);
  EXPECT_FALSE(city_->HasMainMenuModal());
  EXPECT_EQ(PlaysOf("sound_901"), 2);
}

// Notices show over the talent screen (with the gang beneath or not) and wait for every other
// screen or popup to close.
TEST_F(CityNoticesTest, AMessageQueuedWhileAScreenIsOpenShowsOverTheTalentScreenAndWaitsForTheOthers) {
  OpenMapWithBar();
  auto gang = [this] { city_->ShowGangView(); };
  auto shop = [this] { city_->ShowShopView(); };
  auto train = [this] { city_->ShowTrainView(); };
  auto social = [this] { city_->ShowSocialView(); };
  auto talentFromGang = [this] {
    StandInOf(city_->ActiveGangView())->request.onTrainingRequested(MainController::GameData()->GetHeroById(1));
  };
  auto bankFromTalent = [this] {
    StandInOf(city_->ActiveTalentView())->request.onBankRequested(Nv1BankCurrencyType::Money);
  };
  struct Row {
    const char* name;
    std::vector<std::function<void()>> open;
    bool showsAtOnce;
  };
  const Row rows[] = {
      {"shop", {shop}, false},
      {"gang", {gang}, false},
      {"social popup", {social}, false},
      {"talent", {train}, true},
      {"talent over the gang", {gang, talentFromGang}, true},
      {"bank over the talent", {train, bankFromTalent}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& step : row.open) step();
    MainController::GameData()->EnqueueReadyMessage(Message(row.name));
    StepFrames(3);
    EXPECT_EQ(city_->ActiveReadyMessagePopup() != nullptr, row.showsAtOnce);
    if (!row.showsAtOnce) {
      EXPECT_EQ(Queued(), 1u);
      CloseScreens();
      StepFrames(1);
      ASSERT_NE(city_->ActiveReadyMessagePopup(), nullptr) << "shown on the first frame after the screens closed";
    }
    ExpectOnTop(city_->ActiveReadyMessagePopup());
    EXPECT_EQ(city_->ActiveReadyMessagePopup()->titleText->text(), row.name);
    city_->ActiveReadyMessagePopup()->okButton->onClick().Invoke();
    CloseScreens();
    StepFrames(1);
    ASSERT_FALSE(city_->HasMainMenuModal());
  }
}

// Once per save: the refund is granted, the flag set and both saved before the notice shows; the
// next start grants and shows nothing. A save with nothing to refund still sets the flag.
TEST_F(CityNoticesTest, TheRefundIsGrantedSavedAndShownOncePerSave) {
  struct Row {
    const char* name;
    bool boughtSlot;  // the extra hero slot is refunded 3500
    int refund;
  };
  for (const Row& row : {Row{"a bought slot", true, 3500}, Row{"nothing bought", false, 0}}) {
    SCOPED_TRACE(row.name);
    int before = 0;
    OpenMap([&](GameData& data) {
      data.isRefund = false;
      data.isBuySlot = row.boughtSlot;
      before = data.money();
    });
    StepFrames(2);
    std::shared_ptr<GameData> data = MainController::GameData();
    EXPECT_TRUE(data->isRefund);
    EXPECT_EQ(data->money(), before + row.refund);
    std::string json, error;
    bool legacy = false;
    ASSERT_TRUE(nv1::testing::DecodeSaveFile(GameData::GetGameDataSavePath(), json, legacy, error)) << error;
    EXPECT_TRUE(nlohmann::json::parse(json).at("isRefund").get<bool>()) << "saved before the notice shows";
    if (row.refund > 0) {
      ASSERT_NE(city_->ActiveRefundRewardPopup(), nullptr);
      EXPECT_EQ(city_->ActiveRefundRewardPopup()->moneyValueText->text(), std::to_string(row.refund));
      city_->ActiveRefundRewardPopup()->okButton->onClick().Invoke();
    } else {
      EXPECT_EQ(city_->ActiveRefundRewardPopup(), nullptr);
    }
    const int after = data->money();

    // The next start.
    EndRun();
    OpenMap();
    StepFrames(5);
    EXPECT_EQ(city_->ActiveRefundRewardPopup(), nullptr);
    EXPECT_EQ(MainController::GameData()->money(), after);
    EndRun();
    // The next row starts from a new install.
    for (const auto& entry : std::filesystem::directory_iterator(data_.path())) std::filesystem::remove_all(entry.path());
  }
}

// A notice whose popup cannot be made is tried a few frames, logged once and set aside (still
// queued); the one behind it shows and the map is free once that closes.
TEST_F(CityNoticesTest, ANoticeThatCannotBeShownIsSetAsideWithoutHoldingTheMapOrTheNoticesBehindIt) {
  struct Row {
    const char* name;
    std::function<void(GameData&)> queueBroken;
    const char* error;
  };
  std::shared_ptr<Template> popupTemplate;
  const Row rows[] = {
      {"a message popup without its OK button",
       [&](GameData& data) {
         // The cached template every later load returns, damaged as a broken package would be.
         popupTemplate = QxUtility::QxLoadUiPrefab("Nv1ReadyMessagePopup");
         popupTemplate->root()->GetComponent<Nv1ReadyMessagePopupController>()->okButton.reset();
         data.EnqueueReadyMessage(Message("Broken"));
       },
       "[MainMenuViewController] Nv1ReadyMessagePopup 初始化失败，已销毁。"},
      {"a fame title without its popup",
       [](GameData& data) {
         data.readyViewQueue.push_back(
             Nv1ReadyViewRequest::CreateAchievement(QxDataManager::ShareDataManager()->achievementArray.front()));
       },
       "[MainMenuViewController] Nv1FameUnlockPopup prefab 缺少控制器。"},
      {"a refund of nothing",
       [](GameData& data) { data.readyViewQueue.push_back(Nv1ReadyViewRequest::CreateRefundReward(0, 0)); },
       "[MainMenuViewController] 退款 readyToShowView 不包含有效补偿。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OpenMap([&](GameData& data) {
      row.queueBroken(data);
      data.EnqueueRefundReward(5, 7);
    });
    if (std::string(row.name) == "a fame title without its popup") {
      // The fame unlock popup's template here has no controller behind it.
      testing::RegisterStandIn("Nv1FameUnlockPopup", {.controller = false});
    }
    ASSERT_TRUE(RunUntil([&] { return city_->ActiveRefundRewardPopup() != nullptr; },
                         MainMenuViewController::MaxReadyViewAttempts + 2));
    EXPECT_EQ(Queued(), 1u) << "the broken notice stays queued";
    city_->ActiveRefundRewardPopup()->okButton->onClick().Invoke();
    StepFrames(30);
    EXPECT_FALSE(city_->HasMainMenuModal());
    EXPECT_EQ(city_->ActiveReadyMessagePopup(), nullptr);
    EXPECT_EQ(city_->ActiveFameUnlockPopup(), nullptr);
    EXPECT_EQ(ErrorsWith(row.error), 1u) << "logged once, not every frame";
    SceneObject* layer = city_->MainMenuDesignRoot()->sceneObject()->parent();
    for (size_t i = 0; i < layer->childCount(); ++i)
      EXPECT_EQ(layer->GetChild(i)->name().find("Popup"), std::string::npos) << "left behind: " << layer->GetChild(i)->name();
    popupTemplate.reset();
    EndRun();
  }
}

}  // namespace
}  // namespace nv1::game
