/*
 * Builds the receipt check request, reads its reply, and manages the server's purchase
 * announcements that come with it. InitFromJson fills the reply and has ReadServerRefIapIdArray
 * append the announcements; lookups then scan that list, and taking one marks it so that it is not
 * handed out again. The free functions work on a plain vector, so the App Store reply uses them
 * too.
 */
#include "src/online/QxPayReq_CheckGoogleIap.h"

#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

QxPayReq_CheckGoogleIap::QxPayReq_CheckGoogleIap(std::optional<Json> dataDic) : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_CHECK_GOOGLE_IAP;
  url = QxDefine::GetURLPay();
}

QxBaseRequest::Json QxPayReq_CheckGoogleIap::CreateDataDic(int64_t iapId, std::string_view dataSignature,
                                                           std::string_view purchaseData,
                                                           std::string_view packetName) {
  Json d = Json::object();
  d["platform"] = 2;
  d["iapId"] = iapId;
  d["dataSignature"] = std::string(dataSignature);
  d["purchaseData"] = std::string(purchaseData);
  d["packetName"] = std::string(packetName);
  return d;
}

// Appends without clearing or merging: [{"a": 7}, {"a": 9, "b": 4}] adds a-7, a-9 and b-4. A
// missing or non-array value adds nothing.
void ReadServerRefIapIdArray(const QxBaseRequest::Json& dataDic, std::vector<ServerClickIapInfo>& into) {
  const QxBaseRequest::Json* array = QxUtility::GetValue(&dataDic, "serverRefIapIdArray");
  if (!array || !array->is_array()) return;
  for (const auto& element : *array) {
    if (!element.is_object()) continue;
    for (const auto& [productId, value] : element.items())
      into.emplace_back(productId, QxUtility::GetIntWithKey(&element, productId, -1));
  }
}

bool QxPayRes_CheckGoogleIap::IsValid() const {
  if (errCode == ERR_CODE_SUCCESS) return !orderId.empty() && !productId.empty() && iapId >= 0 && num > 0;
  // The other fields may still hold their fallbacks in this case, so check IsServerAlreadyExchange
  // before using them.
  if (errCode == ERR_CODE_ALREADY_EXCHANGED) return !orderId.empty();
  return false;
}

void QxPayRes_CheckGoogleIap::InitFromJson(const Json& dataDic) {
  // IsValid ignores billNo, so a valid reply can still carry -1.
  billNo = QxUtility::GetIntWithKey(&dataDic, "billNo", billNo);
  orderId = QxUtility::GetStringWithKey(&dataDic, "orderId", "");
  productId = QxUtility::GetStringWithKey(&dataDic, "productId", "");
  iapId = QxUtility::GetIntWithKey(&dataDic, "iapId", iapId);
  num = QxUtility::GetIntWithKey(&dataDic, "num", num);
  ReadServerRefIapIdArray(dataDic, serverClickIapInfoList);
}

// The pointer leads into the vector and is lost once the vector grows or is destroyed.
ServerClickIapInfo* FindServerRefIapId(std::vector<ServerClickIapInfo>& records, std::string_view productId) {
  for (ServerClickIapInfo& info : records)
    if (!info.isMatched && info.productId == productId) return &info;
  return nullptr;
}

// With a-7 and a-9 in the list, three calls for "a" return 7, 9 and -1. A record whose own id is
// -1 also returns -1, but is marked all the same.
int32_t TakeServerRefIapId(std::vector<ServerClickIapInfo>& records, std::string_view productId) {
  ServerClickIapInfo* info = FindServerRefIapId(records, productId);
  if (!info) return -1;
  info->MarkAsMatched();
  return info->refIapId;
}

ServerClickIapInfo* QxPayRes_CheckGoogleIap::GetServerRefIapId(std::string_view productId) {
  return FindServerRefIapId(serverClickIapInfoList, productId);
}

int32_t QxPayRes_CheckGoogleIap::GetServerRefIapIdAndMaskAsMatched(std::string_view productId) {
  return TakeServerRefIapId(serverClickIapInfoList, productId);
}

}  // namespace nv1::game
