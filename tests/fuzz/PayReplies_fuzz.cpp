// The pay-server replies the game reads, and the messages the local pay server answers, on
// arbitrary JSON. The reply classes never raise and keep their validity rules (a valid receipt
// check has an order; a verified one a product, an iap id and a count); the server answers
// every request with an integer code and an object payload and never raises.
#include <cstddef>
#include <cstdint>
#include <string>

#include "apps/nv1-payserver/PayServerMessages.h"
#include "src/online/QxPayReq_CheckGoogleIap.h"
#include "src/online/QxPayReq_CheckIosIap.h"
#include "src/online/QxPayReq_ClickBuyIapBtn.h"
#include "src/online/QxPayReq_ExchangeIapSuccess.h"
#include "src/online/QxPayReq_QueryPayRecord.h"
#include "src/online/QxPayReq_QueryRollback.h"
#include "src/online/QxReq_HeartBeat.h"

using namespace nv1::game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const QxBaseResponse::Json json = QxBaseResponse::Json::parse(text, nullptr, false);
  if (json.is_discarded()) return 0;

  if (auto check = QxPayRes_CheckGoogleIap::ParseByJsonData(&json)) {
    if (check->IsValid() && check->orderId.empty()) __builtin_trap();
    if (check->IsValid() && check->errCode == 0 && (check->productId.empty() || check->iapId < 0 || check->num <= 0))
      __builtin_trap();
    const int32_t first = check->GetServerRefIapIdAndMaskAsMatched(check->productId);
    if (first != -1 && check->GetServerRefIapId(check->productId) == &check->serverClickIapInfoList.front() &&
        check->serverClickIapInfoList.front().isMatched)
      __builtin_trap();
  }
  if (auto announce = QxPayRes_ClickBuyIapBtn::ParseByJsonData(&json))
    if (announce->IsValid() && (announce->productId.empty() || announce->iapIdOrPromotionId < 0)) __builtin_trap();
  if (auto apple = QxPayRes_CheckIosIap::ParseByJsonData(&json))
    for (const auto& entry : apple->appleInAppInfoList)
      if (!entry || !entry->_IsValid()) __builtin_trap();
  if (auto rollback = QxPayRes_QueryRollback::ParseByJsonData(&json))
    for (const RollbackBillInfo& bill : rollback->rollbackBillInfoList)
      if (!bill.IsValid()) __builtin_trap();
  for (const QxPayRecordInfo& record : QxPayReq_QueryPayRecord::ParseByJsonData(&json))
    if (!record.IsValid()) __builtin_trap();
  (void)QxPayRes_ExchangeIapSuccess::ParseByJsonData(&json);
  (void)QxRes_HeartBeat::ParseByJsonData(&json);

  static const nv1::payserver::PayServerMessages server(
      {"receipt-key", "com.copperkettle.lanternside", {{"lanternside.money.1", 201}}});
  nv1::payserver::PayServerState state;
  if (json.is_object()) {
    const auto reply = server.Handle(json, state, 1700000000);
    if (!reply["errCode"].is_number_integer() || !reply["dataDic"].is_object()) __builtin_trap();
  }
  return 0;
}
