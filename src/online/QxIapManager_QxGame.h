#pragma once
// The store's listener and the store half of the purchase flow: it registers the catalogue's
// products with the store, starts a store purchase after the checks, sends each receipt the
// store delivers to the pay server, credits the verified purchase once, records and saves it,
// confirms the store purchase and queues the credit's report. At the store's initialisation the
// purchases still open from earlier runs are delivered again (the restore) and take the same way.
//
// The store is the one the settings choose (Nv1StoreSelection), made when the products are
// registered; tests set their own first.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Task.h"
#include "engine/platform/HttpStatusCode.h"
#include "engine/platform/StoreService.h"

namespace nv1::game {

enum class IAP_BUY_SUCCESS_SHOW_TIP_STYLE : int32_t { GOT_ITEM_VIEW = 0, NONE = 1 };

class QxIapManager_QxGame final : public IStoreListener, public std::enable_shared_from_this<QxIapManager_QxGame> {
 public:
  using Json = nlohmann::ordered_json;

  static QxIapManager_QxGame& Instance();

  // Initialises the platform's online services for the environment "production"; failures are
  // swallowed (the task completes normally). With no such service layer here it completes at once.
  Task<> Initialize_Async();

  // Nothing for an empty list or an initialised store; otherwise registers the products with
  // the store (logged) and keeps their ids.
  void InitProduct(const std::vector<std::string>& productIds);
  // The store has answered its initialisation.
  bool IsInitialized() const { return storeController_ != nullptr && extensionProvider_ != nullptr; }

  // --- purchases
  // The pre-store checks (caps, catalogue), then the store purchase.
  void BuyProduct(const std::string& productId, int64_t iapId, std::function<void()> callback,
                  std::optional<Json> userDataJsonDic, IAP_BUY_SUCCESS_SHOW_TIP_STYLE showTipStyle);
  void _PurchaseProduct(const std::string& productId, int64_t iapId, std::optional<Json> userDataJsonDic,
                        IAP_BUY_SUCCESS_SHOW_TIP_STYLE showTipStyle);
  void _RequestServer_CheckReceipt_forGoogle(const StoreProduct& product);
  void _CheckGooglePlayIapCallback(HttpStatusCode status, const std::string& responseText, const std::any& userData);

  // --- the store's products
  std::vector<StoreProduct> GetAllVireoProduct() const;
  std::optional<StoreProduct> GetInitSuccessProductByProductId(const std::string& productId) const;
  std::string GetLocalPriceByProductId(const std::string& productId) const;
  // The decimal price; 0 when the store does not list the product.
  double GetPriceByProductId(const std::string& productId) const;
  // "USD 4.99" ("USD 5" for a whole price); empty when the store does not list the product.
  std::string GetIsoCurrencyPriceByProductId(const std::string& productId) const;

  // --- the store's listener
  void OnInitialized() override;
  void OnInitializeFailed(StoreInitializationFailureReason reason, const std::string& message) override;
  StoreProcessingResult ProcessPurchase(const StoreProduct& product) override;
  void OnPurchaseFailed(const StoreProduct* product, StorePurchaseFailureReason reason) override;

  // --- what the player is shown (through the purchase interface bridge)
  // The localised pay-error text.
  static std::string PayErrorText();
  // Hides the loading indicator and raises "EVENT_PAY_FAILED" with "AlreadyNotified".
  static void FailureNotice();
  // The tip of the pay-error text followed by the code ("-59"), then the failure notice.
  static void CodedFailure(const std::string& code);

  int64_t lastBuyIapId() const { return lastBuyIapId_; }
  const std::vector<std::string>& requestedProductIds() const { return requestedProductIds_; }
  IStoreService* store() const { return store_.get(); }
  // The store to use instead of the settings' choice; before InitProduct.
  void SetStore(std::shared_ptr<IStoreService> store) { store_ = std::move(store); }
  static void ResetForTests();

 private:
  // The store product whose receipt carries that order id, in the store's order.
  std::optional<StoreProduct> _GetProductByGoogleOrderId(const std::string& orderId) const;
  // Closes the store purchase one second (scaled) later, on the root controller.
  void _FinishProduct(const StoreProduct& product);
  // The catalogue id a verified purchase of `productId` is booked under.
  int64_t ResolveIapId(const std::string& productId, int32_t serverRefIapId) const;

  std::shared_ptr<IStoreService> store_;
  std::shared_ptr<IStoreService> storeController_;
  std::shared_ptr<IStoreService> extensionProvider_;
  int64_t lastBuyIapId_ = -1;
  IAP_BUY_SUCCESS_SHOW_TIP_STYLE showTipStyle_ = IAP_BUY_SUCCESS_SHOW_TIP_STYLE::GOT_ITEM_VIEW;
  std::optional<Json> userDataJsonDic_;
  std::vector<std::string> requestedProductIds_;
};

}  // namespace nv1::game
