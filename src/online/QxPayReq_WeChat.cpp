/*
 * Sets up the two WeChat Pay requests, both addressed to the pay server, and reads their replies.
 * The create reply carries a billNo and a prepayId, the same two values that the query's
 * CreateDataDic takes, so creating the bill comes first.
 */
#include "src/online/QxPayReq_WeChat.h"

#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"
#include "src/online/QxPayReq_AliPay.h"

namespace nv1::game {

QxPayReq_WeChatCreateBill::QxPayReq_WeChatCreateBill(std::optional<Json> dataDic) : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_WECHAT_PAY_CREATE_BILL;
  url = QxDefine::GetURLPay();
}

QxBaseRequest::Json QxPayReq_WeChatCreateBill::CreateDataDic(int64_t iapId, std::string_view productId,
                                                             std::string_view productDesc, int32_t /*num*/) {
  // CreateBillDataDic takes no count, which is why the last parameter is left unnamed; the 4
  // becomes the body's payType.
  return CreateBillDataDic(4, iapId, productId, productDesc);
}

QxPayReq_WeChatQueryBill::QxPayReq_WeChatQueryBill(std::optional<Json> dataDic) : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_WECHAT_PAY_QUERY;
  url = QxDefine::GetURLPay();
}

QxBaseRequest::Json QxPayReq_WeChatQueryBill::CreateDataDic(int32_t billNo, std::string_view prepayId) {
  Json d = Json::object();
  d["billNo"] = billNo;
  d["prepayId"] = std::string(prepayId);
  return d;
}

void QxPayRes_WeChatCreateBill::InitFromJson(const Json& dataDic) {
  // The fallbacks are constants, not the members' current values, so a key missing from the reply
  // resets its field even if the object was filled before.
  billNo = QxUtility::GetIntWithKey(&dataDic, "billNo", -1);
  appId = QxUtility::GetStringWithKey(&dataDic, "appId", "");
  partnerId = QxUtility::GetStringWithKey(&dataDic, "partnerId", "");
  prepayId = QxUtility::GetStringWithKey(&dataDic, "prepayId", "");
  packageValue = QxUtility::GetStringWithKey(&dataDic, "packageValue", "");
  nonceStr = QxUtility::GetStringWithKey(&dataDic, "nonceStr", "");
  timeStamp = QxUtility::GetStringWithKey(&dataDic, "timeStamp", "");
  sign = QxUtility::GetStringWithKey(&dataDic, "sign", "");
}

void QxPayRes_WeChatQueryBill::InitFromJson(const Json& dataDic) {
  billNo = QxUtility::GetIntWithKey(&dataDic, "billNo", -1);
  productId = QxUtility::GetStringWithKey(&dataDic, "productId", "");
  num = QxUtility::GetIntWithKey(&dataDic, "num", 0);
  amount = QxUtility::GetFloatWithKey(&dataDic, "amount", 0);
  // Read as a long to fill the 64-bit member; billNo and num are 32-bit.
  iapId = QxUtility::GetLongWithKey(&dataDic, "iapId", 0);
  orderId = QxUtility::GetStringWithKey(&dataDic, "orderId", "");
}

}  // namespace nv1::game
