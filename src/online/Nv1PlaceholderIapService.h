#pragma once
// A purchase service without a store: it lists every row that grants money or CP at its dollar
// price and refuses every purchase as unavailable.
#include "src/online/INv1IapService.h"

namespace nv1::game {

class Nv1PlaceholderIapService final : public INv1IapService {
 public:
  Task<std::vector<Nv1IapProductDetails>> LoadProductDetailsAsync(
      std::vector<std::shared_ptr<IAPInfo>> configuredProducts, CancellationToken token) override;
  Task<Nv1IapPurchaseResult> PurchaseAsync(const Nv1IapProductDetails* productDetails,
                                           CancellationToken token) override;
};

}  // namespace nv1::game
