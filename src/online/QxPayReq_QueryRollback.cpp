/*
 * Builds the query for bills to be taken back, checks the bills in its reply and writes the kept
 * ones out again as the body of a report to the server. A reply element passes through
 * RollbackBillInfo::InitFromJson and IsValid before it joins rollbackBillInfoList, and
 * ToDataDicForReportServer later reads that list.
 */
#include "src/online/QxPayReq_QueryRollback.h"

#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

void RollbackBillInfo::InitFromJson(const Json& json) {
  billNo = QxUtility::GetIntWithKey(&json, "billNo", billNo);
  productId = QxUtility::GetStringWithKey(&json, "productId", productId);
  num = QxUtility::GetIntWithKey(&json, "num", num);
  amount = QxUtility::GetFloatWithKey(&json, "amount", amount);
  iapId = QxUtility::GetIntWithKey(&json, "iapId", iapId);
  orderId = QxUtility::GetStringWithKey(&json, "orderId", orderId);
  payType = static_cast<PAY_TYPE>(QxUtility::GetIntWithKey(&json, "payType", static_cast<int32_t>(payType)));
}

RollbackBillInfo::Json RollbackBillInfo::ToJson() const {
  Json j = Json::object();
  j["billNo"] = billNo;
  j["payType"] = static_cast<int32_t>(payType);
  return j;
}

QxPayReq_QueryRollback::QxPayReq_QueryRollback(std::optional<Json> dataDic) : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_QUERY_NEED_ROLLBACK;
  url = QxDefine::GetURLPay();
}

void QxPayRes_QueryRollback::InitFromJson(const Json& dataDic) {
  const Json* array = QxUtility::GetValue(&dataDic, "resultArray");
  if (!array || !array->is_array()) return;
  for (const Json& element : *array) {
    // A fresh record per element, so that a key absent from one bill falls back to the defaults
    // and not to the bill before it: without "billNo" the number stays -1 and IsValid drops the
    // bill.
    RollbackBillInfo info;
    info.InitFromJson(element);
    if (info.IsValid()) rollbackBillInfoList.push_back(std::move(info));
  }
}

QxBaseRequest::Json QxPayRes_QueryRollback::ToDataDicForReportServer() const {
  Json d = Json::object();
  d["rollbackArray"] = Json::array();
  for (const RollbackBillInfo& info : rollbackBillInfoList) d["rollbackArray"].push_back(info.ToJson());
  return d;
}

}  // namespace nv1::game
