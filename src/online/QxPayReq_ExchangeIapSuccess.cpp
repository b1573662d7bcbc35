/*
 * Builds one payload per payment channel for reporting a credited purchase. Each starts from Of,
 * which writes payType, and then adds the value that identifies the purchase in that channel. The
 * result goes to the constructor, which sets the message type and URL and leaves the report
 * bookkeeping at its defaults.
 */
#include "src/online/QxPayReq_ExchangeIapSuccess.h"

#include "src/app/QxDefine.h"

namespace nv1::game {

namespace {

QxBaseRequest::Json Of(PAY_TYPE payType) {
  QxBaseRequest::Json d = QxBaseRequest::Json::object();
  d["payType"] = static_cast<int32_t>(payType);
  return d;
}

}  // namespace

QxPayReq_ExchangeIapSuccess::QxPayReq_ExchangeIapSuccess(std::optional<Json> dataDic)
    : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_EXCHANGE_IAP_SUCCESS;
  url = QxDefine::GetURLPay();
}

QxBaseRequest::Json QxPayReq_ExchangeIapSuccess::CreateDataDic_Google(std::string_view purchaseData) {
  Json d = Of(PAY_TYPE::PAY_TYPE_GOOGLE_STORE);
  d["purchaseData"] = std::string(purchaseData);
  return d;
}

QxBaseRequest::Json QxPayReq_ExchangeIapSuccess::CreateDataDic_IOS(const std::vector<std::string>& transactionIdList) {
  Json d = Of(PAY_TYPE::PAY_TYPE_APPLE_STORE);
  // Created before the loop, so an empty list is sent as [] and the key is still present.
  d["transactionArray"] = Json::array();
  for (const std::string& id : transactionIdList) d["transactionArray"].push_back(id);
  return d;
}

QxBaseRequest::Json QxPayReq_ExchangeIapSuccess::CreateDataDic_Samsung(std::string_view orderId) {
  Json d = Of(PAY_TYPE::PAY_TYPE_SAMSUNG);
  d["orderId"] = std::string(orderId);
  return d;
}

// Has the same shape as the AliPay payload; only payType tells the two apart.
QxBaseRequest::Json QxPayReq_ExchangeIapSuccess::CreateDataDic_WeChatPay(int32_t billNo) {
  Json d = Of(PAY_TYPE::PAY_TYPE_WE_CHAT);
  d["billNo"] = billNo;
  return d;
}

QxBaseRequest::Json QxPayReq_ExchangeIapSuccess::CreateDataDic_AliPay(int32_t billNo) {
  Json d = Of(PAY_TYPE::PAY_TYPE_ALIPAY);
  d["billNo"] = billNo;
  return d;
}

}  // namespace nv1::game
