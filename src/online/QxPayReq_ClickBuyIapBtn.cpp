/*
 * Builds the announcement of a purchase and reads the server's answer. CreateDataDic makes the
 * payload for the constructor; InitFromJson reads the reply, whose fallbacks make IsValid fail
 * when the id or the product id is missing.
 */
#include "src/online/QxPayReq_ClickBuyIapBtn.h"

#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

QxPayReq_ClickBuyIapBtn::QxPayReq_ClickBuyIapBtn(std::optional<Json> dataDic) : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_CLICK_BUY_IAP_BTN;
  url = QxDefine::GetURLPay();
}

QxBaseRequest::Json QxPayReq_ClickBuyIapBtn::CreateDataDic(std::string_view productId, int64_t iapIdOrPromotionId,
                                                           PAY_TYPE payType, const Json& userDataJsonDic) {
  Json d = Json::object();
  d["productId"] = std::string(productId);
  d["iapIdOrPromotionId"] = iapIdOrPromotionId;
  // The enum travels as its number, so changing PAY_TYPE values changes the message.
  d["payType"] = static_cast<int32_t>(payType);
  d["userDataJsonDic"] = userDataJsonDic;
  return d;
}

bool QxPayRes_ClickBuyIapBtn::IsValid() const {
  return errCode == ERR_CODE_SUCCESS && iapIdOrPromotionId >= 0 && !productId.empty();
}

void QxPayRes_ClickBuyIapBtn::InitFromJson(const Json& dataDic) {
  iapIdOrPromotionId = QxUtility::GetLongWithKey(&dataDic, "iapIdOrPromotionId", -1);
  // IsValid does not check the time: 0 in a valid reply means none was given.
  serverTime = QxUtility::GetLongWithKey(&dataDic, "serverTime", 0);
  productId = QxUtility::GetStringWithKey(&dataDic, "productId", "");
}

}  // namespace nv1::game
