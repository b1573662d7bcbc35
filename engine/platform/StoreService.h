#pragma once
// The store service the game sells its consumable packs through: it is initialised once with the
// product ids to sell, lists those products with their price texts, starts a purchase, delivers
// each paid purchase with its receipt to the listener until the listener confirms it, and on
// request delivers again every purchase that is still unconfirmed (the restore).
//
// Every answer reaches the listener on the main thread, never inside the call that asked.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv1 {

// Why a purchase failed; the names are what the listener passes on.
enum class StorePurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
const char* StorePurchaseFailureReasonName(StorePurchaseFailureReason reason);

enum class StoreInitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
const char* StoreInitializationFailureReasonName(StoreInitializationFailureReason reason);

// One product as the store lists it. The receipt is set while a purchase of it is being
// delivered and unconfirmed; it is the store's text, read by the game.
struct StoreProduct {
  std::string definitionId;
  std::string localizedPriceString;
  std::string localizedPrice;  // decimal text, "4.99"
  std::string isoCurrencyCode;
  bool availableToPurchase = false;
  std::string transactionId;
  std::string receipt;
  bool hasReceipt() const { return !receipt.empty(); }
};

// Pending: the store keeps the purchase open until ConfirmPendingPurchase.
enum class StoreProcessingResult { Complete, Pending };

class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitialized() = 0;
  virtual void OnInitializeFailed(StoreInitializationFailureReason reason, const std::string& message) = 0;
  virtual StoreProcessingResult ProcessPurchase(const StoreProduct& product) = 0;
  // `product` is null when the store does not list the product asked for.
  virtual void OnPurchaseFailed(const StoreProduct* product, StorePurchaseFailureReason reason) = 0;
};

class IStoreService {
 public:
  virtual ~IStoreService() = default;
  // Registers the consumable products and answers OnInitialized or OnInitializeFailed. The
  // listener is held weakly: answers after it is gone are dropped.
  virtual void Initialize(const std::vector<std::string>& productIds, std::weak_ptr<IStoreListener> listener) = 0;
  // The registered products the store lists, in registration order; none before initialisation.
  virtual std::vector<StoreProduct> Products() const = 0;
  // Answers ProcessPurchase with the paid purchase, or OnPurchaseFailed.
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // Closes the purchase the product's receipt belongs to; it is not delivered again.
  virtual void ConfirmPendingPurchase(const StoreProduct& product) = 0;
  // Delivers every unconfirmed purchase of earlier runs once more; then the callback, with
  // whether the restore ran.
  virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
};

}  // namespace nv1
