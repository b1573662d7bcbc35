// The purchase flow on the started game with the local store and the local pay server: each of
// the store's outcomes as the bank's purchase service ends it, then the faults of the road from
// the announcement to the confirmation, each credited exactly once or not at all.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "src/app/QxGameLocaleString.h"
#include "src/online/PurchaseFlowFixture.h"

namespace nv1::game::testing {
namespace {

// The tips the flow shows: with no bank screen open they are warnings.
struct TipSink : LogSink {
  std::vector<std::string> tips;
  void Write(const LogRecord& record) override {
    static constexpr std::string_view kPrefix = "[Nv1IapUiBridge] 无活动 Dialog，IAP 提示：";
    if (record.level == LogLevel::Warning && record.message.starts_with(kPrefix))
      tips.emplace_back(record.message.substr(kPrefix.size()));
  }
};

class PurchaseFlowOutcomeTest : public PurchaseFlowTest {};

TEST_F(PurchaseFlowOutcomeTest, EachStoreOutcomeEndsThePurchaseAsTheServiceSays) {
  struct Case {
    const char* outcome;
    std::optional<Nv1IapPurchaseStatus> status;  // none: still pending
    const char* messageKey;
    int moneyGained;
    size_t storePending;
  } cases[] = {
      {"approve", Nv1IapPurchaseStatus::Succeeded, "STR_IAP_SUCCESS", 10000, 0},
      {"cancel", Nv1IapPurchaseStatus::Cancelled, nullptr, 0, 0},
      {"decline", Nv1IapPurchaseStatus::Failed, "LOAD_IAP_FAILURE_TIPS", 0, 0},
      {"unavailable", Nv1IapPurchaseStatus::Failed, "LOAD_IAP_FAILURE_TIPS", 0, 0},
      {"pending", std::nullopt, nullptr, 0, 1},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    if (first) Boot(c.outcome); else Restart(c.outcome);
    first = false;
    const int money = State()->money();
    const Nv1IapProductDetails pack = Product(201);
    EXPECT_EQ(pack.LocalizedPrice(), "$0.99");
    CancellationTokenSource bankOpen;
    Task<Nv1IapPurchaseResult> purchase = Buy(pack, bankOpen.Token());
    StepUntil([&] { return purchase.IsCompleted(); }, std::chrono::seconds(c.status ? 15 : 2));
    StepFor(1.5);  // the confirmation
    if (c.status) {
      ASSERT_TRUE(purchase.IsCompletedSuccessfully());
      EXPECT_EQ(purchase.GetResult().Status(), *c.status);
      EXPECT_EQ(purchase.GetResult().Message(), c.messageKey ? QxGameLocaleString::GetLocaleString(c.messageKey) : "");
    } else {
      EXPECT_FALSE(purchase.IsCompleted());
      bankOpen.Cancel();  // the bank closes
      EXPECT_TRUE(purchase.IsCanceled());
    }
    EXPECT_EQ(State()->money(), money + c.moneyGained);
    EXPECT_EQ(StorePending(), c.storePending);
    EXPECT_TRUE(State()->buyIapOrderInfoList.size() == (c.outcome == std::string("pending") ? 1u : 0u));
  }
  // The pending purchase of the last run is paid at this start: delivered by the restore,
  // credited once and confirmed.
  const int money = State()->money();
  server->ClearRequestLog();
  Restart("approve");
  StepUntil([&] { return StorePending() == 0; });
  EXPECT_EQ(State()->money(), money + 10000);
  EXPECT_TRUE(State()->buyIapOrderInfoList.empty());
  StepFor(1.5);
  EXPECT_EQ(Requests(20001).size(), 1u) << "redelivered once";
}

TEST_F(PurchaseFlowOutcomeTest, AStoreThatNeverInitialisesListsDollarPricesAndRefusesThePurchase) {
  auto tips = std::make_shared<TipSink>();
  Boot("no-init");
  Log::AddSink(tips);
  const Nv1IapProductDetails pack = Product(202);  // about 60 s of waiting
  EXPECT_EQ(pack.LocalizedPrice(), "$4.99");
  EXPECT_FALSE(pack.CanPurchase());
  Task<Nv1IapPurchaseResult> purchase = Buy(pack);
  StepUntil([&] { return purchase.IsCompleted(); });
  ASSERT_TRUE(purchase.IsCompletedSuccessfully());
  EXPECT_EQ(purchase.GetResult().Status(), Nv1IapPurchaseStatus::Cancelled);
  EXPECT_EQ(tips->tips, std::vector<std::string>{"Service is not ready yet"});
  Log::RemoveSink(tips);
}

}  // namespace
}  // namespace nv1::game::testing
