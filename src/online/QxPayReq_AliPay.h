#pragma once
// The AliPay messages 20005 to 20007 and their replies. Nothing sends them on this platform.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "src/online/QxBaseRequest.h"
#include "src/online/QxBaseResponse.h"

namespace nv1::game {

// The payload of a bill to create, shared by both payment channels: {"payType", "iapId",
// "productId", "productDesc", "num": 1} (one bill is one item).
QxBaseRequest::Json CreateBillDataDic(int32_t payType, int64_t iapId, std::string_view productId,
                                      std::string_view productDesc);

class QxPayReq_AliPayCreateBill : public QxBaseRequest {
 public:
  explicit QxPayReq_AliPayCreateBill(std::optional<Json> dataDic);
  // {"payType": 3, "iapId", "productId", "productDesc", "num": 1}; the count given is not used.
  static Json CreateDataDic(int64_t iapId, std::string_view productId, std::string_view productDesc, int32_t num);
};

class QxPayReq_AliPaySyncCheckSign : public QxBaseRequest {
 public:
  explicit QxPayReq_AliPaySyncCheckSign(std::optional<Json> dataDic);
  static Json CreateDataDic(std::string_view resultStatus, std::string_view result, std::string_view memo);
};

class QxPayReq_AliPayQueryPayResult : public QxBaseRequest {
 public:
  explicit QxPayReq_AliPayQueryPayResult(std::optional<Json> dataDic);
  static Json CreateDataDic(int32_t billNo);
};

class QxPayRes_AliPayCreateBill : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;
  bool IsValid() const override {
    return errCode == ERR_CODE_SUCCESS && billNo >= 0 && !orderInfo.empty() && !sign.empty();
  }
  void InitFromJson(const Json& dataDic) override;
  static std::unique_ptr<QxPayRes_AliPayCreateBill> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxPayRes_AliPayCreateBill>(json);
  }

  int32_t billNo = -1;
  std::string orderInfo;
  std::string sign;
};

// The reply to a signature check and to a result query: the paid bill.
class QxPayRes_AliPayPaidBill : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;
  bool IsValid() const override {
    return errCode == ERR_CODE_SUCCESS && !productId.empty() && num > 0 && billNo > 0 && realPaymentAmount >= 0 &&
           iapId > 0;
  }
  void InitFromJson(const Json& dataDic) override;

  int32_t billNo = -1;
  std::string orderId;
  std::string productId;
  int32_t iapId = -1;
  int32_t num = 0;
  float realPaymentAmount = 0;
};

class QxPayRes_AliPaySyncCheckSign : public QxPayRes_AliPayPaidBill {
 public:
  using QxPayRes_AliPayPaidBill::QxPayRes_AliPayPaidBill;
  static std::unique_ptr<QxPayRes_AliPaySyncCheckSign> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxPayRes_AliPaySyncCheckSign>(json);
  }
};

class QxPayRes_AliPayQueryPayResult : public QxPayRes_AliPayPaidBill {
 public:
  using QxPayRes_AliPayPaidBill::QxPayRes_AliPayPaidBill;
  static std::unique_ptr<QxPayRes_AliPayQueryPayResult> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxPayRes_AliPayQueryPayResult>(json);
  }
};

}  // namespace nv1::game
