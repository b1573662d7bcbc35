/*
 * Builds the payloads of three AliPay requests and reads their replies. A caller makes a payload
 * with the static CreateDataDic and hands it to the constructor, which adds the message type and
 * the pay server's URL. On the way back InitFromJson fills the reply's fields, using fallbacks for
 * missing keys, and IsValid then judges them.
 */
#include "src/online/QxPayReq_AliPay.h"

#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

QxPayReq_AliPayCreateBill::QxPayReq_AliPayCreateBill(std::optional<Json> dataDic) : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_ALI_PAY_CREATE_BILL;
  url = QxDefine::GetURLPay();
}

QxBaseRequest::Json CreateBillDataDic(int32_t payType, int64_t iapId, std::string_view productId,
                                      std::string_view productDesc) {
  QxBaseRequest::Json d = QxBaseRequest::Json::object();
  d["payType"] = payType;
  d["iapId"] = iapId;
  // Copied into a string, so the payload does not depend on the caller's text staying alive.
  d["productId"] = std::string(productId);
  d["productDesc"] = std::string(productDesc);
  d["num"] = 1;
  return d;
}

QxBaseRequest::Json QxPayReq_AliPayCreateBill::CreateDataDic(int64_t iapId, std::string_view productId,
                                                             std::string_view productDesc, int32_t /*num*/) {
  return CreateBillDataDic(3, iapId, productId, productDesc);
}

QxPayReq_AliPaySyncCheckSign::QxPayReq_AliPaySyncCheckSign(std::optional<Json> dataDic)
    : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_ALI_PAY_SYNC_CHECK_SIGN;
  url = QxDefine::GetURLPay();
}

// The three texts go in unchanged; nothing here interprets the status.
QxBaseRequest::Json QxPayReq_AliPaySyncCheckSign::CreateDataDic(std::string_view resultStatus, std::string_view result,
                                                                std::string_view memo) {
  Json d = Json::object();
  d["resultStatus"] = std::string(resultStatus);
  d["result"] = std::string(result);
  d["memo"] = std::string(memo);
  return d;
}

QxPayReq_AliPayQueryPayResult::QxPayReq_AliPayQueryPayResult(std::optional<Json> dataDic)
    : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_ALI_PAY_QUERY_PAY_RESULT;
  url = QxDefine::GetURLPay();
}

QxBaseRequest::Json QxPayReq_AliPayQueryPayResult::CreateDataDic(int32_t billNo) {
  Json d = Json::object();
  d["billNo"] = billNo;
  return d;
}

void QxPayRes_AliPayCreateBill::InitFromJson(const Json& dataDic) {
  // The fallback is the field's present value, -1 in a new reply, because IsValid accepts a bill
  // number of 0 here.
  billNo = QxUtility::GetIntWithKey(&dataDic, "billNo", billNo);
  orderInfo = QxUtility::GetStringWithKey(&dataDic, "orderInfo", "");
  sign = QxUtility::GetStringWithKey(&dataDic, "sign", "");
}

void QxPayRes_AliPayPaidBill::InitFromJson(const Json& dataDic) {
  // Here 0 can be the fallback, since the paid bill's IsValid wants billNo, iapId and num above 0.
  billNo = QxUtility::GetIntWithKey(&dataDic, "billNo", 0);
  // IsValid does not look at the order id, so a valid reply may have an empty one.
  orderId = QxUtility::GetStringWithKey(&dataDic, "orderId", "");
  productId = QxUtility::GetStringWithKey(&dataDic, "productId", "");
  iapId = QxUtility::GetIntWithKey(&dataDic, "iapId", 0);
  num = QxUtility::GetIntWithKey(&dataDic, "num", 0);
  // A missing amount reads as 0 and still passes IsValid, which refuses only negative amounts.
  realPaymentAmount = QxUtility::GetFloatWithKey(&dataDic, "realPaymentAmount", 0);
}

}  // namespace nv1::game
