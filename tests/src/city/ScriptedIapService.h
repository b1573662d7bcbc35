#pragma once
// A purchase service the test drives: the listing answers at once (every configured row that
// grants money or CP, at its dollar price) or fails with a given error; each purchase waits until
// the test answers it, and its token's cancellation ends it as cancelled unless the test asked
// for a result to arrive at that moment instead (as a store answer racing a closing screen would).
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/TaskCompletionSource.h"
#include "src/online/INv1IapService.h"

namespace nv1::game::testing {

class ScriptedIapService final : public INv1IapService {
 public:
  std::optional<std::string> loadError;
  // Delivered instead of the cancellation when the purchase's token is cancelled.
  std::optional<Nv1IapPurchaseResult> resultOnCancel;

  int loadCalls = 0;
  int purchaseCalls = 0;
  std::vector<int64_t> purchasedIapIds;
  CancellationToken lastPurchaseToken;

  Task<std::vector<Nv1IapProductDetails>> LoadProductDetailsAsync(std::vector<std::shared_ptr<IAPInfo>> rows,
                                                                  CancellationToken token) override {
    ++loadCalls;
    if (token.IsCancellationRequested()) return Task<std::vector<Nv1IapProductDetails>>::FromCanceled();
    if (loadError)
      return Task<std::vector<Nv1IapProductDetails>>::FromException(
          std::make_exception_ptr(std::runtime_error(*loadError)));
    std::vector<Nv1IapProductDetails> products;
    for (const auto& row : rows)
      if (row && (row->money > 0 || row->cp > 0))
        products.emplace_back(row, Nv1IapProductDetails::DollarPriceText(row->dollor), true, row->id);
    return Task<std::vector<Nv1IapProductDetails>>::FromResult(std::move(products));
  }

  Task<Nv1IapPurchaseResult> PurchaseAsync(const Nv1IapProductDetails* details, CancellationToken token) override {
    ++purchaseCalls;
    purchasedIapIds.push_back(details ? details->CatalogIapId() : -1);
    lastPurchaseToken = token;
    auto completion = std::make_shared<TaskCompletionSource<Nv1IapPurchaseResult>>();
    pending_ = completion;
    std::optional<Nv1IapPurchaseResult> onCancel = resultOnCancel;
    registration_ = token.Register([completion, onCancel] {
      if (onCancel)
        completion->TrySetResult(*onCancel);
      else
        completion->TrySetCanceled();
    });
    return completion->task();
  }

  bool HasPendingPurchase() const { return pending_ && !pending_->task().IsCompleted(); }
  void Answer(Nv1IapPurchaseResult result) {
    if (pending_) pending_->TrySetResult(std::move(result));
  }

 private:
  std::shared_ptr<TaskCompletionSource<Nv1IapPurchaseResult>> pending_;
  CancellationTokenRegistration registration_;
};

}  // namespace nv1::game::testing
