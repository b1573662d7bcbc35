/*
 * Takes a purchase from the player's click, through the pay server's answer, to the store half.
 * BuyProduct keeps the tip style and user data in the shared instance, while the product, id and
 * callback travel with the request and are compared with the reply in _BuyProduct. Since the
 * instance holds one style and one set of user data, a second BuyProduct before the first reply
 * replaces them for both. Price lookups go straight to QxIapManager_QxGame.
 */
#include "src/online/QxIapManager.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "src/app/QxDefine.h"
#include "src/online/Nv1IapUiBridge.h"
#include "src/online/QxInfoManager.h"
#include "src/online/QxPayReq_ClickBuyIapBtn.h"

namespace nv1::game {

namespace {
// Gives access to the holder without creating the manager, which lets a late reply test whether
// one exists.
std::unique_ptr<QxIapManager>& Shared() {
  static std::unique_ptr<QxIapManager> instance;
  return instance;
}
}  // namespace

QxIapManager& QxIapManager::Instance() {
  if (!Shared()) Shared() = std::make_unique<QxIapManager>();
  return *Shared();
}

std::vector<std::string> QxIapManager::DistinctStoreProductIds() {
  std::vector<std::string> ids;
  for (const auto& info : QxInfoManager::GetAllNeedInitGooglePlayOrAppStoreIapInfo())
    if (std::find(ids.begin(), ids.end(), info->productId) == ids.end()) ids.push_back(info->productId);
  return ids;
}

bool QxIapManager::Init() {
  QxIapManager_QxGame::Instance().InitProduct(DistinctStoreProductIds());
  return true;
}

void QxIapManager::ResetForTests() {
  Shared().reset();
  // The symbol is static, so it outlives the instance and has to be cleared separately.
  localizedPriceSymbol.clear();
}

void QxIapManager::BuyProduct(const std::string& productId, int64_t iapIdOrPromotionId, std::function<void()> callback,
                              std::optional<Json> userData, IAP_BUY_SUCCESS_SHOW_TIP_STYLE tipStyle) {
  showTipStyle = tipStyle;
  // Absent and JSON null user data both become an empty object, so the announcement and the store
  // half receive a real value in every case.
  userDataJsonDic = userData && !userData->is_null() ? std::move(*userData) : Json::object();
  _BuyProduct_v2(PAY_TYPE::PAY_TYPE_GOOGLE_STORE, productId, iapIdOrPromotionId, std::move(callback));
}

void QxIapManager::_BuyProduct_v2(PAY_TYPE payType, const std::string& productId, int64_t iapIdOrPromotionId,
                                  std::function<void()> callback) {
  QxUIManager::InstanceValue().ShowLoadingView2("");
  // The user data slot stays empty because the reply handler reads userDataJsonDic from the
  // manager.
  QxIapClickBuyBtnData click{productId, iapIdOrPromotionId, std::move(callback), std::nullopt};
  QxPayReq_ClickBuyIapBtn request(
      QxPayReq_ClickBuyIapBtn::CreateDataDic(productId, iapIdOrPromotionId, payType, userDataJsonDic));
  // A reply that arrives after the instance has been reset is dropped; going through Instance()
  // would create a new manager for it.
  request.Send(
      [](HttpStatusCode status, const std::string& text, const std::any& data) {
        if (Shared()) Shared()->_BuyProduct(status, text, data);
      },
      std::make_shared<QxIapClickBuyBtnData>(std::move(click)), QxDefine::GetHttpType());
}

void QxIapManager::_BuyProduct(HttpStatusCode status, const std::string& responseText, const std::any& userData) {
  // Closed before the checks, so that every early return below leaves the indicator down.
  QxUIManager::InstanceValue().CloseLoadingView2();
  // The pointer form of any_cast yields null on a type mismatch where the reference form throws.
  // The type must stay exactly the shared pointer that _BuyProduct_v2 sends.
  const auto* held = std::any_cast<std::shared_ptr<QxIapClickBuyBtnData>>(&userData);
  if (!held || !*held) return QxIapManager_QxGame::CodedFailure("-6");
  const QxIapClickBuyBtnData& click = **held;
  if (status != HttpStatusCode::OK) {
    QxUI_Tip_v2::ShowTipMsg(QxIapManager_QxGame::PayErrorText() + "-Code:[" + HttpStatusCodeName(status));
    QxIapManager_QxGame::FailureNotice();
    return;
  }
  const Json json = Json::parse(responseText, nullptr, /*allow_exceptions=*/false);
  auto reply = json.is_discarded() ? nullptr : QxPayRes_ClickBuyIapBtn::ParseByJsonData(&json);
  if (!reply || !reply->IsValid()) return QxIapManager_QxGame::CodedFailure("-4");
  // Both the product and the id must match the click before the store is opened.
  if (reply->productId != click.productId || reply->iapIdOrPromotionId != click.iapIdOrPromotionId)
    return QxIapManager_QxGame::CodedFailure("-5");
  QxIapManager_QxGame::Instance().BuyProduct(click.productId, reply->iapIdOrPromotionId, click.callback,
                                             userDataJsonDic, showTipStyle);
}

std::string QxIapManager::GetLocalPriceByProductId(const std::string& productId, int64_t /*iapIdOrPromotionId*/,
                                                   const std::string& /*defaultStr*/) const {
  // The default text is not used: an unknown product gives an empty string.
  return QxIapManager_QxGame::Instance().GetLocalPriceByProductId(productId);
}

double QxIapManager::GetLocalPriceDecimalByProductId(const std::string& productId, int64_t /*iapIdOrPromotionId*/) const {
  return QxIapManager_QxGame::Instance().GetPriceByProductId(productId);
}

std::string QxIapManager::GetLocalizedPriceSymbol(const std::string* formalPriceText) {
  // Once a symbol is cached, the price text is no longer looked at. The "$$$" placeholder is never
  // cached.
  if (!localizedPriceSymbol.empty()) return localizedPriceSymbol;
  if (!formalPriceText) return "$$$";
  const std::string& text = *formalPriceText;
  // For "US$ 4.99" the text before the 4 is "US$ ", trimmed to "US$". A price that starts with a
  // digit, or has none, gives an empty symbol, and the next call then parses again. The unsigned
  // char parameter matters because isdigit is undefined for negative values, which bytes of a sign
  // such as the euro can be.
  const auto digit = std::find_if(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  std::string symbol = digit == text.end() ? std::string() : std::string(text.begin(), digit);
  const auto notSpace = [](unsigned char c) { return std::isspace(c) == 0; };
  symbol.erase(symbol.begin(), std::find_if(symbol.begin(), symbol.end(), notSpace));
  symbol.erase(std::find_if(symbol.rbegin(), symbol.rend(), notSpace).base(), symbol.end());
  localizedPriceSymbol = symbol;
  return symbol;
}

}  // namespace nv1::game
