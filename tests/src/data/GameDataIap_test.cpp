// Purchase bookkeeping: quotes with the first-purchase bonus, the cap refusals, one credit per
// bill across reloads and crashes, the ledger and the lenient purchase keys of the save.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "src/data/GameData.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/MemorySaveFileSystem.h"
#include "src/data/Nv1SaveCodec.h"

namespace nv1::game {
namespace {

using testing::FaultMode;
using testing::MemorySaveFileSystem;
using testing::SimulatedCrash;
using Json = nlohmann::ordered_json;

// Runs the purchase methods of GameData against a small product catalogue, an in-memory file
// system and a fixed server clock. Tests that check persistence begin with Restart(), credit
// through CreditVerifiedPurchase, then call Restart() again, so the second state can know only
// what reached the stored save. The other tests work on a plain GameData and never save it. Both
// kinds reach the catalogue and the clock through the links set in Install().
class GameDataIapTest : public testing::GameDataTest {
 protected:
  void SetUp() override {
    testing::GameDataTest::SetUp();
    Nv1SaveCodec::SetKeys(testing::TestSaveKeys());
    Application::SetPersistentDataPath("/mem");
    files_ = std::make_shared<MemorySaveFileSystem>();
    Nv1SaveFileSystem::SetForTests(files_);
    // The rows are picked for their edges: 1 carries a first-purchase bonus of 1000 money, 2 has
    // the bonus flag but zero amounts, 3 grants 1001 money to step just over a cap, 4 grants both
    // currencies without a bonus, 6 has no store product id, and 8 shares the store product id of
    // 1 but grants 700.
    catalogue_ = {{1, {1, "nv1.money.1", 1, 1000, 0, false, true, 1000, 0}},
                  {2, {2, "nv1.cp.1", 5, 0, 500, false, true, 0, 0}},
                  {3, {3, "nv1.money.big", 20, 1001, 0, false, false, 0, 0}},
                  {4, {4, "nv1.both", 2, 1000, 1000, false, false, 0, 0}},
                  {6, {6, "", 1, 10, 0, false, false, 0, 0}},
                  {8, {8, "nv1.money.1", 3, 700, 0, false, false, 0, 0}}};
    // The links and the file system must be in place before the first load. The log capture starts
    // only after it, so messages from this loading are not swallowed.
    Install();
    LoadAll();
    quiet_ = std::make_unique<LogCapture>();
  }
  void TearDown() override {
    quiet_.reset();
    // The links hold lambdas that capture this fixture, so they are dropped before it is
    // destroyed; a later call would otherwise reach a dead object.
    GameData::ResetLinks();
    Nv1SaveFileSystem::ResetForTests();
    Nv1SaveCodec::ResetForTests();
    Application::SetPersistentDataPath("");
    testing::GameDataTest::TearDown();
  }
  void Install() {
    GameData::SetLinks({.iapInfoById = [this](int64_t id) -> std::optional<Nv1IapProduct> {
                          auto it = catalogue_.find(id);
                          return it == catalogue_.end() ? std::nullopt : std::optional(it->second);
                        },
                        .iapInfoByProductId = [this](const std::string& productId) -> std::optional<Nv1IapProduct> {
                          // The map is walked in ascending id order, so "nv1.money.1" finds
                          // product 1 and never product 8. An empty id matches nothing, even
                          // though row 6 has one.
                          for (const auto& [id, product] : catalogue_) {
                            if (!productId.empty() && product.productId == productId) return product;
                          }
                          return std::nullopt;
                        },
                        .reportGoogleBill = [this](const std::string& data) { reported_.push_back(data); },
                        .currentServerTime = [] { return int64_t{1767225600}; }});
  }
  // Imitates a new process: the shared data is dropped and loaded again while files_ keeps its
  // contents. A planned fault is cleared first so that it cannot strike the load itself. Any state
  // obtained earlier is stale afterwards, which is why callers reassign theirs.
  std::shared_ptr<GameData> Restart() {
    files_->ClearFault();
    QxDataManager::ResetShareDataManager();
    LoadAll();
    return GameData::LoadGameData();
  }
  static QxPayRecord Receipt() {
    QxPayRecord r;
    r.time = 1767225600;
    r.payType = PAY_TYPE::PAY_TYPE_GOOGLE_STORE;
    return r;
  }

  std::map<int64_t, Nv1IapProduct> catalogue_;
  std::shared_ptr<MemorySaveFileSystem> files_;
  std::vector<std::string> reported_;
  std::unique_ptr<LogCapture> quiet_;
};

TEST_F(GameDataIapTest, TheFirstPurchaseBonusIsQuotedOnceAcrossAReload) {
  auto state = Restart();
  Nv1IapRewardQuote quote = state->GetIapRewardQuote(1);
  EXPECT_EQ(quote.TotalMoney, 2000);
  EXPECT_EQ(quote.BonusMoney, 1000);
  EXPECT_TRUE(quote.IsFirstPurchaseDoubleAvailable);
  // Product 2 has its flag set, yet both bonus amounts are 0, so the flag alone does not make the
  // offer available.
  EXPECT_FALSE(state->GetIapRewardQuote(2).IsFirstPurchaseDoubleAvailable) << "a bonus of 0 is no bonus";
  EXPECT_EQ(state->GetIapRewardQuote(99).TotalMoney, 0);
  ASSERT_EQ(GameData::CreditVerifiedPurchase(state, "nv1.money.1", 1, "GPA.1", Receipt()),
            GameData::CreditResult::Credited);
  // 1000 base plus 1000 bonus. After the reload the quote falls back to 1000, which shows that the
  // used bonus was saved together with the money.
  EXPECT_EQ(state->money(), 2000);
  state = Restart();
  EXPECT_EQ(state->money(), 2000);
  quote = state->GetIapRewardQuote(1);
  EXPECT_EQ(quote.TotalMoney, 1000);
  EXPECT_FALSE(quote.IsFirstPurchaseDoubleAvailable);
  EXPECT_EQ(state->iapCostCashNum, 1);
  ASSERT_EQ(state->payRecordArray.size(), 1u);
  EXPECT_EQ(state->payRecordArray[0]->time, 1767225600.0) << "seconds, read as seconds";
}

TEST_F(GameDataIapTest, TheCapsRefuseMoneyFirst) {
  GameData state;
  // One purchase of 1000 lands exactly on 999999999, which is still allowed; 1001 would pass it by
  // one.
  state.RestoreMoney(999998999);
  std::string key;
  EXPECT_TRUE(state.TryValidateIapPurchaseBeforeBuy(1000, 0, key));
  EXPECT_EQ(key, "");
  EXPECT_FALSE(state.TryValidateIapPurchaseBeforeBuy(1001, 0, key));
  EXPECT_EQ(key, "STR_MONEY_REACH_TOP");
  EXPECT_EQ(state.IsCanBuyIap(3), BUY_IAP_ERR_CODE::MONEY_REACH_TOP);
  state.RestoreCP(999999999);
  // Both currencies would overflow here, and money is the one reported. The next check adds no
  // money, so the CP limit shows.
  EXPECT_EQ(state.GetIapCurrencyLimitErrCode(1001, 1), BUY_IAP_ERR_CODE::MONEY_REACH_TOP);
  EXPECT_EQ(state.GetIapCurrencyLimitErrCode(0, 1), BUY_IAP_ERR_CODE::CP_REACH_TOP);
  // The int64_t argument selects the overload that takes a catalogue id. Product 2 grants 500 CP
  // on top of a full balance.
  EXPECT_FALSE(state.TryValidateIapPurchaseBeforeBuy(int64_t{2}, key));
  EXPECT_EQ(key, "STR_CP_REACH_TOP");
  // Added to the current balance, this amount no longer fits in 32 bits. It has to be refused as
  // over the cap, not wrap round to a negative sum that would pass.
  EXPECT_EQ(state.GetIapCurrencyLimitErrCode(2147483647, 0), BUY_IAP_ERR_CODE::MONEY_REACH_TOP);
  // An unknown id gives NONE, so this result speaks only about the caps and does not prove that
  // the product exists.
  EXPECT_EQ(state.IsCanBuyIap(99), BUY_IAP_ERR_CODE::NONE);
  EXPECT_EQ(GameData::GetIapPurchaseLimitLocaleKey(BUY_IAP_ERR_CODE::ONLY_BUY_ONCE_TIME), "");
}

TEST_F(GameDataIapTest, ABillIsCreditedOnceWhateverItsNameAndAnEmptyOneNever) {
  auto state = Restart();
  for (const char* bill : {"GPA.7", "EmberfoldGame_Bill_7"}) {
    SCOPED_TRACE(bill);
    const int32_t before = state->money();
    EXPECT_EQ(GameData::CreditVerifiedPurchase(state, "nv1.both", 4, bill, Receipt()), GameData::CreditResult::Credited);
    EXPECT_EQ(state->money(), before + 1000);
    state = Restart();  // the store delivers it again after a restart
    EXPECT_EQ(GameData::CreditVerifiedPurchase(state, "nv1.both", 4, bill, Receipt()),
              GameData::CreditResult::AlreadyCredited);
    std::vector<std::shared_ptr<QxItem>> items;
    std::optional<Nv1IapProduct> resolved;
    // For a bill already in the ledger, ExchangeIap still returns true but grants nothing, so true
    // does not mean that money was added.
    EXPECT_TRUE(state->ExchangeIap("nv1.both", 4, bill, items, resolved));
    EXPECT_EQ(state->money(), before + 1000);
  }
  std::vector<std::shared_ptr<QxItem>> items;
  std::optional<Nv1IapProduct> resolved;
  EXPECT_FALSE(state->ExchangeIap("nv1.both", 4, "", items, resolved));
  EXPECT_EQ(GameData::CreditVerifiedPurchase(state, "nv1.both", 4, "", Receipt()), GameData::CreditResult::Refused);
  // Two bills at 1000 CP each. The redeliveries, the direct exchanges and the empty bill added
  // none.
  EXPECT_EQ(state->cp(), 2000);
}

TEST_F(GameDataIapTest, ThePurchaseIsBookedOnTheProductTheCreditResolved) {
  auto state = Restart();
  state->AddBuyIapOrderInfo(1, "nv1.money.1");
  // Id 9 is not in the catalogue: the store product id finds product 1, whose bonus is used.
  EXPECT_EQ(GameData::CreditVerifiedPurchase(state, "nv1.money.1", 9, "GPA.9", Receipt()),
            GameData::CreditResult::Credited);
  EXPECT_EQ(state->money(), 2000);
  EXPECT_EQ(state->payRecordDic.Find("GPA.9")->iapId, 1);
  EXPECT_TRUE(state->firstPurchaseDoubleConsumedIapIdSet.contains(1));
  // The order was started under id 1 while the credit came in with id 9, so clearing it depends on
  // the resolved product and not on the id passed in.
  EXPECT_TRUE(state->buyIapOrderInfoList.empty());
  // Id 8 names another product: the id's product is taken only when its store id matches.
  EXPECT_EQ(GameData::CreditVerifiedPurchase(state, "nv1.cp.1", 8, "GPA.10", Receipt()),
            GameData::CreditResult::Credited);
  EXPECT_EQ(state->payRecordDic.Find("GPA.10")->iapId, 2);
  // A record that cannot be valid (no store product id) refuses the credit itself.
  const int32_t money = state->money();
  // Row 6 matches by id and its store id equals the empty one passed, yet the credit is refused
  // before the balance changes.
  EXPECT_EQ(GameData::CreditVerifiedPurchase(state, "", 6, "GPA.11", Receipt()), GameData::CreditResult::Refused);
  EXPECT_EQ(state->money(), money);
  QxPayRecord invalid;
  invalid.billNo = "x";
  EXPECT_FALSE(state->AddPayRecord(invalid));
}

// Measures how many file operations one credit takes, then repeats the credit with a fault at each
// of them in each mode. Product 4 has no first-purchase bonus, so each credit is worth exactly
// 1000 and the sums stay comparable.
TEST_F(GameDataIapTest, ACrashBetweenCreditAndSaveCreditsExactlyOnceOnRedelivery) {
  auto state = Restart();
  ASSERT_TRUE(GameData::SaveGameData(state));
  // The operations of one credit's save.
  const int before = files_->operations;
  ASSERT_EQ(GameData::CreditVerifiedPurchase(state, "nv1.both", 4, "GPA.probe", Receipt()),
            GameData::CreditResult::Credited);
  const int count = files_->operations - before;
  for (int k = 0; k < count; ++k) {
    for (FaultMode mode : {FaultMode::Eio, FaultMode::CrashNotApplied, FaultMode::CrashApplied, FaultMode::CrashTorn}) {
      SCOPED_TRACE(::testing::Message() << "operation " << k << ", " << testing::FaultModeName(mode));
      // Each round needs its own bill, because the files carry over from earlier rounds and a
      // reused bill would count as already credited.
      const std::string bill = "GPA.crash." + std::to_string(k) + "." + testing::FaultModeName(mode);
      state = Restart();
      const int32_t money = state->money();
      // The target is counted from the current operation number, read after the restart, so k
      // always means the k-th operation of the credit.
      files_->PlanFault(files_->operations + k, mode);
      try {
        (void)GameData::CreditVerifiedPurchase(state, "nv1.both", 4, bill, Receipt());
      } catch (const SimulatedCrash&) {
      }
      // Not confirmed unless Credited; the store redelivers after the restart, and again.
      state = Restart();
      const int32_t afterRestart = state->money();
      // Either the old save or the complete new one may survive, and both are acceptable; any
      // other balance would mean a partly applied credit.
      EXPECT_TRUE(afterRestart == money || afterRestart == money + 1000) << afterRestart;
      (void)GameData::CreditVerifiedPurchase(state, "nv1.both", 4, bill, Receipt());
      (void)GameData::CreditVerifiedPurchase(state, "nv1.both", 4, bill, Receipt());
      EXPECT_EQ(state->money(), money + 1000);
      // One more restart proves that the credit is in the stored save and not only in memory.
      EXPECT_EQ(Restart()->money(), money + 1000);
    }
  }
}

TEST_F(GameDataIapTest, StartedPurchasesAndReceiptsToReport) {
  GameData state;
  // Id 5 is entered twice, and both entries are kept. The next two calls, with a negative id and
  // an empty product id, add nothing.
  for (int64_t id : {5, 7, 5}) state.AddBuyIapOrderInfo(id, "p" + std::to_string(id));
  state.AddBuyIapOrderInfo(-1, "p");
  state.AddBuyIapOrderInfo(3, "");
  // Renaming the later entry for id 5 shows which one goes: the removal takes only the last match,
  // leaving 5 with "p5" and then 7.
  state.buyIapOrderInfoList[2].productId = "late";
  state.RemoveBuyIapOrderInfoByIapId(5);
  ASSERT_EQ(state.buyIapOrderInfoList.size(), 2u);
  EXPECT_EQ(state.buyIapOrderInfoList[1].iapId, 7);
  EXPECT_EQ(state.GetFirstIapIdByProductForOrder("p5"), 5);
  EXPECT_EQ(state.GetFirstIapIdByProductForOrder(""), -1);
  EXPECT_EQ(state.buyIapOrderInfoList[0].time, 1767225600);

  state.AddGooglePurchaseData("a");
  state.AddGooglePurchaseData("a");
  state.AddGooglePurchaseData("");
  state.AddGooglePurchaseData("b");
  state.RemoveGooglePurchaseData("a");
  EXPECT_EQ(state.googlePay_purchaseDataList, std::vector<std::string>{"b"});
  state.AddAppleTransactionIdList({"t1", "t2"});
  state.AddAppleTransactionIdList({"t1", "t2"});
  state.AddAppleTransactionIdList({});
  EXPECT_EQ(state.applePay_transactionIdList.size(), 1u);
  // A transaction list is matched as a whole, so naming part of it removes nothing.
  state.RemoveAppleTransactionIdList({"t1"});
  EXPECT_EQ(state.applePay_transactionIdList.size(), 1u);
  state.RemoveAppleTransactionIdList({"t1", "t2"});
  EXPECT_TRUE(state.applePay_transactionIdList.empty());
  const std::vector<std::string> empty;
  EXPECT_TRUE(GameData::AppleTransactionIdListsEqual(&empty, &empty));
  // An empty list and a null pointer count as different.
  EXPECT_FALSE(GameData::AppleTransactionIdListsEqual(&empty, nullptr));
}

TEST_F(GameDataIapTest, ThePurchaseKeysAreReadLeniently) {
  GameData state;
  auto read = [&](const char* text) {
    const Json doc = Json::parse(text);
    state.ReadIapExtensionFromJson(&doc);
  };
  read(R"({
    "buyIapOrderInfoList": [{"iapId": "7", "productId": "p"}, null, {"iapId": -1, "productId": "q"}, {"productId": "r"}],
    "iapPayRecordList": [{"billNo": "b1", "productId": "p", "iapId": 0}, {"billNo": "b2", "productId": "p", "iapId": "3", "time": "x"},
                         {"billNo": "b2", "productId": "p2", "iapId": 4}],
    "iapPayRecordDic": {"old": {"billNo": "old", "productId": "p", "iapId": 1}},
    "firstPurchaseDoubleConsumedIapIds": [1, "2", 0, -4, "x"],
    "googlePay_purchaseDataList": ["g", "g", "", 5],
    "applePay_transactionIdList": [["t", null], "skip", []]
  })");
  // Only the first entry survives, its id converted from the text "7". Null, a negative id and a
  // missing id are skipped, and the absent time is filled from the server clock.
  ASSERT_EQ(state.buyIapOrderInfoList.size(), 1u);
  EXPECT_EQ(state.buyIapOrderInfoList[0].iapId, 7);
  EXPECT_EQ(state.buyIapOrderInfoList[0].time, 1767225600);
  // b1 falls out for its id of 0, the later b2 replaces the earlier one, and "old" is ignored
  // because the newer list is present.
  EXPECT_EQ(state.payRecordDic.Count(), 1u);
  EXPECT_EQ(state.payRecordDic.Find("b2")->productId, "p2");
  EXPECT_EQ(state.payRecordDic.Find("b2")->time, 0);
  EXPECT_EQ(state.firstPurchaseDoubleConsumedIapIdSet, (std::set<int64_t>{1, 2}));
  // The repeated and the empty entry are dropped, while the number 5 is kept as text.
  EXPECT_EQ(state.googlePay_purchaseDataList, (std::vector<std::string>{"g", "5"}));
  ASSERT_EQ(state.applePay_transactionIdList.size(), 1u);
  EXPECT_EQ(state.applePay_transactionIdList[0], (std::vector<std::string>{"t", ""}));

  // The older ledger only without the newer list; a list of the wrong kind is skipped.
  read(R"({"iapPayRecordList": {}, "iapPayRecordDic": {"old": {"billNo": "x", "productId": "p", "iapId": 1}}})");
  // The b2 record from the previous read is gone, so reading replaces the ledger instead of
  // merging into it. The older form is filed under its dictionary key "old", not under its billNo
  // "x".
  ASSERT_EQ(state.payRecordDic.Count(), 1u);
  EXPECT_EQ(state.payRecordDic.Find("old")->billNo, "x");
  // An element that is neither an object nor null is damage.
  EXPECT_THROW(read(R"({"iapPayRecordList": [5]})"), InvalidDataError);

  // Kept receipts are reported again after a load.
  Json doc = Json::object();
  doc["googlePay_purchaseDataList"] = {"r1", "r2"};
  GameData loaded;
  loaded.FromJson(doc);
  // Only the receipts loaded through FromJson appear. The "g" and "5" read earlier do not, so
  // ReadIapExtensionFromJson by itself reports nothing.
  EXPECT_EQ(reported_, (std::vector<std::string>{"r1", "r2"}));
}

}  // namespace
}  // namespace nv1::game
