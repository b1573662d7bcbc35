#pragma once
// Message 20000: an App Store receipt to verify, its reply, and one entry of the receipt's
// in-app list. Nothing sends it on this platform.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/data/QxPayRecord.h"
#include "src/online/QxBaseRequest.h"
#include "src/online/QxBaseResponse.h"
#include "src/online/QxPayReq_CheckGoogleIap.h"

namespace nv1::game {

class QxAppleInAppInfo {
 public:
  using Json = QxBaseRequest::Json;

  // None for no node or an entry without a product id.
  static std::unique_ptr<QxAppleInAppInfo> FromInAppDicJsonData(const Json* node);
  bool _IsValid() const { return !product_id.empty(); }
  // A pay record of the App Store purchase, dated by the server's time when one is known.
  QxPayRecord ToPayRecord(int64_t iapId) const;

  int32_t quantity = 1;
  std::string product_id;
  std::string transaction_id;
  std::string original_transaction_id;
  std::string purchase_date;
  std::string purchase_date_ms;
  std::string purchase_date_pst;
  std::string original_purchase_date;
  std::string original_purchase_date_ms;
  std::string original_purchase_date_pst;
  bool is_trial_period = false;
  std::string in_app_ownership_type;
};

class QxPayReq_CheckIosIap : public QxBaseRequest {
 public:
  explicit QxPayReq_CheckIosIap(std::optional<Json> dataDic);
  // {"receipt", "isSandBox", "iapId"}
  static Json CreateDataDic(std::string_view receipt, bool isSandBox, int64_t iapId);
};

class QxPayRes_CheckIosIap : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;

  // errCode 0 and at least one in-app entry.
  bool IsValid() const override { return errCode == ERR_CODE_SUCCESS && !appleInAppInfoList.empty(); }
  // Reads only when both "receiptDic" and "alreadyExchangeArray" are present.
  void InitFromJson(const Json& dataDic) override;
  static std::unique_ptr<QxPayRes_CheckIosIap> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxPayRes_CheckIosIap>(json);
  }
  ServerClickIapInfo* GetServerRefIapId(std::string_view productId);
  int32_t GetServerRefIapIdAndMaskAsMatched(std::string_view productId);

  std::vector<std::unique_ptr<QxAppleInAppInfo>> appleInAppInfoList;
  std::vector<std::string> alreadyExchangeList;
  std::vector<ServerClickIapInfo> serverClickIapInfoList;
};

}  // namespace nv1::game
