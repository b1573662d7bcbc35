#pragma once
// Message 20004: the bills the server wants taken back, and its reply. Nothing sends it on
// this platform.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/data/QxPayRecord.h"
#include "src/online/QxBaseRequest.h"
#include "src/online/QxBaseResponse.h"

namespace nv1::game {

class RollbackBillInfo {
 public:
  using Json = QxBaseRequest::Json;
  // Each member defaults to the field's current value.
  void InitFromJson(const Json& json);
  // A bill number and an iap id of 0 or more, a product id and a pay type.
  bool IsValid() const {
    return billNo >= 0 && !productId.empty() && iapId >= 0 && payType != PAY_TYPE::PAY_TYPE_NONE;
  }
  // {"billNo", "payType"}
  Json ToJson() const;

  int32_t billNo = -1;
  std::string productId;
  int32_t num = 0;
  float amount = 0;
  int32_t iapId = 0;
  std::string orderId;
  PAY_TYPE payType = PAY_TYPE::PAY_TYPE_NONE;
};

class QxPayReq_QueryRollback : public QxBaseRequest {
 public:
  explicit QxPayReq_QueryRollback(std::optional<Json> dataDic);
  static Json CreateDataDic() { return Json::object(); }
};

class QxPayRes_QueryRollback : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;
  bool IsValid() const override { return errCode == ERR_CODE_SUCCESS; }
  // The valid bills of "resultArray".
  void InitFromJson(const Json& dataDic) override;
  static std::unique_ptr<QxPayRes_QueryRollback> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxPayRes_QueryRollback>(json);
  }
  // {"rollbackArray": [{"billNo", "payType"}, ...]} in list order.
  Json ToDataDicForReportServer() const;

  std::vector<RollbackBillInfo> rollbackBillInfoList;
};

}  // namespace nv1::game
