#pragma once
// The store-backed purchase service the city keeps for the bank: it lists the bank's products
// with the store's prices once the store has initialised, and turns the purchase flow's pay
// events into one awaitable purchase result.
#include <memory>
#include <vector>

#include "src/online/INv1IapService.h"
#include "src/online/Nv1IapStoreAccess.h"

namespace nv1::game {

class Nv1PlatformIapService final : public INv1IapService {
 public:
  static constexpr int StoreInitPollMs = 200;
  static constexpr int StoreInitTimeoutMs = 60000;

  explicit Nv1PlatformIapService(Nv1IapStoreAccess store = Nv1IapStoreAccess::Platform());
  // Purchases still pending are dropped: their tasks never complete.
  ~Nv1PlatformIapService() override;

  // Rebuilds the store catalogue, waits for the store (see WaitForStoreInitializedAsync) and
  // lists every row with a store product id that grants money or CP; an empty price text is the
  // dollar price, "$4.99".
  Task<std::vector<Nv1IapProductDetails>> LoadProductDetailsAsync(
      std::vector<std::shared_ptr<IAPInfo>> configuredProducts, CancellationToken token) override;
  // Pending until the first of: a success event for this iap id, any failure event, the token's
  // cancellation. A token cancelled before the call starts nothing.
  Task<Nv1IapPurchaseResult> PurchaseAsync(const Nv1IapProductDetails* productDetails,
                                           CancellationToken token) override;

  // Polls the store every 200 ms for up to 60 s; whether it has initialised at the end.
  static Task<bool> WaitForStoreInitializedAsync(std::function<bool()> isInitialized, CancellationToken token);

 private:
  struct PendingPurchase;
 public:
  // The purchases not yet complete.
  struct PendingBook {
    std::vector<std::shared_ptr<PendingPurchase>> purchases;
  };

 private:
  std::shared_ptr<const Nv1IapStoreAccess> store_;
  std::shared_ptr<PendingBook> book_;
};

}  // namespace nv1::game
