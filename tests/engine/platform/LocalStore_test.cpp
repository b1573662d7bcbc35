// The local store: every outcome its setting names, the signed receipt, and the pending file that
// outlives a restart and is redelivered once.
#include "engine/platform/LocalStore.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Bytes.h"
#include "engine/platform/Hmac.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

using Json = nlohmann::json;

// The store signs with this key and the receipt test computes the signature again with it, so both
// have to use the same text.
constexpr const char* kKey = "local-store-test-key";

// Records each callback for the tests to inspect. Its answer starts as Pending, so a delivered
// purchase stays open until a test confirms it; Complete closes it at delivery.
struct Listener : IStoreListener {
  int initialised = 0;
  int initFailed = 0;
  std::vector<StoreProduct> delivered;
  std::vector<std::string> failures;
  StoreProcessingResult answer = StoreProcessingResult::Pending;

  void OnInitialized() override { ++initialised; }
  void OnInitializeFailed(StoreInitializationFailureReason, const std::string&) override { ++initFailed; }
  StoreProcessingResult ProcessPurchase(const StoreProduct& product) override {
    // Keeps a copy, so the receipt and transaction id can be read after the callback has returned.
    delivered.push_back(product);
    return answer;
  }
  void OnPurchaseFailed(const StoreProduct* product, StorePurchaseFailureReason reason) override {
    // The product is null when the store has none to name, as for an unlisted id or a store that
    // never initialised, so it is checked before use and written as "(none)".
    failures.push_back(std::string(product ? product->definitionId : "(none)") + " " +
                       StorePurchaseFailureReasonName(reason));
  }
};

class LocalStoreTest : public ::testing::Test {
 protected:
  // Store answers travel through the static dispatcher, so work left queued by one test could call
  // into the next one's objects.
  void SetUp() override { MainThreadDispatcher::ResetForTests(); }
  void TearDown() override { MainThreadDispatcher::ResetForTests(); }

  // Prices are given as texts, one for display and one plain, and the tests expect both back
  // unchanged. pack.unlisted is left out on purpose.
  static LocalStoreOptions Options(LocalStoreOutcome outcome) {
    LocalStoreOptions o;
    o.outcome = outcome;
    o.receiptKey = kKey;
    o.packageName = "com.example.game";
    o.listings = {{"pack.small", "$0.99", "0.99", "USD"}, {"pack.big", "$4.99", "4.99", "USD"}};
    return o;
  }
  // The store initialised with both packs and one the listings do not name.
  std::unique_ptr<LocalStore> Open(LocalStoreOutcome outcome, std::shared_ptr<Listener> listener) {
    auto store = std::make_unique<LocalStore>(dir.path(), Options(outcome));
    // The unlisted id sits between the two packs, so the product list has to close the gap:
    // pack.small is at index 0 and pack.big at index 1. The drain that follows means the
    // initialisation callback has already come when a test gets the store.
    store->Initialize({"pack.small", "pack.unlisted", "pack.big"}, listener);
    Drain();
    return store;
  }
  static void Drain() {
    // Several rounds let work that was queued by an earlier round run as well.
    for (int i = 0; i < 5; ++i) MainThreadDispatcher::Drain();
  }

  // Each test has its own folder, and stores opened within one test share it. That is how a second
  // Open stands for a restart.
  nv1::testing::TempDirectory dir;
};

TEST_F(LocalStoreTest, EachOutcomeAnswersAPurchaseAsItsSettingSays) {
  // An empty failure means no failure callback at all. Approve leaves one pending entry because
  // the listener answers Pending, while the Pending outcome leaves one with neither a delivery nor
  // a failure.
  struct Case {
    LocalStoreOutcome outcome;
    bool initialises;
    size_t delivered;
    std::string failure;
    size_t pendingAfter;
  } cases[] = {
      {LocalStoreOutcome::Approve, true, 1, "", 1},
      {LocalStoreOutcome::Cancel, true, 0, "pack.big UserCancelled", 0},
      {LocalStoreOutcome::Decline, true, 0, "pack.big PaymentDeclined", 0},
      {LocalStoreOutcome::Unavailable, true, 0, "pack.big PurchasingUnavailable", 0},
      {LocalStoreOutcome::Pending, true, 0, "", 1},
      {LocalStoreOutcome::NoInitialisation, false, 0, "(none) PurchasingUnavailable", 0},
  };
  for (const Case& c : cases) {
    // The cases share the folder, and the purchase that Approve leaves open would otherwise count
    // in the next case. On the first pass there is no file, which remove accepts.
    std::filesystem::remove(dir.path() / LocalStore::PendingFileName);
    auto listener = std::make_shared<Listener>();
    auto store = Open(c.outcome, listener);
    SCOPED_TRACE(static_cast<int>(c.outcome));
    EXPECT_EQ(listener->initialised, c.initialises ? 1 : 0);
    EXPECT_EQ(listener->initFailed, c.initialises ? 0 : 1);
    EXPECT_EQ(store->Products().size(), c.initialises ? 2u : 0u);
    // Also called on the store that failed to initialise, which has to answer with a failure and
    // not stay silent.
    store->InitiatePurchase("pack.big");
    // The caller is not re-entered from its own purchase call; the answer waits in the dispatcher
    // until it is drained.
    EXPECT_TRUE(listener->delivered.empty() && listener->failures.empty()) << "answers never come inside the call";
    Drain();
    EXPECT_EQ(listener->delivered.size(), c.delivered);
    EXPECT_EQ(listener->failures.empty() ? "" : listener->failures.front(), c.failure);
    EXPECT_EQ(store->PendingPurchases().size(), c.pendingAfter);
  }
}

TEST_F(LocalStoreTest, ProductsCarryTheirPriceTextsAndAnUnlistedProductIsRefused) {
  auto listener = std::make_shared<Listener>();
  auto store = Open(LocalStoreOutcome::Approve, listener);
  const auto products = store->Products();
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[0].definitionId, "pack.small");
  EXPECT_EQ(products[0].localizedPriceString, "$0.99");
  EXPECT_EQ(products[1].localizedPrice, "4.99");
  EXPECT_TRUE(products[1].availableToPurchase);
  // The id was passed to Initialize but has no listing, so it is not among the products. The
  // refusal carries a null product and leaves nothing pending.
  store->InitiatePurchase("pack.unlisted");
  Drain();
  EXPECT_EQ(listener->failures, std::vector<std::string>{"(none) ProductUnavailable"});
  EXPECT_TRUE(store->PendingPurchases().empty());
}

TEST_F(LocalStoreTest, TheReceiptIsSignedWithTheKeyOverThePurchaseRecordText) {
  auto listener = std::make_shared<Listener>();
  auto store = Open(LocalStoreOutcome::Approve, listener);
  store->InitiatePurchase("pack.small");
  Drain();
  ASSERT_EQ(listener->delivered.size(), 1u);
  const StoreProduct& p = listener->delivered[0];
  // The receipt is JSON nested as text: the outer object holds Payload as a string, that string
  // parses to an object with json and signature, and json is again a string with the purchase
  // record.
  const Json outer = Json::parse(p.receipt);
  EXPECT_EQ(outer["Store"], "GooglePlay");
  EXPECT_EQ(outer["TransactionID"], p.transactionId);
  const Json payload = Json::parse(outer["Payload"].get<std::string>());
  const std::string record = payload["json"];
  // Computed over the record exactly as it arrived, before it is parsed. Writing the parsed fields
  // out again could change their order or spacing and with it the tag.
  const HmacSha256::Tag tag = HmacSha256::Compute(AsBytes(kKey), AsBytes(record));
  // The raw tag bytes are encoded, not their hex text.
  EXPECT_EQ(payload["signature"], Base64::Encode(ByteSpan(tag.data(), tag.size())));
  const Json fields = Json::parse(record);
  EXPECT_EQ(fields["orderId"], p.transactionId);
  EXPECT_EQ(fields["packageName"], "com.example.game");
  EXPECT_EQ(fields["productId"], "pack.small");
  EXPECT_EQ(fields["purchaseState"], 0);
  EXPECT_EQ(fields["quantity"], 1);
  EXPECT_EQ(fields["acknowledged"], false);
  // The time and the token are not fixed by the test, so only their form is checked.
  EXPECT_TRUE(fields["purchaseTime"].is_number_integer());
  EXPECT_FALSE(fields["purchaseToken"].get<std::string>().empty());
}

TEST_F(LocalStoreTest, APendingPurchaseSurvivesARestartAndIsRedeliveredOnceUntilConfirmed) {
  // Kept outside the block, whose end destroys the first store and listener; from then on only the
  // file in the folder knows the purchase.
  std::string orderId;
  {
    auto listener = std::make_shared<Listener>();
    auto store = Open(LocalStoreOutcome::Pending, listener);
    store->InitiatePurchase("pack.big");
    Drain();
    EXPECT_TRUE(listener->delivered.empty());
    ASSERT_EQ(store->PendingPurchases().size(), 1u);
    orderId = store->PendingPurchases()[0].orderId;
  }
  // The next start: initialised, then the restore delivers it once, however often the frames run.
  auto listener = std::make_shared<Listener>();
  // Opened with Approve, although the purchase was made under Pending: the entry in the file is
  // delivered under the new setting.
  auto store = Open(LocalStoreOutcome::Approve, listener);
  EXPECT_TRUE(listener->delivered.empty()) << "delivered by the restore, not by initialisation";
  bool restored = false;
  store->RestoreTransactions([&](bool ok) { restored = ok; });
  // Two drains make ten rounds, enough for a repeated delivery to show up in the count below.
  Drain();
  Drain();
  EXPECT_TRUE(restored);
  ASSERT_EQ(listener->delivered.size(), 1u);
  EXPECT_EQ(listener->delivered[0].transactionId, orderId);
  EXPECT_EQ(store->Products()[1].receipt, listener->delivered[0].receipt) << "the product carries its open receipt";

  // Unconfirmed, it is still there for the start after this one; confirmed, it is gone.
  EXPECT_EQ(store->PendingPurchases().size(), 1u);
  // Confirming takes effect inside the call: the entry and the product's receipt are gone without
  // a drain.
  store->ConfirmPendingPurchase(listener->delivered[0]);
  EXPECT_TRUE(store->PendingPurchases().empty());
  EXPECT_FALSE(store->Products()[1].hasReceipt());
  auto later = std::make_shared<Listener>();
  auto again = Open(LocalStoreOutcome::Approve, later);
  // A restore without a callback is allowed, and after the confirmation it finds nothing to
  // deliver.
  again->RestoreTransactions(nullptr);
  Drain();
  EXPECT_TRUE(later->delivered.empty());
}

TEST_F(LocalStoreTest, TwoOpenPurchasesOfOneProductAreDeliveredOneAfterTheOther) {
  auto listener = std::make_shared<Listener>();
  auto store = Open(LocalStoreOutcome::Approve, listener);
  store->InitiatePurchase("pack.small");
  store->InitiatePurchase("pack.small");
  Drain();
  // Both purchases are open, but the second is held back until the first is confirmed, so the
  // listener has one open purchase of a product at a time.
  ASSERT_EQ(listener->delivered.size(), 1u);
  store->ConfirmPendingPurchase(listener->delivered[0]);
  Drain();
  ASSERT_EQ(listener->delivered.size(), 2u);
  EXPECT_NE(listener->delivered[0].transactionId, listener->delivered[1].transactionId);
  // Has to come before the next purchase, which would otherwise wait behind this open one.
  store->ConfirmPendingPurchase(listener->delivered[1]);
  listener->answer = StoreProcessingResult::Complete;
  store->InitiatePurchase("pack.small");
  Drain();
  EXPECT_EQ(listener->delivered.size(), 3u);
  EXPECT_TRUE(store->PendingPurchases().empty()) << "the one completed at delivery left the file";
}

TEST_F(LocalStoreTest, AnUnreadablePendingFileIsKeptAndNoPurchaseIsTaken) {
  // Put in place before the store opens, as a damaged file from an earlier run would be.
  const auto path = dir.path() / LocalStore::PendingFileName;
  { std::ofstream(path) << "{ not json"; }
  auto listener = std::make_shared<Listener>();
  auto store = Open(LocalStoreOutcome::Approve, listener);
  store->InitiatePurchase("pack.small");
  Drain();
  // The failure names pack.small, so the store did initialise and knows the product; the purchase
  // is refused because it could not be recorded.
  EXPECT_EQ(listener->failures, std::vector<std::string>{"pack.small Unknown"});
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The text is unchanged. Writing a fresh list over it would lose whatever open purchases it
  // held.
  EXPECT_EQ(text, "{ not json");
}

}  // namespace
}  // namespace nv1
