#pragma once
// Message 20003: the server's pay records of this player, and the records it answers with.
// Nothing sends it on this platform.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/online/QxBaseRequest.h"
#include "src/online/QxBaseResponse.h"

namespace nv1::game {

// A record read from a server reply.
class INetworkInfo {
 public:
  using Json = QxBaseRequest::Json;
  virtual ~INetworkInfo() = default;
  virtual bool IsValid() const = 0;
  virtual void ShowLog() const = 0;
  virtual void InitFromJson(const Json& json) = 0;
};

class QxPayRecordInfo : public INetworkInfo {
 public:
  // An order id, a product id and a count above 0.
  bool IsValid() const override { return !orderId.empty() && !productId.empty() && num > 0; }
  void ShowLog() const override {}
  void InitReference() {}
  void InitFromJson(const Json& json) override;

  int32_t billNo = -1;
  std::string orderId;
  std::string productId;
  int32_t iapId = -1;
  int32_t num = 0;
};

class QxPayReq_QueryPayRecord : public QxBaseRequest {
 public:
  explicit QxPayReq_QueryPayRecord(std::optional<Json> dataDic);
  static Json CreateDataDic() { return Json::object(); }
  // The valid records of the node's "resultArray"; an element that cannot be read is skipped,
  // and a node without the array gives none.
  static std::vector<QxPayRecordInfo> ParseByJsonData(const Json* json);
};

class QxPayRes_QueryPayRecord : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;
  bool IsValid() const override { return errCode == ERR_CODE_SUCCESS; }
  void InitFromJson(const Json& dataDic) override { payRecordList = QxPayReq_QueryPayRecord::ParseByJsonData(&dataDic); }
  static std::unique_ptr<QxPayRes_QueryPayRecord> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxPayRes_QueryPayRecord>(json);
  }

  std::vector<QxPayRecordInfo> payRecordList;
};

}  // namespace nv1::game
