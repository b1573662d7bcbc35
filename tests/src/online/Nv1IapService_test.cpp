// The bank's purchase service over a scripted store and purchase flow: how the pay events end a
// purchase, cancellation before and after the call, the listed prices, and the purchase
// interface bridge the flow reports through.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxMessenger.h"
#include "src/online/Nv1IapUiBridge.h"
#include "src/online/Nv1PlaceholderIapService.h"
#include "src/online/Nv1PlatformIapService.h"
#include "src/online/QxIapManager_QxGame.h"
#include "src/online/QxInfoManager.h"
#include "src/online/IapRows.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

// Drives the purchase service through a scripted store that records calls instead of selling
// anything. A purchase subscribes to the pay events, calls the store and stays pending until a
// success or failure event is broadcast or its token is cancelled. The tests play the store's part
// by broadcasting those events and then inspect the task. The messenger, the product catalogue and
// the interface bridge are static state, so they are reset around each test.
struct WarningSink final : LogSink {
  std::vector<std::string> warnings;
  void Write(const LogRecord& record) override {
    if (record.level == LogLevel::Warning) warnings.push_back(record.message);
  }
};


class Nv1IapServiceTest : public testing::EngineFixture {
 protected:
  // The reset comes before the bridge is bound, since it would otherwise wipe the loading callback
  // installed here.
  void SetUp() override {
    EngineFixture::SetUp();
    Reset();
    store_.isInitialized = [this] { return storeReady_; };
    // Only pack.listed has a store price and can be bought; other ids get an empty price, which
    // makes the service fall back to the dollar amount.
    store_.localPrice = [this](const std::string& id) { return id == "pack.listed" ? listedPrice_ : std::string(); };
    store_.availableToPurchase = [](const std::string& id) { return id == "pack.listed"; };
    // Records the product and catalogue id, for example pack.small#201, and reports no outcome, so
    // a purchase ends only through what the test does next.
    store_.buyProduct = [this](const std::string& productId, int64_t iapId, std::function<void()>) {
      bought_.push_back(productId + "#" + std::to_string(iapId));
    };
    // No dialog is bound, just the loading callback, so tips have nowhere to appear and end up as
    // log warnings.
    Nv1IapUiBridge::Bind(nullptr, [this](bool visible) { loading_.push_back(visible); });
  }
  // The callback held by the bridge captures this fixture, so it is released before the fixture
  // goes away.
  void TearDown() override {
    Reset();
    EngineFixture::TearDown();
  }
  static void Reset() {
    QxMessenger::ResetForTests();
    QxInfoManager::ResetForTests();
    Nv1IapUiBridge::ResetForTests();
  }

  // The same id goes into the row and into the details; the latter is what the pay events are
  // matched against.
  Nv1IapProductDetails Details(int64_t iapId = 201) const {
    return Nv1IapProductDetails(MakeIapRow(static_cast<int32_t>(iapId), "pack.small", 0.99f, 100, 0), "$0.99", true, iapId);
  }

  Nv1IapStoreAccess store_;
  bool storeReady_ = true;
  // The comma and the trailing currency sign differ from the dollar format, so a test can tell the
  // store's own text from the fallback.
  std::string listedPrice_ = "4,99 €";
  std::vector<std::string> bought_;
  // Each show (true) or hide (false) request for the loading view, in order of arrival.
  std::vector<bool> loading_;
};

// One scripted event after the purchase starts: (is success, iap id or reason).
struct PayEventCase {
  const char* name;
  std::vector<std::pair<bool, std::string>> events;
  std::optional<Nv1IapPurchaseStatus> status;  // none: still pending
  std::string message;
};

TEST_F(Nv1IapServiceTest, PayEventsEndThePurchaseAsTheFlowReportsIt) {
  // A success counts only if its id matches the purchase, and a different id leaves the listeners
  // in place. A failure carries no id, so it ends the pending purchase whatever its reason. The
  // reason picks the status: a text containing UserCancelled or the word AlreadyNotified gives
  // Cancelled with no message, and PaymentDeclined gives Failed with the failure tip.
  const PayEventCase cases[] = {
      {"success for this id", {{true, "201"}}, Nv1IapPurchaseStatus::Succeeded, "STR_IAP_SUCCESS"},
      {"success for another id stays pending", {{true, "202"}}, std::nullopt, ""},
      {"another id, then this one: listeners stayed", {{true, "202"}, {true, "201"}},
       Nv1IapPurchaseStatus::Succeeded, "STR_IAP_SUCCESS"},
      {"user cancelled in the store", {{false, "Purchase UserCancelled by player"}}, Nv1IapPurchaseStatus::Cancelled, ""},
      {"already told", {{false, "AlreadyNotified"}}, Nv1IapPurchaseStatus::Cancelled, ""},
      {"other store failure", {{false, "PaymentDeclined"}}, Nv1IapPurchaseStatus::Failed, "LOAD_IAP_FAILURE_TIPS"},
      {"failure, then a success: the first wins", {{false, "PaymentDeclined"}, {true, "201"}},
       Nv1IapPurchaseStatus::Failed, "LOAD_IAP_FAILURE_TIPS"},
      {"success, then a failure: the first wins", {{true, "201"}, {false, "PaymentDeclined"}},
       Nv1IapPurchaseStatus::Succeeded, "STR_IAP_SUCCESS"},
  };
  for (const PayEventCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One case leaves its purchase pending, so its listeners must be cleared before the next
    // purchase starts.
    Reset();
    Nv1PlatformIapService service(store_);
    const Nv1IapProductDetails details = Details();
    // The events follow without a frame in between, so the service must have subscribed by the
    // time this call returns.
    Task<Nv1IapPurchaseResult> purchase = service.PurchaseAsync(&details, {});
    // The two events carry different types, a 64-bit id and a string, and each broadcast names the
    // type its listeners use.
    for (const auto& [success, value] : c.events) {
      if (success)
        QxMessenger::Broadcast<int64_t>("EVENT_PAY_SUCCESS", std::stoll(value));
      else
        QxMessenger::Broadcast<std::string>("EVENT_PAY_FAILED", value);
    }
    // The result is read only once completion matches, because a pending purchase has none.
    ASSERT_EQ(purchase.IsCompleted(), c.status.has_value());
    if (c.status) {
      EXPECT_EQ(purchase.GetResult().Status(), *c.status);
      EXPECT_EQ(purchase.GetResult().Message(), c.message);
    }
  }
  // Resetting the static state does not clear this list, so it holds one store call per case.
  EXPECT_EQ(bought_.size(), std::size(cases));
  EXPECT_EQ(bought_.front(), "pack.small#201");
}

TEST_F(Nv1IapServiceTest, CancellationBeforeStartsNothingAndAfterCompletionChangesNothing) {
  Nv1PlatformIapService service(store_);
  const Nv1IapProductDetails details = Details();

  CancellationTokenSource before;
  before.Cancel();
  Task<Nv1IapPurchaseResult> refused = service.PurchaseAsync(&details, before.Token());
  // A token that is already cancelled is noticed before the store is called, so nothing is bought.
  EXPECT_TRUE(refused.IsCanceled());
  EXPECT_TRUE(bought_.empty());
  // No listener was left behind: a later purchase is the only one a success reaches.
  CancellationTokenSource during;
  Task<Nv1IapPurchaseResult> pending = service.PurchaseAsync(&details, during.Token());
  // The store has already been called by now; cancelling ends the waiting task and removes its
  // listeners but does not undo that call.
  during.Cancel();
  EXPECT_TRUE(pending.IsCanceled());
  QxMessenger::Broadcast<int64_t>("EVENT_PAY_SUCCESS", 201);  // nobody listens any more

  CancellationTokenSource after;
  Task<Nv1IapPurchaseResult> done = service.PurchaseAsync(&details, after.Token());
  QxMessenger::Broadcast<int64_t>("EVENT_PAY_SUCCESS", 201);
  // The success has already settled the task, so this late cancellation leaves its result alone.
  after.Cancel();
  ASSERT_TRUE(done.IsCompletedSuccessfully());
  EXPECT_EQ(done.GetResult().Status(), Nv1IapPurchaseStatus::Succeeded);
  // Two entries for three purchases: the refused one never reached the store.
  EXPECT_EQ(bought_, (std::vector<std::string>{"pack.small#201", "pack.small#201"}));
}

TEST_F(Nv1IapServiceTest, PurchaseWithoutStoreEndsThroughTheNotReadyTip) {
  auto sink = std::make_shared<WarningSink>();
  Log::AddSink(sink);
  // The store half of this build's flow, past the pay server's announcement, with no store.
  Nv1IapStoreAccess store = Nv1IapStoreAccess::Platform();
  store.buyProduct = [](const std::string& productId, int64_t iapId, std::function<void()>) {
    QxIapManager_QxGame::Instance()._PurchaseProduct(productId, iapId, std::nullopt,
                                                     IAP_BUY_SUCCESS_SHOW_TIP_STYLE::GOT_ITEM_VIEW);
  };
  Nv1PlatformIapService service(store);
  const Nv1IapProductDetails details = Details();
  Task<Nv1IapPurchaseResult> purchase = service.PurchaseAsync(&details, {});
  // No frame is stepped and no event is broadcast by the test: the flow itself reports failure
  // during the call.
  ASSERT_TRUE(purchase.IsCompletedSuccessfully());
  // The player has already been told by the tip, so the purchase ends as Cancelled with an empty
  // message, like the AlreadyNotified case above.
  EXPECT_EQ(purchase.GetResult().Status(), Nv1IapPurchaseStatus::Cancelled);
  EXPECT_EQ(purchase.GetResult().Message(), "");
  EXPECT_EQ(loading_, (std::vector<bool>{false, false}));  // the bridge's and the service's hide
  EXPECT_EQ(sink->warnings, (std::vector<std::string>{"[Nv1IapUiBridge] 无活动 Dialog，IAP 提示：Service is not ready yet"}));
  Log::RemoveSink(sink);

  // Missing details fail at once as an ordinary result that carries a message, not as a cancelled
  // task.
  Task<Nv1IapPurchaseResult> missing = service.PurchaseAsync(nullptr, {});
  ASSERT_TRUE(missing.IsCompletedSuccessfully());
  EXPECT_EQ(missing.GetResult().Status(), Nv1IapPurchaseStatus::Failed);
  EXPECT_EQ(missing.GetResult().Message(), "LOAD_IAP_FAILURE_TIPS");
}

// Mixes sellable rows with a null one and with rows that must be left out of the store listing.
// The remaining prices are not sorted, so the tests also show that row order is kept.
std::vector<std::shared_ptr<IAPInfo>> ListedRows() {
  return {MakeIapRow(201, "pack.small", 4.99f, 500, 0), nullptr,
          MakeIapRow(202, "", 0.99f, 100, 0),  // no store product id
          MakeIapRow(203, "pack.none", 1.0f, 0, 0),  // grants nothing
          MakeIapRow(204, "pack.listed", 9.99f, 0, 30), MakeIapRow(205, "pack.cheap", 0.99f, 0, 5)};
}

// Flattens each product to its id, its price and a plus if it can be bought, for example "204 4,99
// € +".
std::vector<std::string> Prices(const std::vector<Nv1IapProductDetails>& list) {
  std::vector<std::string> texts;
  for (const auto& p : list)
    texts.push_back(std::to_string(p.CatalogIapId()) + " " + p.LocalizedPrice() + (p.CanPurchase() ? " +" : ""));
  return texts;
}

// Rows 202 and 203 drop out in every store case. With a ready store, 204 shows the store's price
// and can be bought; if the store never gets ready it falls back to $9.99 and loses its plus.
TEST_F(Nv1IapServiceTest, ListsProductsWithStorePricesOrDollarPrices) {
  struct Case {
    const char* name;
    int readyAfterPolls;  // -1: never
    std::vector<std::string> prices;
  } cases[] = {
      {"ready at once", 0, {"201 $4.99", "204 4,99 € +", "205 $0.99"}},
      {"ready after three polls", 3, {"201 $4.99", "204 4,99 € +", "205 $0.99"}},
      {"never ready", -1, {"201 $4.99", "204 $9.99", "205 $0.99"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int polls = 0;
    // Each question counts as a poll, so a value of 3 means the fourth one succeeds. The second
    // condition is needed for -1, which any count would exceed.
    store_.isInitialized = [&] { return ++polls > c.readyAfterPolls && c.readyAfterPolls >= 0; };
    Nv1PlatformIapService service(store_);
    Task<std::vector<Nv1IapProductDetails>> list = service.LoadProductDetailsAsync(ListedRows(), {});
    // 60 s of 200 ms polls, stepped a little faster than the frames reach them.
    for (int frame = 0; frame < 400 && !list.IsCompleted(); ++frame) StepFrames(1, 0.2);
    // 60 seconds at 200 ms is 300 polls, so the service must not give up early. The loop allows
    // 400 frames, 80 seconds, to reach that limit.
    if (c.readyAfterPolls < 0) EXPECT_GE(polls, 300);
    // Running out of time is not an error: the list still arrives, with dollar prices.
    ASSERT_TRUE(list.IsCompletedSuccessfully());
    EXPECT_EQ(Prices(list.GetResult()), c.prices);
    EXPECT_TRUE(QxInfoManager::IsCatalogBuilt());
  }

  CancellationTokenSource cancelled;
  cancelled.Cancel();
  Nv1PlatformIapService service(store_);
  EXPECT_TRUE(service.LoadProductDetailsAsync(ListedRows(), cancelled.Token()).IsCanceled());

  // Without a store: every row that grants something, store id or not, and no purchase.
  Nv1PlaceholderIapService placeholder;
  Task<std::vector<Nv1IapProductDetails>> offline = placeholder.LoadProductDetailsAsync(ListedRows(), {});
  // The ids are -1 because there is no store catalogue to take them from. Row 202 appears here
  // although it has no product id; the null row and 203 are still left out.
  EXPECT_EQ(Prices(offline.GetResult()), (std::vector<std::string>{"-1 $4.99", "-1 $0.99", "-1 $9.99", "-1 $0.99"}));
  const Nv1IapProductDetails details = Details();
  Task<Nv1IapPurchaseResult> refused = placeholder.PurchaseAsync(&details, {});
  EXPECT_EQ(refused.GetResult().Status(), Nv1IapPurchaseStatus::Unavailable);
  EXPECT_EQ(refused.GetResult().Message(), "IAP_NOT_IMPLEMENTED_TIPS");
  // Cancellation is checked first, so a cancelled caller gets a cancelled task and not the
  // Unavailable result.
  EXPECT_TRUE(placeholder.PurchaseAsync(&details, cancelled.Token()).IsCanceled());
}

TEST_F(Nv1IapServiceTest, TextKeysMapToInterfaceTexts) {
  // Several keys share one text: three pay errors give the failure tip and both success keys give
  // the success text. Keys without a mapping fall back to STR_TIPS.
  const std::pair<const char*, const char*> cases[] = {
      {"TIP_PAY_ERROR_CONTACT_CUSTOMER_SERVICE", "LOAD_IAP_FAILURE_TIPS"},
      {"TIP_PAY_NOT_ALLOW_PURCHASE", "LOAD_IAP_FAILURE_TIPS"},
      {"TIP_PAY_CAN_NOT_FIND_IAP_INFO", "LOAD_IAP_FAILURE_TIPS"},
      {"STR_IAP_SUCCESS", "STR_IAP_SUCCESS"},
      {"COMMON_BUY_SUCCESS_TIP", "STR_IAP_SUCCESS"},
      {"TIP_SOMETHING_ELSE", "STR_TIPS"},
      {"", "STR_TIPS"},
  };
  for (const auto& [key, text] : cases)
    EXPECT_EQ(QxInfoManager::GetTextWithKey(key), QxGameLocaleString::GetLocaleString(text)) << key;
}

TEST_F(Nv1IapServiceTest, BridgeKeepsItsBindingAndReportsFailures) {
  Nv1DialogView* bank = SceneObject::Create("bank")->AddComponent<Nv1DialogView>();
  Nv1DialogView* other = SceneObject::Create("other")->AddComponent<Nv1DialogView>();
  Nv1IapUiBridge::Bind(bank, [this](bool visible) { loading_.push_back(visible); });
  // Unbinding a dialog that is not the bound one does nothing, so a closing view cannot cut off
  // the one that replaced it.
  Nv1IapUiBridge::Unbind(other);
  EXPECT_EQ(Nv1IapUiBridge::ActiveDialog(), bank);
  QxUIManager::InstanceValue().ShowLoadingView2("loading");
  QxUIManager::InstanceValue().CloseLoadingView2();

  std::vector<std::string> reasons;
  QxMessenger::AddListener("EVENT_PAY_FAILED",
                           QxCallback<std::string>::Bind([&](std::string reason) { reasons.push_back(reason); }));
  const std::string declined = "PaymentDeclined";
  // Without a reason the bridge broadcasts AlreadyNotified, which the purchase service turns into
  // a silent cancellation; a given reason is passed on unchanged.
  Nv1IapUiBridge::NotifyPurchaseFlowFailed();
  Nv1IapUiBridge::NotifyPurchaseFlowFailed(&declined);
  EXPECT_EQ(reasons, (std::vector<std::string>{"AlreadyNotified", "PaymentDeclined"}));
  // The first two entries come from showing and closing the loading view, the last two from the
  // failure reports, each of which also hides it.
  EXPECT_EQ(loading_, (std::vector<bool>{true, false, false, false}));

  Nv1IapUiBridge::Unbind(bank);
  EXPECT_EQ(Nv1IapUiBridge::ActiveDialog(), nullptr);
  // Unbinding the bound dialog drops its loading callback as well.
  EXPECT_FALSE(Nv1IapUiBridge::HasLoadingAction());
  auto sink = std::make_shared<WarningSink>();
  Log::AddSink(sink);
  // Empty tips are ignored before the missing dialog matters, so they log nothing, while the
  // "done" tip below becomes a warning.
  QxUI_Tip_v2::ShowTipMsg("");
  QxUI_Tip_v2::ShowTipMsg_Popup("");
  EXPECT_TRUE(sink->warnings.empty());
  QxUI_Tip_v2::ShowTipMsg_Popup("done");
  EXPECT_EQ(sink->warnings, (std::vector<std::string>{"[Nv1IapUiBridge] 无活动 Dialog，IAP 提示：done"}));
  Log::RemoveSink(sink);
}

}  // namespace
}  // namespace nv1::game
