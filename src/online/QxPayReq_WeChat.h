/*
 * Declares a two-step payment exchange: one request creates a bill, the other asks about it by the
 * values the first reply returned. Each reply type has a static ParseByJsonData that passes its
 * own type to the base's shared parser, and an InitFromJson that reads its fields.
 */
#pragma once
// The WeChat Pay messages 20008 and 20009 and their replies. Nothing sends them on this platform.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "src/online/QxBaseRequest.h"
#include "src/online/QxBaseResponse.h"

namespace nv1::game {

class QxPayReq_WeChatCreateBill : public QxBaseRequest {
 public:
  explicit QxPayReq_WeChatCreateBill(std::optional<Json> dataDic);
  // {"payType": 4, "iapId", "productId", "productDesc", "num": 1}; the count given is not used.
  static Json CreateDataDic(int64_t iapId, std::string_view productId, std::string_view productDesc, int32_t num);
};

class QxPayReq_WeChatQueryBill : public QxBaseRequest {
 public:
  explicit QxPayReq_WeChatQueryBill(std::optional<Json> dataDic);
  // {"billNo", "prepayId"}, which the create reply holds under the same names.
  static Json CreateDataDic(int32_t billNo, std::string_view prepayId);
};

class QxPayRes_WeChatCreateBill : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;
  // Judges the error code alone, so a valid reply can still hold defaults such as billNo -1 or an
  // empty prepayId.
  bool IsValid() const override { return errCode == ERR_CODE_SUCCESS; }
  void InitFromJson(const Json& dataDic) override;
  static std::unique_ptr<QxPayRes_WeChatCreateBill> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxPayRes_WeChatCreateBill>(json);
  }

  int32_t billNo = -1;
  std::string appId;
  std::string partnerId;
  std::string prepayId;
  std::string packageValue;
  std::string nonceStr;
  std::string timeStamp;
  std::string sign;
};

class QxPayRes_WeChatQueryBill : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;
  // As in the create reply, the fields are not looked at: a num and an amount of 0 pass.
  bool IsValid() const override { return errCode == ERR_CODE_SUCCESS; }
  void InitFromJson(const Json& dataDic) override;
  static std::unique_ptr<QxPayRes_WeChatQueryBill> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxPayRes_WeChatQueryBill>(json);
  }

  int32_t billNo = -1;
  std::string productId;
  int32_t num = 0;
  float amount = 0;
  int64_t iapId = 0;
  std::string orderId;
};

}  // namespace nv1::game
