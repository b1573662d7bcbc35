#pragma once
// A store of our own for machines without a platform store: it initialises at once with the
// products it is given (their price texts), and answers every purchase with the outcome its
// options name: approved (a signed receipt is delivered), cancelled by the player, declined,
// purchasing unavailable, pending (paid but delivered only at the next start), or a store that
// never initialises.
//
// A paid purchase is written to "nv1_local_store.json" in the data folder (replaced atomically)
// before it is delivered, and leaves the file only when the listener confirms it; the purchases
// found there at initialisation are delivered again by the restore. One purchase per product is
// being delivered at a time; the next of the same product follows its confirmation.
//
// The receipt: {"Store": "GooglePlay", "TransactionID": order id, "Payload": text of
// {"json": text of the purchase record, "signature": Base64(HMAC-SHA256(key, record text))}};
// the purchase record holds orderId, packageName, productId, purchaseTime (ms), purchaseState 0,
// purchaseToken, quantity 1 and acknowledged false. The key is an option; it is never logged.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/StoreService.h"

namespace nv1 {

enum class LocalStoreOutcome { Approve, Cancel, Decline, Unavailable, Pending, NoInitialisation };
// "approve", "cancel", "decline", "unavailable", "pending", "no-init"; none for anything else.
std::optional<LocalStoreOutcome> ParseLocalStoreOutcome(std::string_view text);

struct LocalStoreListing {
  std::string productId;
  std::string priceText;  // "$4.99"
  std::string price;      // "4.99"
  std::string currency;   // "USD"
};

struct LocalStoreOptions {
  LocalStoreOutcome outcome = LocalStoreOutcome::Approve;
  std::string receiptKey;
  std::string packageName;
  std::vector<LocalStoreListing> listings;
};

class LocalStore final : public IStoreService {
 public:
  static constexpr const char* PendingFileName = "nv1_local_store.json";

  struct Purchase {
    std::string orderId;
    std::string productId;
    std::string receipt;
  };

  // The pending file lives in `folder`, which must exist.
  LocalStore(std::filesystem::path folder, LocalStoreOptions options);
  ~LocalStore() override;
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  void Initialize(const std::vector<std::string>& productIds, std::weak_ptr<IStoreListener> listener) override;
  std::vector<StoreProduct> Products() const override;
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const StoreProduct& product) override;
  void RestoreTransactions(std::function<void(bool)> done) override;

  // The unconfirmed purchases of the file, oldest first; none when it cannot be read.
  std::vector<Purchase> PendingPurchases() const;
  std::filesystem::path PendingPath() const;

  // The receipt text of a purchase record, signed with the key.
  static std::string MakeReceipt(const std::string& orderId, const std::string& purchaseRecordText,
                                 const std::string& receiptKey);

 // Opaque: what the answers posted to the main thread hold (weakly).
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace nv1
