/*
 * Sets the type and address of the withdrawal message and builds its body from a product, an id
 * and a pay type.
 */
#include "src/online/QxPayReq_RemoveClickBuyIapBtn.h"

#include "src/app/QxDefine.h"

namespace nv1::game {

QxPayReq_RemoveClickBuyIapBtn::QxPayReq_RemoveClickBuyIapBtn(std::optional<Json> dataDic)
    : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_REMOVE_CLICK_BUY_IAP_BTN;
  url = QxDefine::GetURLPay();
}

QxBaseRequest::Json QxPayReq_RemoveClickBuyIapBtn::CreateDataDic(std::string_view productId,
                                                                 int64_t iapIdOrPromotionId, PAY_TYPE payType) {
  Json d = Json::object();
  d["productId"] = std::string(productId);
  d["iapIdOrPromotionId"] = iapIdOrPromotionId;
  // Sent as the enum's number, so renumbering PAY_TYPE would change the message.
  d["payType"] = static_cast<int32_t>(payType);
  return d;
}

}  // namespace nv1::game
