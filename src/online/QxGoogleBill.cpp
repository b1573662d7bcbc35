/*
 * Unwraps a store receipt, which nests JSON text inside JSON text, and turns the resulting bill
 * into a ledger record. FromVireoIapReceipt parses the outer receipt, its payload and the purchase
 * record in turn, giving null as soon as a required layer is unusable. ToPayRecord then joins the
 * bill's fields with the server clock, the game state and the catalogue.
 */
#include "src/online/QxGoogleBill.h"

#include <nlohmann/json.hpp>

#include "src/app/QxUtility.h"
#include "src/app/TimeHelper.h"
#include "src/data/GameData.h"
#include "src/online/QxInfoManager.h"
#include "src/startup/QxMainController.h"

namespace nv1::game {

namespace {

using Json = nlohmann::ordered_json;

// The member's text, or none when it is missing or not text.
const std::string* TextMember(const Json& object, const char* key) {
  // The pointer refers into `object`, so it is good only while that JSON value lives unchanged.
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

std::unique_ptr<QxGoogleBill> QxGoogleBill::FromVireoIapReceipt(std::string_view receipt) {
  const Json outer = Json::parse(receipt.begin(), receipt.end(), nullptr, /*allow_exceptions=*/false);
  if (!outer.is_object()) return nullptr;
  const std::string* payloadText = TextMember(outer, "Payload");
  if (!payloadText) return nullptr;
  const Json payload = Json::parse(*payloadText, nullptr, /*allow_exceptions=*/false);
  if (!payload.is_object()) return nullptr;
  const std::string* json = TextMember(payload, "json");
  const std::string* signature = TextMember(payload, "signature");
  if (!json || !signature) return nullptr;
  auto bill = std::make_unique<QxGoogleBill>();
  bill->Store = QxUtility::GetStringWithKey(&outer, "Store", "");
  bill->TransactionID = QxUtility::GetStringWithKey(&outer, "TransactionID", "");
  // The text is copied, not written out again from the parsed record: the signature belongs to
  // these exact bytes, and even different spacing would no longer match it.
  bill->purchaseData = *json;
  bill->dataSignature = *signature;
  // A record that does not parse is not refused here. Its ids stay empty, and _IsValid then turns
  // the bill down.
  const Json record = Json::parse(*json, nullptr, /*allow_exceptions=*/false);
  if (record.is_object()) {
    bill->orderId = QxUtility::GetStringWithKey(&record, "orderId", "");
    bill->packageName = QxUtility::GetStringWithKey(&record, "packageName", "");
    bill->productId = QxUtility::GetStringWithKey(&record, "productId", "");
    bill->purchaseTime = QxUtility::GetLongWithKey(&record, "purchaseTime", 0);
    bill->purchaseState = QxUtility::GetIntWithKey(&record, "purchaseState", 0);
    bill->purchaseToken = QxUtility::GetStringWithKey(&record, "purchaseToken", "");
    bill->quantity = QxUtility::GetIntWithKey(&record, "quantity", 0);
    bill->acknowledged = QxUtility::GetBoolWithKey(&record, "acknowledged", false);
  }
  if (!bill->_IsValid()) return nullptr;
  return bill;
}

QxPayRecord QxGoogleBill::ToPayRecord(int64_t iapId) const {
  QxPayRecord record;
  record.billNo = orderId;
  record.productId = productId;
  record.time = QxMainController::GetCurrentServerTime();
  record.strTime = QxMainController::IsCurrentServerTimeValid()
                       ? TimeHelper::GetStringTimeWithSecond_BeiJing(record.time)
                       : TimeHelper::GetCurrentDateStr();
  record.serverTime = record.time;
  record.payType = PAY_TYPE::PAY_TYPE_GOOGLE_STORE;
  // Without loaded game data the play time and team level keep the record's defaults.
  if (auto state = QxMainController::Instance().gameData()) {
    record.playTime = state->playTime();
    record.teamLevel = state->teamLevel();
  }
  record.iapId = iapId;
  // The id is recorded even when the catalogue does not know it; only the price is then left at
  // its default.
  if (auto info = QxInfoManager::GetIapInfoById(iapId)) record.payDollar = info->costDollar;
  return record;
}

}  // namespace nv1::game
