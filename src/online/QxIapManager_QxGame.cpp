/*
 * Runs the store half of a purchase, from opening the store's dialog to closing the transaction.
 * InitProduct starts the store, and OnInitialized sets the controller that the product lookups and
 * purchases go through. BuyProduct checks the limits and _PurchaseProduct opens the purchase; the
 * store then calls ProcessPurchase, which has the pay server check the receipt, and the reply
 * handler credits, saves and only then finishes the product. The members for the last id, tip
 * style and user data describe the latest purchase started, which need not be the one being
 * delivered.
 */
#include "src/online/QxIapManager_QxGame.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Waits.h"
#include "src/app/QxDefine.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxMessenger.h"
#include "src/app/QxUIDefine.h"
#include "src/data/GameData.h"
#include "src/online/Nv1IapUiBridge.h"
#include "src/online/Nv1StoreSelection.h"
#include "src/online/QxGoogleBill.h"
#include "src/online/QxInfoManager.h"
#include "src/online/QxPayReq_CheckGoogleIap.h"
#include "src/online/QxPayReq_OnlyForLog.h"
#include "src/online/QxPayReq_RemoveClickBuyIapBtn.h"
#include "src/online/QxReportManager_ForIapExchangeSuccess.h"
#include "src/startup/QxMainController.h"

namespace nv1::game {

namespace {

// Held by shared_ptr because weak_from_this() needs shared ownership to give the store and the
// pending requests a usable weak reference.
std::shared_ptr<QxIapManager_QxGame>& Shared() {
  static std::shared_ptr<QxIapManager_QxGame> instance;
  return instance;
}

const std::string kPaySuccess(QxUIDefine::EVENT_PAY_SUCCESS);
const std::string kPayFailed(QxUIDefine::EVENT_PAY_FAILED);

// The return after the switch covers values outside the four enumerators.
const char* ErrCodeName(BUY_IAP_ERR_CODE code) {
  switch (code) {
    case BUY_IAP_ERR_CODE::NONE: return "NONE";
    case BUY_IAP_ERR_CODE::ONLY_BUY_ONCE_TIME: return "ONLY_BUY_ONCE_TIME";
    case BUY_IAP_ERR_CODE::MONEY_REACH_TOP: return "MONEY_REACH_TOP";
    case BUY_IAP_ERR_CODE::CP_REACH_TOP: return "CP_REACH_TOP";
  }
  return "NONE";
}

// One second of scaled time, then the store closes the purchase (when that store still serves).
Task<> ConfirmLater(std::weak_ptr<IStoreService> store, StoreProduct product) {
  // Because this is scaled time, a time scale of zero holds the confirmation back.
  co_await WaitForSeconds(1.0);
  if (auto s = store.lock()) s->ConfirmPendingPurchase(product);
}

}  // namespace

QxIapManager_QxGame& QxIapManager_QxGame::Instance() {
  if (!Shared()) Shared() = std::make_shared<QxIapManager_QxGame>();
  return *Shared();
}

void QxIapManager_QxGame::ResetForTests() { Shared().reset(); }

std::string QxIapManager_QxGame::PayErrorText() {
  return QxInfoManager::GetTextWithKey("TIP_PAY_ERROR_CONTACT_CUSTOMER_SERVICE");
}

// Callers show their own tip first; this only tells the UI bridge that the flow has ended. The
// bridge receives a pointer to a local string, valid only during the call.
void QxIapManager_QxGame::FailureNotice() {
  const std::string reason(QxUIDefine::PAY_FAILED_ALREADY_NOTIFIED);
  Nv1IapUiBridge::NotifyPurchaseFlowFailed(&reason);
}

// The code is appended directly to the error text, so "-59" on screen identifies the exit that was
// taken.
void QxIapManager_QxGame::CodedFailure(const std::string& code) {
  QxUI_Tip_v2::ShowTipMsg(PayErrorText() + code);
  FailureNotice();
}

Task<> QxIapManager_QxGame::Initialize_Async() {
  // This platform has no online-services layer to initialise for the "production" environment:
  // the task completes at once, as it does after a swallowed failure.
  co_return;
}

void QxIapManager_QxGame::InitProduct(const std::vector<std::string>& productIds) {
  // An empty list or an initialised store makes this a no-op. While initialisation is still
  // pending, a repeated call keeps the chosen store and initialises it with the new list.
  if (productIds.empty() || IsInitialized()) return;
  requestedProductIds_ = productIds;
  if (!store_) store_ = Nv1StoreSelection::FromSettings();
  Log::Info("InitProduct 开始初始化Product...");
  if (!store_) return;  // no store on this machine: it never initialises
  // The store gets a weak reference, so it does not keep this listener alive.
  store_->Initialize(productIds, weak_from_this());
}

// ---- the store's products ---------------------------------------------------------------------

std::vector<StoreProduct> QxIapManager_QxGame::GetAllVireoProduct() const {
  // Empty until OnInitialized has run, so before then the lookups below find no product and return
  // none, an empty string or 0.
  return storeController_ ? storeController_->Products() : std::vector<StoreProduct>{};
}

std::optional<StoreProduct> QxIapManager_QxGame::GetInitSuccessProductByProductId(const std::string& productId) const {
  // The loop walks a copy of the list, so moving an element out leaves the store's own products
  // untouched.
  for (StoreProduct& p : GetAllVireoProduct())
    if (p.definitionId == productId) return std::move(p);
  return std::nullopt;
}

std::string QxIapManager_QxGame::GetLocalPriceByProductId(const std::string& productId) const {
  auto product = GetInitSuccessProductByProductId(productId);
  return product ? product->localizedPriceString : std::string();
}

double QxIapManager_QxGame::GetPriceByProductId(const std::string& productId) const {
  auto product = GetInitSuccessProductByProductId(productId);
  if (!product) return 0;
  char* end = nullptr;
  const double price = std::strtod(product->localizedPrice.c_str(), &end);
  // The whole text must be a number: in the C locale "4.99" gives 4.99, while "4,99" stops at the
  // comma and gives 0. An empty text, "inf" and "nan" also give 0.
  return end && *end == '\0' && std::isfinite(price) ? price : 0;
}

std::string QxIapManager_QxGame::GetIsoCurrencyPriceByProductId(const std::string& productId) const {
  auto product = GetInitSuccessProductByProductId(productId);
  if (!product) return {};
  char text[64];
  // With the currency USD, 4.5 becomes "USD 4.50" and 1200 becomes "USD 1200", since only a ".00"
  // ending is cut. A price that cannot be parsed shows as "USD 0".
  std::snprintf(text, sizeof text, "%.2f", GetPriceByProductId(productId));
  std::string price = text;
  if (price.ends_with(".00")) price.resize(price.size() - 3);
  return product->isoCurrencyCode + " " + price;
}

std::optional<StoreProduct> QxIapManager_QxGame::_GetProductByGoogleOrderId(const std::string& orderId) const {
  // Without this test an empty id would match a receipt whose own order id is empty.
  if (orderId.empty()) return std::nullopt;
  for (StoreProduct& p : GetAllVireoProduct()) {
    if (!p.hasReceipt()) continue;
    auto bill = QxGoogleBill::FromVireoIapReceipt(p.receipt);
    if (bill && bill->orderId == orderId) return std::move(p);
  }
  return std::nullopt;
}

// ---- purchases --------------------------------------------------------------------------------

void QxIapManager_QxGame::BuyProduct(const std::string& productId, int64_t iapId, std::function<void()> /*callback*/,
                                     std::optional<Json> userDataJsonDic, IAP_BUY_SUCCESS_SHOW_TIP_STYLE showTipStyle) {
  auto state = QxMainController::Instance().gameData();
  // Without game data the limit check is passed over, but _CheckGooglePlayIapCallback still
  // refuses to credit when there is no state.
  const BUY_IAP_ERR_CODE code = state ? state->IsCanBuyIap(iapId) : BUY_IAP_ERR_CODE::NONE;
  if (code != BUY_IAP_ERR_CODE::NONE) {
    const std::string key = GameData::GetIapPurchaseLimitLocaleKey(code);
    // The "---" and the code name belong to the fallback text only; a limit with its own locale
    // key shows just that text.
    QxUI_Tip_v2::ShowTipMsg(!key.empty() ? QxGameLocaleString::GetLocaleString(key)
                                         : QxInfoManager::GetTextWithKey("TIP_PAY_NOT_ALLOW_PURCHASE") + "---" +
                                               ErrCodeName(code));
    FailureNotice();
    return;
  }
  if (!QxInfoManager::GetIapInfoById(iapId)) {
    QxUI_Tip_v2::ShowTipMsg(QxInfoManager::GetTextWithKey("TIP_PAY_CAN_NOT_FIND_IAP_INFO"));
    FailureNotice();
    return;
  }
  _PurchaseProduct(productId, iapId, std::move(userDataJsonDic), showTipStyle);
}

void QxIapManager_QxGame::_PurchaseProduct(const std::string& productId, int64_t iapId,
                                           std::optional<Json> userDataJsonDic,
                                           IAP_BUY_SUCCESS_SHOW_TIP_STYLE showTipStyle) {
  // This has to come first, because InitiatePurchase below goes through storeController_.
  if (!IsInitialized()) {
    QxUI_Tip_v2::ShowTipMsg("Service is not ready yet");
    FailureNotice();
    return;
  }
  // The previous purchase's values are cleared before the lookup, so the "-59" exit leaves the id
  // at -1, which ResolveIapId skips, and not at an older purchase's id.
  userDataJsonDic_.reset();
  lastBuyIapId_ = -1;
  showTipStyle_ = IAP_BUY_SUCCESS_SHOW_TIP_STYLE::GOT_ITEM_VIEW;
  const std::optional<StoreProduct> product = GetInitSuccessProductByProductId(productId);
  const std::string available = product ? (product->availableToPurchase ? "True" : "False") : "";
  const std::string definition = product ? product->definitionId : "";
  // Sent before the product test so that failed lookups are logged as well; an empty availability
  // then marks an unknown product.
  QxPayReq_OnlyForLog(QxPayReq_OnlyForLog::CreateDataDic("click buy iap[2]. availableToPurchase=>" + available +
                                                          ", definitionId=>" + definition +
                                                          " iapId=>" + std::to_string(iapId)))
      .Send(AsyncHttpCallback_v2([](HttpStatusCode, const std::string&) {}), QxDefine::GetHttpType());
  if (!product) {
    CodedFailure("-59");
    return;
  }
  lastBuyIapId_ = iapId;
  userDataJsonDic_ = std::move(userDataJsonDic);
  showTipStyle_ = showTipStyle;
  // The order is recorded before the store opens, because ResolveIapId may later need it to find
  // the id by product. OnPurchaseFailed removes it again.
  if (auto state = QxMainController::Instance().gameData()) state->AddBuyIapOrderInfo(iapId, productId);
  // Closed again by the receipt check's reply handler or by OnPurchaseFailed.
  QxUIManager::InstanceValue().ShowLoadingView2("");
  storeController_->InitiatePurchase(product->definitionId);
}

// Answers Pending on both paths, so the store does not close a purchase by itself; that is left to
// _FinishProduct once the pay server has replied.
StoreProcessingResult QxIapManager_QxGame::ProcessPurchase(const StoreProduct& product) {
  if (!product.hasReceipt()) {
    // A paid purchase without its receipt cannot be verified now; the store keeps it open and
    // delivers it again rather than closing it unpaid-for.
    Log::Warning("[QxIapManager_QxGame] a purchase of " + product.definitionId +
                 " arrived without a receipt; it stays open in the store");
    return StoreProcessingResult::Pending;
  }
  _RequestServer_CheckReceipt_forGoogle(product);
  return StoreProcessingResult::Pending;
}

void QxIapManager_QxGame::_RequestServer_CheckReceipt_forGoogle(const StoreProduct& product) {
  auto bill = QxGoogleBill::FromVireoIapReceipt(product.receipt);
  if (!bill) {
    Log::Warning("[QxIapManager_QxGame] the receipt of a purchase of " + product.definitionId +
                 " cannot be read; it stays open in the store");
    return;
  }
  // The id sent is that of the latest purchase started and may belong to another product, which is
  // why ResolveIapId tests it again after the reply.
  QxPayReq_CheckGoogleIap request(
      QxPayReq_CheckGoogleIap::CreateDataDic(lastBuyIapId_, bill->dataSignature, bill->purchaseData, bill->packageName));
  std::weak_ptr<QxIapManager_QxGame> weak = weak_from_this();
  request.Send(
      [weak](HttpStatusCode status, const std::string& text, const std::any& data) {
        if (auto self = weak.lock()) self->_CheckGooglePlayIapCallback(status, text, data);
      },
      product, QxDefine::GetHttpType());
}

int64_t QxIapManager_QxGame::ResolveIapId(const std::string& productId, int32_t serverRefIapId) const {
  // The id must name a product of the verified store product: an id of another pack (the
  // purchase started after this one, the server's record) would book that pack instead.
  const auto sells = [&](int64_t id) {
    // Negative ids stand for "none" and are turned down without a lookup.
    auto info = id >= 0 ? QxInfoManager::GetIapInfoById(id) : nullptr;
    return info && info->productId == productId;
  };
  // Candidates are tried in order: the latest purchase, the server's record, then the recorded
  // order. If the last id 7 sells another product and the server names 5, which sells this one,
  // the result is 5.
  if (sells(lastBuyIapId_)) return lastBuyIapId_;
  if (sells(serverRefIapId)) return serverRefIapId;
  auto state = QxMainController::Instance().gameData();
  if (state) {
    const int64_t started = state->GetFirstIapIdByProductForOrder(productId);
    if (sells(started)) return started;
  }
  auto all = QxInfoManager::GetAllIapInfoByProductId(productId);
  // As a last resort the first catalogue entry for the product is used; -1 makes the caller stop
  // with "-94".
  return all.empty() ? -1 : all.front()->iapId;
}

void QxIapManager_QxGame::_CheckGooglePlayIapCallback(HttpStatusCode status, const std::string& responseText,
                                                      const std::any& userData) {
  QxUIManager::InstanceValue().CloseLoadingView2();
  // Only the presence of the product is tested. The product used below is looked up again by the
  // order id in the reply.
  if (!std::any_cast<StoreProduct>(&userData)) return;
  // None of the coded exits in this method reaches _FinishProduct, so the purchase stays open in
  // the store.
  if (status != HttpStatusCode::OK) return CodedFailure("-90");
  const Json json = Json::parse(responseText, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return CodedFailure("-92");
  auto reply = QxPayRes_CheckGoogleIap::ParseByJsonData(&json);
  if (!reply || !reply->IsValid()) return CodedFailure("-91");
  const std::optional<StoreProduct> product = _GetProductByGoogleOrderId(reply->orderId);
  if (!product) return;  // no open purchase carries that order: nothing to do
  const auto bill = QxGoogleBill::FromVireoIapReceipt(product->receipt);
  if (!bill) return CodedFailure("-93");
  // The server has already exchanged this order, so the purchase is closed without a credit, a tip
  // or a success event.
  if (reply->IsServerAlreadyExchange()) {
    _FinishProduct(*product);
    return;
  }
  // The credit follows the store's signed receipt: a reply naming another product is refused.
  if (reply->productId != bill->productId) {
    Log::Error("[QxIapManager_QxGame] the pay server's reply names " + reply->productId + " for a receipt of " +
               bill->productId + "; the purchase stays open");
    return CodedFailure("-91");
  }
  const int64_t iapId = ResolveIapId(reply->productId, reply->GetServerRefIapIdAndMaskAsMatched(reply->productId));
  auto state = QxMainController::Instance().gameData();
  if (!state || iapId < 0) return CodedFailure("-94");
  // The receipt is kept for its report in the same save as the credit.
  const bool keptBefore = std::find(state->googlePay_purchaseDataList.begin(), state->googlePay_purchaseDataList.end(),
                                    bill->purchaseData) != state->googlePay_purchaseDataList.end();
  state->AddGooglePurchaseData(bill->purchaseData);
  const GameData::CreditResult credit =
      GameData::CreditVerifiedPurchase(state, reply->productId, iapId, reply->orderId, bill->ToPayRecord(iapId));
  if (credit == GameData::CreditResult::Refused) {
    // A receipt listed before this call comes from an earlier attempt and must survive; only one
    // added just now is taken back.
    if (!keptBefore) state->RemoveGooglePurchaseData(bill->purchaseData);
    return CodedFailure("-94");
  }
  // Any result other than Credited starts as unsaved, and the purchase stays open unless the save
  // below succeeds.
  bool saved = credit == GameData::CreditResult::Credited;
  // The order may be in the ledger although an earlier save failed. When the store delivers it
  // again, this branch skips the credit, drops the order record and retries the save; if that
  // works, the purchase can be closed.
  if (credit == GameData::CreditResult::AlreadyCredited) {
    state->RemoveBuyIapOrderInfoByIapId(iapId);
    saved = GameData::SaveGameData(state);
  }
  if (showTipStyle_ == IAP_BUY_SUCCESS_SHOW_TIP_STYLE::GOT_ITEM_VIEW)
    QxUI_Tip_v2::ShowTipMsg(QxGameLocaleString::GetLocaleString("STR_IAP_SUCCESS"));
  // Sent before the save result is tested, so listeners can hear of a success that is not yet on
  // disk, and can hear of the same order again when it is redelivered.
  QxMessenger::Broadcast<int64_t>(kPaySuccess, iapId);
  if (!saved) {
    // Confirmed only once the credit is on disk: the store delivers it again at the next start,
    // and the ledger in memory stops a second credit in this run.
    Log::Error("[QxIapManager_QxGame] the credit of order " + reply->orderId +
               " could not be saved; the store purchase stays open");
    return;
  }
  _FinishProduct(*product);
  QxReportManager_ForIapExchangeSuccess::Instance()->GoogleBill_ReportExchangeSuccess(bill->purchaseData, false);
}

void QxIapManager_QxGame::_FinishProduct(const StoreProduct& product) {
  // The lambda hands the store and product to ConfirmLater by value, so the coroutine has its own
  // copies and does not depend on the captures. The weak reference keeps the wait from extending
  // the store's life.
  std::weak_ptr<IStoreService> store = storeController_ ? storeController_ : store_;
  QxMainController::Instance().StartCoroutine([store, product]() { return ConfirmLater(store, product); });
}

// ---- the store's listener ---------------------------------------------------------------------

void QxIapManager_QxGame::OnPurchaseFailed(const StoreProduct* product, StorePurchaseFailureReason reason) {
  QxUIManager::InstanceValue().CloseLoadingView2();
  // The store's failure carries no id of ours, so the order record removed is that of the latest
  // purchase started.
  if (auto state = QxMainController::Instance().gameData()) state->RemoveBuyIapOrderInfoByIapId(lastBuyIapId_);
  QxPayReq_RemoveClickBuyIapBtn(QxPayReq_RemoveClickBuyIapBtn::CreateDataDic(product ? product->definitionId : "",
                                                                            lastBuyIapId_, PAY_TYPE::PAY_TYPE_GOOGLE_STORE))
      .Send(AsyncHttpCallback_v2([](HttpStatusCode, const std::string&) {}), QxDefine::GetHttpType());
  // This event carries the reason's name as a string, while the success event carries the id as an
  // int64_t; listeners must subscribe with the matching type.
  QxMessenger::Broadcast<std::string>(kPayFailed, StorePurchaseFailureReasonName(reason));
}

void QxIapManager_QxGame::OnInitialized() {
  // Set before the restore starts, because handling a restored purchase looks its product up
  // through storeController_.
  storeController_ = store_;
  extensionProvider_ = store_;
  extensionProvider_->RestoreTransactions([](bool) {});
  Log::Info("OnInitialized 初始化Product成功");
}

void QxIapManager_QxGame::OnInitializeFailed(StoreInitializationFailureReason reason, const std::string& message) {
  // Failure is only logged, with 11 or 22 showing whether the store supplied a message. The
  // controller is not set here, so product lookups stay empty.
  if (message.empty()) {
    Log::Error(std::string("OnInitializeFailed Reason 11 :") + StoreInitializationFailureReasonName(reason));
    Log::Error("OnInitializeFailed 初始化Product失败 11");
  } else {
    Log::Error(std::string("OnInitializeFailed Reason22 :") + StoreInitializationFailureReasonName(reason) +
               " reason: " + message);
    Log::Error("OnInitializeFailed 初始化Product失败 22");
  }
}

}  // namespace nv1::game
