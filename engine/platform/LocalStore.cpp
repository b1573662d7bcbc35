/*
 * Runs purchases through a file, so that one which has been paid but not confirmed survives a
 * restart. Initialize matches product ids to listings and takes a snapshot of the file; its posted
 * turn must run before InitiatePurchase accepts anything. An approved purchase is signed, written
 * to the file and passed to Deliver, which puts it on its product and calls the listener. Finish,
 * reached from a Complete result or from ConfirmPendingPurchase, removes it from the file and
 * starts the next one waiting for that product. Posted tasks hold the shared State weakly and do
 * nothing once the store is gone.
 */
#include "engine/platform/LocalStore.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/FileDescriptor.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Bytes.h"
#include "engine/platform/Hmac.h"
#include "engine/platform/SecureRandom.h"

namespace nv1 {

namespace {

using Json = nlohmann::ordered_json;

// Gives two digits for each random byte, high half first: 0xa7 becomes "a7". The text is therefore
// twice as long as count, so Hex(8) has 16 characters.
std::string Hex(size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const ByteBuffer bytes = SecureRandom::Bytes(count);
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// The file's purchases; none for a missing file, nothing at all for one that cannot be read.
std::optional<std::vector<LocalStore::Purchase>> ReadPending(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::vector<LocalStore::Purchase>{};
  try {
    const FileBytes bytes = FileDescriptor::ReadFile(path.string());
    const std::string_view view = bytes.chars();
    const Json doc = Json::parse(view.begin(), view.end(), nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object() || !doc.contains("purchases") || !doc["purchases"].is_array()) return std::nullopt;
    std::vector<LocalStore::Purchase> out;
    for (const Json& e : doc["purchases"]) {
      // One malformed entry rejects the whole file. Skipping it would lose that purchase for good,
      // because the next Write replaces the file with just the entries that were read.
      if (!e.is_object() || !e.contains("orderId") || !e["orderId"].is_string() || !e.contains("productId") ||
          !e["productId"].is_string() || !e.contains("receipt") || !e["receipt"].is_string())
        return std::nullopt;
      out.push_back({e["orderId"].get<std::string>(), e["productId"].get<std::string>(), e["receipt"].get<std::string>()});
    }
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// The match is exact and case-sensitive, so "Approve" gives none.
std::optional<LocalStoreOutcome> ParseLocalStoreOutcome(std::string_view text) {
  if (text == "approve") return LocalStoreOutcome::Approve;
  if (text == "cancel") return LocalStoreOutcome::Cancel;
  if (text == "decline") return LocalStoreOutcome::Decline;
  if (text == "unavailable") return LocalStoreOutcome::Unavailable;
  if (text == "pending") return LocalStoreOutcome::Pending;
  if (text == "no-init") return LocalStoreOutcome::NoInitialisation;
  return std::nullopt;
}

struct LocalStore::State {
  std::filesystem::path folder;
  LocalStoreOptions options;
  // Held weakly, so the store does not keep its listener alive; callbacks are skipped once it is
  // gone.
  std::weak_ptr<IStoreListener> listener;
  // Turns true on the turn that Initialize posts, not during the call. Until then Products is
  // empty and purchases fail.
  bool initialised = false;
  // The registered products the listings name, in registration order.
  std::vector<StoreProduct> products;
  // Per product: the purchases waiting for their delivery behind the one being delivered.
  std::map<std::string, std::deque<Purchase>> waiting;
  // The purchases the file held when the store initialised: the restore's.
  std::vector<Purchase> fromEarlierRuns;
  // The file could not be read: it is kept as it is and nothing is written over it.
  bool fileUnreadable = false;

  std::filesystem::path Path() const { return folder / PendingFileName; }

  // The pointer leads into the products vector and is valid only until Initialize clears or
  // refills it. Posted tasks therefore carry the product id and look it up again.
  StoreProduct* Find(const std::string& productId) {
    for (StoreProduct& p : products)
      if (p.definitionId == productId) return &p;
    return nullptr;
  }

  // Replaces the whole file with the given list, so callers read the current purchases, change
  // that list and pass all of it back. On false the file does not hold the change, and a new
  // purchase must not be delivered.
  bool Write(const std::vector<Purchase>& purchases) {
    // Nothing clears this flag, so after one failed read this State writes no more. A write would
    // destroy whatever purchases the unreadable file still holds.
    if (fileUnreadable) {
      Log::Error("[LocalStore] the pending purchases file cannot be read, so no purchase is recorded: " + Path().string());
      return false;
    }
    Json list = Json::array();
    for (const Purchase& p : purchases)
      list.push_back(Json{{"orderId", p.orderId}, {"productId", p.productId}, {"receipt", p.receipt}});
    const std::string text = Json{{"purchases", std::move(list)}}.dump(1);
    if (auto failure = AtomicFile::Replace(Path(), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))) {
      Log::Error("[LocalStore] the pending purchases could not be written: " + failure->step + " " + failure->path);
      return false;
    }
    return true;
  }
};

LocalStore::LocalStore(std::filesystem::path folder, LocalStoreOptions options) : state_(std::make_shared<State>()) {
  state_->folder = std::move(folder);
  state_->options = std::move(options);
}

LocalStore::~LocalStore() = default;

std::filesystem::path LocalStore::PendingPath() const { return state_->Path(); }

std::vector<LocalStore::Purchase> LocalStore::PendingPurchases() const {
  return ReadPending(PendingPath()).value_or(std::vector<Purchase>{});
}

std::string LocalStore::MakeReceipt(const std::string& orderId, const std::string& purchaseRecordText,
                                    const std::string& receiptKey) {
  // The signature covers the exact bytes of the record text. The record is therefore embedded as a
  // string rather than as a nested object, since formatting it again could change the bytes and
  // break the check.
  const HmacSha256::Tag tag = HmacSha256::Compute(AsBytes(receiptKey), AsBytes(purchaseRecordText));
  const Json payload{{"json", purchaseRecordText}, {"signature", Base64::Encode(ByteSpan(tag.data(), tag.size()))}};
  return Json{{"Store", "GooglePlay"}, {"TransactionID", orderId}, {"Payload", payload.dump()}}.dump();
}

namespace {

// Hands one purchase to the listener (on a later main-thread turn) and finishes it when the
// listener completes it at once.
void Deliver(const std::weak_ptr<LocalStore::State>& weak, LocalStore::Purchase purchase);

}  // namespace

void LocalStore::Initialize(const std::vector<std::string>& productIds, std::weak_ptr<IStoreListener> listener) {
  // Stored before the outcome is looked at, because the failure task below also reaches the
  // listener through the State.
  state_->listener = listener;
  std::weak_ptr<State> weak = state_;
  // Returns before products or the file are touched. As initialised stays false, a later
  // InitiatePurchase answers PurchasingUnavailable.
  if (state_->options.outcome == LocalStoreOutcome::NoInitialisation) {
    MainThreadDispatcher::Post([weak] {
      auto state = weak.lock();
      if (!state) return;
      if (auto l = state->listener.lock())
        l->OnInitializeFailed(StoreInitializationFailureReason::PurchasingUnavailable,
                              "the local store is set not to initialise");
    });
    return;
  }
  state_->products.clear();
  for (const std::string& id : productIds) {
    // An id given twice is registered once, so Find has a single entry on which to track the
    // delivery.
    if (state_->Find(id)) continue;
    for (const LocalStoreListing& listing : state_->options.listings) {
      if (listing.productId != id) continue;
      StoreProduct product;
      product.definitionId = id;
      product.localizedPriceString = listing.priceText;
      product.localizedPrice = listing.price;
      product.isoCurrencyCode = listing.currency;
      product.availableToPurchase = true;
      state_->products.push_back(std::move(product));
      // The first listing for an id wins. An id without a listing gets no product, and buying it
      // fails as ProductUnavailable.
      break;
    }
  }
  // The snapshot is taken before this run can add purchases, so a restore delivers only what was
  // in the file at this point.
  if (auto pending = ReadPending(state_->Path())) {
    state_->fromEarlierRuns = std::move(*pending);
  } else {
    state_->fileUnreadable = true;
    Log::Error("[LocalStore] the pending purchases file cannot be read; it is left as it is and no purchase can be made: " +
               state_->Path().string());
  }
  MainThreadDispatcher::Post([weak] {
    auto state = weak.lock();
    if (!state) return;
    // Set before the callback, so a listener can call Products or InitiatePurchase from inside
    // OnInitialized.
    state->initialised = true;
    if (auto l = state->listener.lock()) l->OnInitialized();
  });
}

// Returns copies: a transaction id or receipt in them is the one held at the time of the call and
// does not follow later deliveries.
std::vector<StoreProduct> LocalStore::Products() const {
  return state_->initialised ? state_->products : std::vector<StoreProduct>{};
}

namespace {

// Posted, so the listener is not called from inside InitiatePurchase.
void Fail(const std::weak_ptr<LocalStore::State>& weak, const std::string& productId, StorePurchaseFailureReason reason) {
  MainThreadDispatcher::Post([weak, productId, reason] {
    auto state = weak.lock();
    if (!state) return;
    auto listener = state->listener.lock();
    if (!listener) return;
    // Null when the id is not registered, as with ProductUnavailable, so listeners must accept a
    // null product.
    const StoreProduct* product = state->Find(productId);
    listener->OnPurchaseFailed(product, reason);
  });
}

// Takes the purchase off the product and out of the file; the next waiting one follows.
void Finish(const std::shared_ptr<LocalStore::State>& state, const std::string& orderId, const std::string& productId) {
  // Reads the file again instead of using a kept list, so purchases added since the delivery stay
  // in it.
  if (auto purchases = ReadPending(state->Path()); purchases && !state->fileUnreadable) {
    const size_t before = purchases->size();
    std::erase_if(*purchases, [&](const LocalStore::Purchase& p) { return p.orderId == orderId; });
    // An order that is no longer in the file causes no rewrite.
    if (purchases->size() != before) state->Write(*purchases);
  }
  StoreProduct* product = state->Find(productId);
  // Ends a repeated or late confirmation. If order A is finished and B is now on the product,
  // confirming A again stops here and leaves B in place.
  if (!product || product->transactionId != orderId) return;
  product->transactionId.clear();
  product->receipt.clear();
  auto& queue = state->waiting[productId];
  if (queue.empty()) return;
  LocalStore::Purchase next = std::move(queue.front());
  queue.pop_front();
  // Deliver only posts, so the listener gets the next purchase on a later turn and not nested
  // inside its own confirmation.
  Deliver(state, std::move(next));
}

void Deliver(const std::weak_ptr<LocalStore::State>& weak, LocalStore::Purchase purchase) {
  MainThreadDispatcher::Post([weak, purchase = std::move(purchase)]() mutable {
    auto state = weak.lock();
    if (!state) return;
    StoreProduct* product = state->Find(purchase.productId);
    if (!product) return;  // a product this run does not sell: kept in the file
    // With order A still on the product, order B of the same product joins the queue until Finish
    // clears A. A repeated delivery of A itself has the same order id and goes through to the
    // listener again.
    if (product->hasReceipt() && product->transactionId != purchase.orderId) {
      state->waiting[purchase.productId].push_back(std::move(purchase));
      return;
    }
    // Set before the listener is called, because Finish compares this id when the listener
    // confirms from inside ProcessPurchase.
    product->transactionId = purchase.orderId;
    product->receipt = purchase.receipt;
    auto listener = state->listener.lock();
    // Without a listener the purchase stays on the product and in the file, as nobody has
    // confirmed it.
    if (!listener) return;
    // The listener gets a copy because a confirmation during the call clears the ids on the stored
    // product, which would otherwise change under the reference it holds.
    const StoreProduct delivered = *product;
    // Any other result leaves the purchase on the product until ConfirmPendingPurchase, and later
    // purchases of that product wait behind it. If the listener has already confirmed during the
    // call, this second Finish finds nothing to remove.
    if (listener->ProcessPurchase(delivered) == StoreProcessingResult::Complete)
      Finish(state, purchase.orderId, purchase.productId);
  });
}

}  // namespace

// Every refusal goes through Fail and leaves the file without a new entry. Initialisation is
// checked before the product, so before start-up even an unknown id is answered with
// PurchasingUnavailable.
void LocalStore::InitiatePurchase(const std::string& productId) {
  std::weak_ptr<State> weak = state_;
  if (!state_->initialised) return Fail(weak, productId, StorePurchaseFailureReason::PurchasingUnavailable);
  if (!state_->Find(productId)) return Fail(weak, productId, StorePurchaseFailureReason::ProductUnavailable);
  switch (state_->options.outcome) {
    case LocalStoreOutcome::Cancel: return Fail(weak, productId, StorePurchaseFailureReason::UserCancelled);
    case LocalStoreOutcome::Decline: return Fail(weak, productId, StorePurchaseFailureReason::PaymentDeclined);
    case LocalStoreOutcome::Unavailable: return Fail(weak, productId, StorePurchaseFailureReason::PurchasingUnavailable);
    case LocalStoreOutcome::NoInitialisation: return Fail(weak, productId, StorePurchaseFailureReason::PurchasingUnavailable);
    case LocalStoreOutcome::Approve:
    case LocalStoreOutcome::Pending: break;
  }
  const std::string orderId = "GPA.LOCAL-" + Hex(8);
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  const Json record{{"orderId", orderId},          {"packageName", state_->options.packageName},
                    {"productId", productId},      {"purchaseTime", now},
                    {"purchaseState", 0},          {"purchaseToken", Hex(16)},
                    {"quantity", 1},               {"acknowledged", false}};
  // The record is turned into text once, and that same text is both signed and embedded in the
  // receipt.
  Purchase purchase{orderId, productId, MakeReceipt(orderId, record.dump(), state_->options.receiptKey)};
  // Recorded before anything is delivered: a paid purchase outlives a crash.
  auto purchases = ReadPending(state_->Path());
  // Remembering the failed read also stops later writes, and the purchase ends as Unknown without
  // being delivered.
  if (!purchases) state_->fileUnreadable = true;
  if (purchases) purchases->push_back(purchase);
  if (!purchases || !state_->Write(*purchases)) return Fail(weak, productId, StorePurchaseFailureReason::Unknown);
  Log::Info("[LocalStore] purchase " + orderId + " of " + productId +
            (state_->options.outcome == LocalStoreOutcome::Pending ? " is pending until the next start" : " is paid"));
  // A Pending purchase stays in the file only. A later Initialize finds it there, and
  // RestoreTransactions then delivers it.
  if (state_->options.outcome == LocalStoreOutcome::Approve) Deliver(weak, std::move(purchase));
}

void LocalStore::ConfirmPendingPurchase(const StoreProduct& product) {
  // An empty transaction id means the product carries no purchase, so there is nothing to confirm.
  if (product.transactionId.empty()) return;
  Finish(state_, product.transactionId, product.definitionId);
}

void LocalStore::RestoreTransactions(std::function<void(bool)> done) {
  std::weak_ptr<State> weak = state_;
  for (const Purchase& p : state_->fromEarlierRuns) Deliver(weak, p);
  // Cleared so that a second restore in the same run does not deliver these purchases again.
  state_->fromEarlierRuns.clear();
  // Posted after the deliveries. The true passed to done does not mean that the listener has
  // confirmed any of them; done may also be empty.
  MainThreadDispatcher::Post([weak, done = std::move(done)] {
    if (weak.lock() && done) done(true);
  });
}

}  // namespace nv1
