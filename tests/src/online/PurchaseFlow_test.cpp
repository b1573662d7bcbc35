// The purchase flow on the started game with the local store and the local pay server: each of
// the store's outcomes as the bank's purchase service ends it, then the faults of the road from
// the announcement to the confirmation, each credited exactly once or not at all.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "src/app/QxGameLocaleString.h"
#include "src/online/QxIapManager_QxGame.h"
#include "src/online/PurchaseFlowFixture.h"

namespace nv1::game::testing {
namespace {

// The tips the flow shows: with no bank screen open they are warnings.
struct TipSink : LogSink {
  // Kept in order of arrival and compared as a whole list, so a tip too many fails a test just as
  // a missing one does.
  std::vector<std::string> tips;
  void Write(const LogRecord& record) override {
    static constexpr std::string_view kPrefix = "[Nv1IapUiBridge] 无活动 Dialog，IAP 提示：";
    // Only warnings that begin with the prefix count, and the prefix is cut off, so a test
    // compares the bare text the player would read.
    if (record.level == LogLevel::Warning && record.message.starts_with(kPrefix))
      tips.emplace_back(record.message.substr(kPrefix.size()));
  }
};

class PurchaseFlowOutcomeTest : public PurchaseFlowTest {};

// Runs the five outcomes one after another. The order matters: "pending" has to stay last, because
// the part after the loop starts the game again on the folder that case leaves behind.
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
  // SetUp has already made a fresh engine for the first case; each later case has to end the run
  // before it, which Restart does and Boot alone does not.
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    // Emptying the folder keeps money, open orders and store records of one case out of the next.
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    if (first) Boot(c.outcome); else Restart(c.outcome);
    first = false;
    const int money = State()->money();
    // Buy passes on the address of this object, so it is declared ahead of the task and lives
    // until the end of the case.
    const Nv1IapProductDetails pack = Product(201);
    EXPECT_EQ(pack.LocalizedPrice(), "$0.99");
    CancellationTokenSource bankOpen;
    Task<Nv1IapPurchaseResult> purchase = Buy(pack, bankOpen.Token());
    // The pending case uses up its whole limit, as its purchase never completes, hence 2 seconds
    // there instead of 15. The result is not looked at here because the branches below check
    // completion themselves.
    StepUntil([&] { return purchase.IsCompleted(); }, std::chrono::seconds(c.status ? 15 : 2));
    StepFor(1.5);  // the confirmation
    if (c.status) {
      ASSERT_TRUE(purchase.IsCompletedSuccessfully());
      EXPECT_EQ(purchase.GetResult().Status(), *c.status);
      EXPECT_EQ(purchase.GetResult().Message(), c.messageKey ? QxGameLocaleString::GetLocaleString(c.messageKey) : "");
    } else {
      EXPECT_FALSE(purchase.IsCompleted());
      // Cancelling ends only the bank's wait. The checks below still find one purchase in the
      // store and one order in the game's list, which is what allows a later start to credit it.
      bankOpen.Cancel();  // the bank closes
      EXPECT_TRUE(purchase.IsCanceled());
    }
    // Compared with the balance read after this case's start, so the money a new game begins with
    // does not matter.
    EXPECT_EQ(State()->money(), money + c.moneyGained);
    EXPECT_EQ(StorePending(), c.storePending);
    // The std::string makes this a comparison of contents; two const char pointers would be
    // compared by address.
    EXPECT_TRUE(State()->buyIapOrderInfoList.size() == (c.outcome == std::string("pending") ? 1u : 0u));
  }
  // The pending purchase of the last run is paid at this start: delivered by the restore,
  // credited once and confirmed.
  const int money = State()->money();
  // The server object outlives the restarts and its log still holds the requests of the cases
  // above; without this the count of 20001 below would include them.
  server->ClearRequestLog();
  Restart("approve");
  StepUntil([&] { return StorePending() == 0; });
  EXPECT_EQ(State()->money(), money + 10000);
  EXPECT_TRUE(State()->buyIapOrderInfoList.empty());
  // Runs 90 more frames (1.5 * 60) after the store has emptied, so that a second verification
  // would have time to show up in the count.
  StepFor(1.5);
  EXPECT_EQ(Requests(20001).size(), 1u) << "redelivered once";
}

// With the store never ready, the listing still completes, but with fallback prices and products
// that cannot be bought. Buying one regardless ends as Cancelled with a single tip, not as Failed.
TEST_F(PurchaseFlowOutcomeTest, AStoreThatNeverInitialisesListsDollarPricesAndRefusesThePurchase) {
  auto tips = std::make_shared<TipSink>();
  Boot("no-init");
  Log::AddSink(tips);
  // Products allows this listing 120 seconds, well above the wait, so the limit of StepUntil does
  // not cut it short.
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


class PurchaseFlowFaultTest : public PurchaseFlowTest {
 protected:
  // The sink is in place before a test calls Boot, so tips shown during start-up are collected
  // too; a test that wants only the purchase's tips has to clear the list first.
  void SetUp() override {
    PurchaseFlowTest::SetUp();
    tips = std::make_shared<TipSink>();
    Log::AddSink(tips);
  }
  void TearDown() override {
    Log::RemoveSink(tips);
    PurchaseFlowTest::TearDown();
  }
  // Buys the pack and runs until its purchase ended (or `wait` passed), then the confirmation's
  // second.
  std::optional<Nv1IapPurchaseResult> BuyAndWait(int64_t iapId, std::chrono::milliseconds wait = std::chrono::seconds(15)) {
    const Nv1IapProductDetails pack = Product(iapId);
    CancellationTokenSource bankOpen;
    Task<Nv1IapPurchaseResult> purchase = Buy(pack, bankOpen.Token());
    StepUntil([&] { return purchase.IsCompleted(); }, wait);
    StepFor(1.5);
    // A purchase still open after the wait is cancelled before returning, because it refers to the
    // local `pack`. The caller gets nullopt, which stands for "still waiting" and not for a
    // failure.
    if (!purchase.IsCompleted()) {
      bankOpen.Cancel();
      return std::nullopt;
    }
    return purchase.GetResult();
  }
  // Counts the booked payments. Checked beside the balance, it shows that money and record change
  // together: both once, or neither.
  size_t Ledger() { return State()->payRecordDic.Count(); }

  std::shared_ptr<TipSink> tips;
};

TEST_F(PurchaseFlowFaultTest, AFaultBeforeTheCreditCreditsNothingAndAPendingPurchaseIsCreditedOnceAfterARestart) {
  // The tip: the pay-error text and a code, or a text key's text.
  const auto payError = [](const char* code) { return QxIapManager_QxGame::PayErrorText() + code; };
  const auto text = [](const char* key) { return QxGameLocaleString::GetLocaleString(key); };
  // The tip is a function because this table is built before the first Boot; the text is looked up
  // only at the comparison, while that case's game is running. A null function means that no tip
  // may appear.
  struct Case {
    const char* what;
    const char* faults;
    bool nearTheCap;
    std::optional<Nv1IapPurchaseStatus> status;  // none: the bank waits until it closes
    std::function<std::string()> tip;
    size_t storePending;
    size_t verifications;
  } cases[] = {
      {"announce answered 500", R"([{"type": 20101, "count": 1, "status": 500}])", false,
       Nv1IapPurchaseStatus::Cancelled, [&] { return payError("-Code:[InternalServerError"); }, 0, 0},
      {"verification answered 500", R"([{"type": 20001, "count": 1, "status": 500}])", false,
       Nv1IapPurchaseStatus::Cancelled, [&] { return payError("-90"); }, 1, 1},
      {"a reply naming a bigger pack", R"([{"type": 20001, "count": 1, "override": {"dataDic": {"productId": "lanternside.money.4"}}}])",
       false, Nv1IapPurchaseStatus::Cancelled, [&] { return payError("-91"); }, 1, 1},
      {"already credited by the server", R"([{"type": 20001, "count": 1, "override": {"errCode": -3}}])", false,
       std::nullopt, nullptr, 0, 1},
      {"money near the cap", "[]", true, Nv1IapPurchaseStatus::Cancelled, [&] { return text("STR_MONEY_REACH_TOP"); },
       0, 0},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    // Emptying the data folder does not touch the server, so its announcements, orders and bill
    // numbers are put back separately for each case.
    server->SetState(Json::parse(R"({"announcements": [], "orders": [], "nextBillNo": 1, "repeatCheck": "already"})"));
    server->SetFaults(Json::parse(c.faults));
    server->ClearRequestLog();
    if (first) Boot(); else Restart();
    first = false;
    // Removing before adding leaves the sink attached exactly once, whether or not the restart
    // kept it; attached twice, it would record each tip double.
    Log::RemoveSink(tips);
    Log::AddSink(tips);  // a new run's log
    // Leaves room for 5000 while pack 201 brings 10000, so the credit would pass the cap. The flow
    // refuses before any verification is sent and nothing stays in the store.
    if (c.nearTheCap) State()->GrantMoney(GameData::MAX_MONEY - State()->money() - 5000);
    // Read after the grant above, so that the near-cap case also expects an unchanged balance.
    const int money = State()->money();
    tips->tips.clear();
    const auto result = BuyAndWait(201, std::chrono::seconds(c.status ? 15 : 3));
    EXPECT_EQ(result.has_value(), c.status.has_value());
    if (result && c.status) {
      EXPECT_EQ(result->Status(), *c.status);
      EXPECT_EQ(result->Message(), "") << "the flow has shown its tip already";
    }
    EXPECT_EQ(tips->tips, c.tip ? std::vector<std::string>{c.tip()} : std::vector<std::string>{});
    EXPECT_EQ(State()->money(), money);
    EXPECT_EQ(Ledger(), 0u);
    EXPECT_EQ(StorePending(), c.storePending);
    EXPECT_EQ(Requests(20001).size(), c.verifications);
    // Type 20002 reports a receipt after its credit; with nothing credited there must be none.
    EXPECT_TRUE(Requests(20002).empty());
    // Where the store holds nothing, a restart has nothing to deliver, and the case is over.
    if (c.storePending == 0) continue;
    // The next start with a healthy server: the restore credits it, once.
    server->ClearFaults();
    Restart();
    ASSERT_TRUE(StepUntil([&] { return StorePending() == 0; }));
    EXPECT_EQ(State()->money(), money + 10000);
    EXPECT_EQ(Ledger(), 1u);
    EXPECT_TRUE(State()->buyIapOrderInfoList.empty());
  }
}

TEST_F(PurchaseFlowFaultTest, AVerificationAnsweredTwiceCreditsOnce) {
  // With "fresh" the server accepts a repeated verification as new, so only the game's own record
  // of paid bills can prevent a second credit.
  server->SetState(Json::parse(R"({"announcements": [], "orders": [], "nextBillNo": 1, "repeatCheck": "fresh"})"));
  Boot();
  const int money = State()->money();
  const Nv1IapProductDetails pack = Product(202);
  Task<Nv1IapPurchaseResult> purchase = Buy(pack);
  // Stops at the first frame in which the purchase is complete, without the extra frames
  // BuyAndWait runs; that leaves the credited purchase unconfirmed in the store.
  ASSERT_TRUE(StepUntil([&] { return purchase.IsCompleted(); }));
  EXPECT_EQ(StorePending(), 1u) << "stopped before its confirmation";
  Restart();  // delivered again and verified again as new
  ASSERT_TRUE(StepUntil([&] { return StorePending() == 0; }));
  // Two verifications prove that the redelivery really took place; the balance then has to show
  // 32000 and not 64000.
  EXPECT_EQ(Requests(20001).size(), 2u);
  EXPECT_EQ(State()->money(), money + 32000);
  EXPECT_EQ(Ledger(), 1u);
}

TEST_F(PurchaseFlowFaultTest, ALateVerificationIsBookedForItsOwnPackNotForThePurchaseStartedAfterIt) {
  // The first verification is answered late: meanwhile the player closed the bank and bought a
  // CP pack, so the last started purchase is not the verified one.
  server->SetFaults(Json::parse(R"([{"type": 20001, "count": 1, "delayMs": 1500}])"));
  Boot();
  const int money = State()->money(), cp = State()->cp();
  const Nv1IapProductDetails moneyPack = Product(201), cpPack = Product(212);
  CancellationTokenSource firstBank;
  Task<Nv1IapPurchaseResult> first = Buy(moneyPack, firstBank.Token());
  // Waits until the server has logged the first verification, so the delay falls on the money
  // pack's request and the second purchase starts while that reply is outstanding.
  ASSERT_TRUE(StepUntil([&] { return Requests(20001).size() == 1; }));
  firstBank.Cancel();
  Task<Nv1IapPurchaseResult> second = Buy(cpPack);
  // From here the last started purchase is 212. A credit booked by that id instead of by the
  // verified order would give CP twice and no money.
  ASSERT_TRUE(StepUntil([&] { return QxIapManager_QxGame::Instance().lastBuyIapId() == 212; }));
  // An empty store means both purchases are confirmed, including the first one, whose bank was
  // closed.
  ASSERT_TRUE(StepUntil([&] { return second.IsCompleted() && StorePending() == 0; }));
  ASSERT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_EQ(second.GetResult().Status(), Nv1IapPurchaseStatus::Succeeded);
  EXPECT_EQ(State()->money(), money + 10000);
  EXPECT_EQ(State()->cp(), cp + 2500);
  std::vector<int64_t> booked;
  for (const auto& [bill, record] : State()->payRecordDic) booked.push_back(record.iapId);
  // Sorted because the two bills may be booked in either order; only the set of packs matters.
  std::sort(booked.begin(), booked.end());
  EXPECT_EQ(booked, (std::vector<int64_t>{201, 212}));
  EXPECT_TRUE(State()->buyIapOrderInfoList.empty());
}

TEST_F(PurchaseFlowFaultTest, ACreditThatCannotBeSavedIsNotConfirmedAndIsCreditedOnceAtTheNextStart) {
  Boot();
  const int money = State()->money();
  // The save folder turns into a file: every save fails from here on.
  const auto saves = data.path() / "Nv1VireoSave";
  // Makes sure there is a folder to rename even if nothing has been saved yet. Renaming keeps the
  // existing saves for the restart.
  std::filesystem::create_directories(saves);
  std::filesystem::rename(saves, data.path() / "saves.away");
  { std::ofstream(saves) << "not a folder"; }
  const auto result = BuyAndWait(201);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->Status(), Nv1IapPurchaseStatus::Succeeded) << "credited in this run";
  EXPECT_EQ(State()->money(), money + 10000);
  EXPECT_EQ(StorePending(), 1u) << "not confirmed while the credit is not on disk";
  EXPECT_TRUE(Requests(20002).empty()) << "nor reported";
  // The file has to go first, since a folder cannot be renamed onto a file. The saves put back do
  // not hold the credit, so the next start begins at the old balance and relies on the store's
  // redelivery.
  std::filesystem::remove(saves);
  std::filesystem::rename(data.path() / "saves.away", saves);
  Restart();
  ASSERT_TRUE(StepUntil([&] { return StorePending() == 0; }));
  EXPECT_EQ(State()->money(), money + 10000);
  EXPECT_EQ(Ledger(), 1u);
}

TEST_F(PurchaseFlowFaultTest, AReceiptWhoseReportFailedIsReportedAfterTheNextStart) {
  server->SetFaults(Json::parse(R"([{"type": 20002, "status": 500}])"));
  Boot();
  ASSERT_TRUE(BuyAndWait(211).has_value());
  ASSERT_EQ(State()->googlePay_purchaseDataList.size(), 1u);
  // A copy, because the restart below replaces the game state the list belongs to.
  const std::string kept = State()->googlePay_purchaseDataList[0];
  StepFor(6);  // its first report fails
  ASSERT_FALSE(Requests(20002).empty());
  server->ClearFaults();
  // Drops the failed attempts, so that the reports counted below all come from the new run.
  server->ClearRequestLog();
  Restart();
  // The receipt leaves the list once its report is accepted; the last check then compares the text
  // sent with the one kept before the restart.
  ASSERT_TRUE(StepUntil([&] { return State()->googlePay_purchaseDataList.empty(); }, std::chrono::seconds(20)));
  const auto reports = Requests(20002);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["request"]["dataDic"]["purchaseData"], kept);
}

}  // namespace
}  // namespace nv1::game::testing
