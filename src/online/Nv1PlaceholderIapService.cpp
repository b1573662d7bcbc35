/*
 * Answers both calls at once with tasks that are already complete, keeping no state between them.
 */
#include "src/online/Nv1PlaceholderIapService.h"

#include "src/app/QxGameLocaleString.h"

namespace nv1::game {

Task<std::vector<Nv1IapProductDetails>> Nv1PlaceholderIapService::LoadProductDetailsAsync(
    std::vector<std::shared_ptr<IAPInfo>> configuredProducts, CancellationToken token) {
  // This is no coroutine, so cancellation is returned as a cancelled task; a throw would hit the
  // caller directly.
  if (token.IsCancellationRequested()) return Task<std::vector<Nv1IapProductDetails>>::FromCanceled();
  std::vector<Nv1IapProductDetails> products;
  // A row with money 0 and cp 50 is listed, one with both 0 is not. Listed rows are marked not
  // purchasable and carry the iap id -1.
  for (const std::shared_ptr<IAPInfo>& row : configuredProducts)
    if (row && (row->money > 0 || row->cp > 0))
      products.emplace_back(row, Nv1IapProductDetails::DollarPriceText(row->dollor), false, -1);
  return Task<std::vector<Nv1IapProductDetails>>::FromResult(std::move(products));
}

Task<Nv1IapPurchaseResult> Nv1PlaceholderIapService::PurchaseAsync(const Nv1IapProductDetails* /*productDetails*/,
                                                                   CancellationToken token) {
  if (token.IsCancellationRequested()) return Task<Nv1IapPurchaseResult>::FromCanceled();
  return Task<Nv1IapPurchaseResult>::FromResult(Nv1IapPurchaseResult(
      Nv1IapPurchaseStatus::Unavailable, QxGameLocaleString::GetLocaleString("IAP_NOT_IMPLEMENTED_TIPS")));
}

}  // namespace nv1::game
