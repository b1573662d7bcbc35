/*
 * Asks the pay server for purchase records and turns the reply's "resultArray" into a list.
 * ParseByJsonData reads each element through InitFromJson and keeps those that pass IsValid, in
 * the order they arrived.
 */
#include "src/online/QxPayReq_QueryPayRecord.h"

#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

void QxPayRecordInfo::InitFromJson(const Json& json) {
  billNo = QxUtility::GetIntWithKey(&json, "billNo", -1);
  orderId = QxUtility::GetStringWithKey(&json, "orderId", "");
  productId = QxUtility::GetStringWithKey(&json, "productId", "");
  iapId = QxUtility::GetIntWithKey(&json, "iapId", -1);
  num = QxUtility::GetIntWithKey(&json, "num", 0);
}

QxPayReq_QueryPayRecord::QxPayReq_QueryPayRecord(std::optional<Json> dataDic) : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_QUERY_PAY_PRODUCT;
  url = QxDefine::GetURLPay();
}

// Null json, a missing array and an array with no usable element all give an empty list, so the
// caller cannot tell them apart.
std::vector<QxPayRecordInfo> QxPayReq_QueryPayRecord::ParseByJsonData(const Json* json) {
  std::vector<QxPayRecordInfo> records;
  const Json* array = json ? QxUtility::GetValue(json, "resultArray") : nullptr;
  if (!array || !array->is_array()) return records;
  for (const Json& element : *array) {
    // The try sits inside the loop, so an element that throws costs only itself and the later ones
    // are still read.
    try {
      QxPayRecordInfo info;
      info.InitFromJson(element);
      if (info.IsValid()) records.push_back(std::move(info));
    } catch (const std::exception&) {
      // An element that cannot be read is skipped.
    }
  }
  return records;
}

}  // namespace nv1::game
