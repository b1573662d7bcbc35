#pragma once
// The purchase flow's front end. At the end of start-up, once the store catalogue has been
// rebuilt, Init hands the catalogue's distinct store product ids to the store's listener.
// BuyProduct announces the purchase to the pay server (message 20101) and, once the server has
// answered for the same product and id, hands it to the store half (QxIapManager_QxGame).
// Success and failure reach the caller only as "EVENT_PAY_SUCCESS" and "EVENT_PAY_FAILED".
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HttpStatusCode.h"
#include "src/data/QxPayRecord.h"
#include "src/online/QxIapManager_QxGame.h"

namespace nv1::game {

// What travels with the announcement and comes back with its reply.
struct QxIapClickBuyBtnData {
  std::string productId;
  int64_t iapIdOrPromotionId = -1;
  std::function<void()> callback;
  std::optional<nlohmann::ordered_json> userDataJsonDic;
};

class QxIapManager {
 public:
  using Json = nlohmann::ordered_json;

  static QxIapManager& Instance();

  // The distinct product ids of the products the store sells, in catalogue order (a repeated id
  // kept once), to QxIapManager_QxGame::InitProduct; true.
  bool Init();
  // The ids Init hands over.
  static std::vector<std::string> DistinctStoreProductIds();

  // Starts a purchase: the loading indicator, then the announcement. The callback is carried
  // along and never called.
  void BuyProduct(const std::string& productId, int64_t iapIdOrPromotionId, std::function<void()> callback,
                  std::optional<Json> userDataJsonDic, IAP_BUY_SUCCESS_SHOW_TIP_STYLE showTipStyle);
  void _BuyProduct_v2(PAY_TYPE payType, const std::string& productId, int64_t iapIdOrPromotionId,
                      std::function<void()> callback);
  // The announcement's reply.
  void _BuyProduct(HttpStatusCode status, const std::string& responseText, const std::any& userData);

  // --- price lookups
  std::string GetLocalPriceByProductId(const std::string& productId, int64_t iapIdOrPromotionId,
                                       const std::string& defaultStr) const;
  double GetLocalPriceDecimalByProductId(const std::string& productId, int64_t iapIdOrPromotionId) const;
  // The cached currency symbol, else the text before a price's first digit, trimmed (cached).
  static std::string GetLocalizedPriceSymbol(const std::string* formalPriceText);
  static bool IsLocalizedPriceSymbolNotNullAndEmpty() { return !localizedPriceSymbol.empty(); }

  IAP_BUY_SUCCESS_SHOW_TIP_STYLE showTipStyle = IAP_BUY_SUCCESS_SHOW_TIP_STYLE::GOT_ITEM_VIEW;
  Json userDataJsonDic = Json::object();
  static inline std::string localizedPriceSymbol;

  static void ResetForTests();
};

}  // namespace nv1::game
