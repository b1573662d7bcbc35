#pragma once
// The purchase service the bank screen buys through: it lists the bank's products with their
// store prices and runs one purchase as an awaitable operation with a result. The city hands it
// to the bank when the bank opens and refuses to open the bank without one.
#include <memory>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "src/data/IAPInfo.h"
#include "src/online/Nv1IapProductDetails.h"
#include "src/online/Nv1IapPurchaseResult.h"

namespace nv1::game {

class INv1IapService {
 public:
  virtual ~INv1IapService() = default;

  // The listed products of the configured rows, in table order; a cancelled token fails the
  // task with cancellation.
  virtual Task<std::vector<Nv1IapProductDetails>> LoadProductDetailsAsync(
      std::vector<std::shared_ptr<IAPInfo>> configuredProducts, CancellationToken token) = 0;
  // One purchase; cancellation is reported as a cancelled task, never as a result.
  virtual Task<Nv1IapPurchaseResult> PurchaseAsync(const Nv1IapProductDetails* productDetails,
                                                   CancellationToken token) = 0;
};

}  // namespace nv1::game
