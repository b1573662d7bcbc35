#pragma once
// Message 20002: reports a credited purchase until the server confirms it, and its reply. The
// report queue keeps its bookkeeping on the request itself.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/data/QxPayRecord.h"
#include "src/online/QxBaseRequest.h"
#include "src/online/QxBaseResponse.h"

namespace nv1::game {

enum class IAP_REPORT_STATUS : int32_t { NONE = 0, REPORTING = 1, REPORT_SUCCESS = 2, REPORT_FAIL = 3 };

class QxPayReq_ExchangeIapSuccess : public QxBaseRequest {
 public:
  explicit QxPayReq_ExchangeIapSuccess(std::optional<Json> dataDic);

  static Json CreateDataDic_Google(std::string_view purchaseData);
  static Json CreateDataDic_IOS(const std::vector<std::string>& transactionIdList);
  static Json CreateDataDic_Samsung(std::string_view orderId);
  static Json CreateDataDic_WeChatPay(int32_t billNo);
  static Json CreateDataDic_AliPay(int32_t billNo);

  bool IsReportStatus(IAP_REPORT_STATUS status) const { return reportStatus == status; }
  bool IsReachMaxCount(int32_t REPORT_MAX_COUNT) const { return reportCount >= REPORT_MAX_COUNT; }
  void UpdateReportStatus(IAP_REPORT_STATUS status) { reportStatus = status; }
  void AddReportCount() { ++reportCount; }

  // Never sent.
  int64_t reportTaskId = 0;
  IAP_REPORT_STATUS reportStatus = IAP_REPORT_STATUS::NONE;
  float reportTime = 0;  // real seconds since start-up of the last attempt
  int32_t reportCount = 0;
  std::any userObjData;  // the purchase data text, or the list of transaction ids
  PAY_TYPE qorPayType = PAY_TYPE::PAY_TYPE_NONE;
};

class QxPayRes_ExchangeIapSuccess : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;
  bool IsValid() const override { return errCode == ERR_CODE_SUCCESS; }
  // Reads no payload.
  static std::unique_ptr<QxPayRes_ExchangeIapSuccess> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxPayRes_ExchangeIapSuccess>(json, {});
  }
};

}  // namespace nv1::game
