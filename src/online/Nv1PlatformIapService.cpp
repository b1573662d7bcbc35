/*
 * Lists the bank's products with store data and turns a purchase, which reports through callbacks
 * and bus events, into one awaitable result. Loading waits a limited time for the store and falls
 * back to dollar prices. A purchase becomes a PendingPurchase in the service's book, then listens
 * on the bus and starts the store flow. Whichever comes first of the success event, the failed
 * event, the completion callback or cancellation completes it, and it then leaves the book.
 */
#include "src/online/Nv1PlatformIapService.h"

#include <string>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/TaskCompletionSource.h"
#include "engine/core/Waits.h"
#include "src/app/QxCallback.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxMessenger.h"
#include "src/app/QxUIDefine.h"
#include "src/online/Nv1IapUiBridge.h"
#include "src/online/QxIapManager.h"
#include "src/online/QxIapManager_QxGame.h"
#include "src/online/QxInfoManager.h"

namespace nv1::game {

namespace {

const std::string kPaySuccess(QxUIDefine::EVENT_PAY_SUCCESS);
const std::string kPayFailed(QxUIDefine::EVENT_PAY_FAILED);

}  // namespace

// One pending purchase: its completion, its listeners and its token registration. The service's
// book holds it until it completes; the bus holds its listeners weakly, so a service dropped
// with a purchase still pending leaves nothing behind.
struct Nv1PlatformIapService::PendingPurchase : std::enable_shared_from_this<PendingPurchase> {
  TaskCompletionSource<Nv1IapPurchaseResult> completion;
  int64_t iapId = 0;
  CancellationToken token;
  CancellationTokenRegistration registration;
  // Weak, because the book owns the purchase; a strong reference back would keep both alive for
  // ever.
  std::weak_ptr<Nv1PlatformIapService::PendingBook> book;

  // Covers a purchase dropped while still pending; one that completed has already unregistered in
  // Finish.
  ~PendingPurchase() { registration.Unregister(); }

  void AddListeners() {
    // shared_from_this needs an owning shared_ptr, so this cannot run from a constructor.
    // RemoveListeners has to name the same object and methods for the bus to find these entries.
    QxMessenger::AddListener(kPaySuccess, QxCallback<int64_t>(shared_from_this(), &PendingPurchase::OnPaySuccess));
    QxMessenger::AddListener(kPayFailed, QxCallback<std::string>(shared_from_this(), &PendingPurchase::OnPayFailed));
  }
  void RemoveListeners() {
    QxMessenger::RemoveListener(kPaySuccess, QxCallback<int64_t>(shared_from_this(), &PendingPurchase::OnPaySuccess));
    QxMessenger::RemoveListener(kPayFailed, QxCallback<std::string>(shared_from_this(), &PendingPurchase::OnPayFailed));
  }
  // Out of the book once complete (the caller holds a reference while it finishes).
  void Finish() {
    registration.Unregister();
    if (auto pending = book.lock()) std::erase(pending->purchases, shared_from_this());
  }
  void Complete(Nv1IapPurchaseResult result) {
    // Only the first attempt to set the result succeeds, so a success reported by both the event
    // and the callback runs Finish once.
    if (completion.TrySetResult(std::move(result))) Finish();
  }
  void Cancel() {
    if (completion.TrySetCanceled()) Finish();
  }
  void CompleteSucceeded() {
    Complete(Nv1IapPurchaseResult(Nv1IapPurchaseStatus::Succeeded, QxInfoManager::GetTextWithKey("STR_IAP_SUCCESS")));
  }

  void OnPaySuccess(int64_t successIapId) {
    // The event reaches every pending purchase: one waiting for iap id 12 ignores a success for 15
    // and goes on listening.
    if (successIapId != iapId) return;
    // Finish drops the book's reference, which may be the last one, so this copy keeps the object
    // alive until the method returns.
    auto keep = shared_from_this();
    RemoveListeners();
    // A cancelled token outranks the success, since cancellation must show as a cancelled task.
    if (token.IsCancellationRequested())
      Cancel();
    else
      CompleteSucceeded();
  }
  void OnPayFailed(std::string reason) {
    auto keep = shared_from_this();
    RemoveListeners();
    Nv1IapUiBridge::HideLoading();
    // A failure that arrives after completion only hides the indicator.
    if (completion.task().IsCompleted()) return;
    // "UserCancelled" may stand anywhere in the reason, while the already-notified marker must
    // match exactly. Both end as Cancelled with an empty message, so no further text is shown;
    // other reasons give Failed with a text.
    const bool alreadyShown = reason.find("UserCancelled") != std::string::npos ||
                              reason == QxUIDefine::PAY_FAILED_ALREADY_NOTIFIED;
    if (alreadyShown)
      Complete(Nv1IapPurchaseResult(Nv1IapPurchaseStatus::Cancelled));
    else
      Complete(Nv1IapPurchaseResult(Nv1IapPurchaseStatus::Failed,
                                    QxGameLocaleString::GetLocaleString("LOAD_IAP_FAILURE_TIPS")));
  }
};

Nv1IapStoreAccess Nv1IapStoreAccess::Platform() {
  Nv1IapStoreAccess store;
  // Each function fetches its manager when called, so building the access object does not itself
  // touch the store.
  store.isInitialized = [] { return QxIapManager_QxGame::Instance().IsInitialized(); };
  store.localPrice = [](const std::string& productId) {
    return QxIapManager_QxGame::Instance().GetLocalPriceByProductId(productId);
  };
  store.availableToPurchase = [](const std::string& productId) {
    auto product = QxIapManager_QxGame::Instance().GetInitSuccessProductByProductId(productId);
    // A product the store did not return counts as not for sale.
    return product && product->availableToPurchase;
  };
  store.buyProduct = [](const std::string& productIdentity, int64_t iapId, std::function<void()> completion) {
    QxIapManager::Instance().BuyProduct(productIdentity, iapId, std::move(completion), std::nullopt,
                                        IAP_BUY_SUCCESS_SHOW_TIP_STYLE::GOT_ITEM_VIEW);
  };
  return store;
}

Nv1PlatformIapService::Nv1PlatformIapService(Nv1IapStoreAccess store)
    : store_(std::make_shared<const Nv1IapStoreAccess>(std::move(store))), book_(std::make_shared<PendingBook>()) {}

Nv1PlatformIapService::~Nv1PlatformIapService() = default;

Task<bool> Nv1PlatformIapService::WaitForStoreInitializedAsync(std::function<bool()> isInitialized,
                                                               CancellationToken token) {
  // Counts the intended poll steps, not measured time. If the timeout were 1000 and the step 250,
  // there would be four waits before giving up.
  int elapsed = 0;
  while (!isInitialized()) {
    token.ThrowIfCancellationRequested();
    if (elapsed >= StoreInitTimeoutMs) break;
    // Unscaled time keeps the wait running while game time is paused or slowed. Dividing by 1000.0
    // keeps the fraction that integer division would lose.
    co_await WaitForUnscaledSeconds(StoreInitPollMs / 1000.0, token);
    elapsed += StoreInitPollMs;
  }
  // Asks once more after the loop, so running out of time gives false, not an exception.
  co_return isInitialized();
}

Task<std::vector<Nv1IapProductDetails>> Nv1PlatformIapService::LoadProductDetailsAsync(
    std::vector<std::shared_ptr<IAPInfo>> configuredProducts, CancellationToken token) {
  std::shared_ptr<const Nv1IapStoreAccess> store = store_;  // the coroutine may outlive the call
  token.ThrowIfCancellationRequested();
  QxInfoManager::RebuildFromDataTable();
  const bool storeReady = co_await WaitForStoreInitializedAsync(store->isInitialized, token);
  std::vector<Nv1IapProductDetails> products;
  for (const std::shared_ptr<IAPInfo>& row : configuredProducts) {
    token.ThrowIfCancellationRequested();
    // Besides rows that grant nothing, a row without a product identity is skipped, as the store
    // could not be asked about it.
    if (!row || (row->money <= 0 && row->cp <= 0) || row->productIdentity.empty()) continue;
    std::string price;
    bool canPurchase = false;
    // A store that is not ready does not empty the list: the rows still appear, but cannot be
    // bought.
    if (storeReady) {
      price = store->localPrice(row->productIdentity);
      canPurchase = store->availableToPurchase(row->productIdentity);
    }
    // Also covers a ready store that does not list the product.
    if (price.empty()) price = Nv1IapProductDetails::DollarPriceText(row->dollor);
    // The row's id becomes the iap id that OnPaySuccess later compares with the event.
    products.emplace_back(row, std::move(price), canPurchase, row->id);
  }
  co_return products;
}

Task<Nv1IapPurchaseResult> Nv1PlatformIapService::PurchaseAsync(const Nv1IapProductDetails* productDetails,
                                                                CancellationToken token) {
  // A token cancelled already starts nothing: no listeners, no store purchase.
  if (token.IsCancellationRequested()) return Task<Nv1IapPurchaseResult>::FromCanceled();
  if (!productDetails || !productDetails->IapInfo())
    return Task<Nv1IapPurchaseResult>::FromResult(Nv1IapPurchaseResult(
        Nv1IapPurchaseStatus::Failed, QxGameLocaleString::GetLocaleString("LOAD_IAP_FAILURE_TIPS")));

  auto pending = std::make_shared<PendingPurchase>();
  // productDetails is read only during this call and not kept, so the caller need not hold it
  // until the task ends.
  pending->iapId = productDetails->CatalogIapId();
  pending->token = token;
  pending->book = book_;
  // The book must own the purchase before this method returns, because the bus and the callbacks
  // hold it only weakly.
  book_->purchases.push_back(pending);
  Task<Nv1IapPurchaseResult> result = pending->completion.task();
  const std::weak_ptr<PendingPurchase> weak = pending;
  // The registration is a member of the purchase, so capturing a strong pointer here would make it
  // own itself.
  pending->registration = token.Register([weak] {
    if (auto p = weak.lock()) {
      p->RemoveListeners();
      p->Cancel();
    }
  });
  // Listeners go in before buyProduct, since an event raised during that call would otherwise be
  // missed.
  pending->AddListeners();
  // If the success event came first, the purchase is either gone or already complete, and this
  // callback changes nothing.
  store_->buyProduct(productDetails->IapInfo()->productIdentity, pending->iapId, [weak] {
    if (auto p = weak.lock()) {
      p->RemoveListeners();
      p->CompleteSucceeded();
    }
  });
  return result;
}

}  // namespace nv1::game
