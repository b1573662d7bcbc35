#pragma once
// Message 20001: a store receipt for the pay server to verify, and its reply with the bill and
// the server's records of announced purchases (each handed out once).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/online/QxBaseRequest.h"
#include "src/online/QxBaseResponse.h"

namespace nv1::game {

// One purchase announcement the server holds: a product id and the server's iap id for it.
class ServerClickIapInfo {
 public:
  ServerClickIapInfo(std::string productId, int32_t refIapId) : productId(std::move(productId)), refIapId(refIapId) {}
  void MarkAsMatched() { isMatched = true; }

  std::string productId;
  int32_t refIapId = -1;
  bool isMatched = false;
};

class QxPayReq_CheckGoogleIap : public QxBaseRequest {
 public:
  explicit QxPayReq_CheckGoogleIap(std::optional<Json> dataDic);
  // {"platform": 2, "iapId", "dataSignature", "purchaseData", "packetName"}
  static Json CreateDataDic(int64_t iapId, std::string_view dataSignature, std::string_view purchaseData,
                            std::string_view packetName);
};

class QxPayRes_CheckGoogleIap : public QxBaseResponse {
 public:
  static constexpr int ERR_CODE_ALREADY_EXCHANGED = -3;

  using QxBaseResponse::QxBaseResponse;

  // errCode 0: an order id, a product id, an iap id of 0 or more and a count above 0; errCode
  // -3: an order id; any other code: never.
  bool IsValid() const override;
  void InitFromJson(const Json& dataDic) override;
  // Reads the payload for errCode 0 and for -3.
  static std::unique_ptr<QxPayRes_CheckGoogleIap> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxPayRes_CheckGoogleIap>(json, {ERR_CODE_SUCCESS, ERR_CODE_ALREADY_EXCHANGED});
  }

  // The server has credited this order before.
  bool IsServerAlreadyExchange() const { return errCode == ERR_CODE_ALREADY_EXCHANGED; }
  // The first record in list order not yet matched with that product id, or null.
  ServerClickIapInfo* GetServerRefIapId(std::string_view productId);
  // That record's iap id, the record then matched; -1 when there is none.
  int32_t GetServerRefIapIdAndMaskAsMatched(std::string_view productId);

  int32_t billNo = -1;
  std::string orderId;
  std::string productId;
  int32_t iapId = -1;
  int32_t num = 0;
  std::vector<ServerClickIapInfo> serverClickIapInfoList;
};

// Reads "serverRefIapIdArray" (an array of objects mapping a product id to the server's iap id)
// into records, in element order and member order; an unreadable id is -1.
void ReadServerRefIapIdArray(const QxBaseRequest::Json& dataDic, std::vector<ServerClickIapInfo>& into);
// The first record not yet matched with that product id, or null; and its iap id, the record
// then matched (-1 when there is none).
ServerClickIapInfo* FindServerRefIapId(std::vector<ServerClickIapInfo>& records, std::string_view productId);
int32_t TakeServerRefIapId(std::vector<ServerClickIapInfo>& records, std::string_view productId);

}  // namespace nv1::game
