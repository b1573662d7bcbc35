/*
 * Builds the App Store receipt check and turns its reply into purchase entries, a list of already
 * exchanged transaction ids and the server's purchase announcements. InitFromJson makes one
 * QxAppleInAppInfo for each usable receipt entry, and ToPayRecord later converts such an entry
 * into a pay record. Announcement lookups go through the same helpers as the Google reply.
 */
#include "src/online/QxPayReq_CheckIosIap.h"

#include <algorithm>

#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"
#include "src/app/TimeHelper.h"
#include "src/data/GameData.h"
#include "src/online/QxInfoManager.h"

namespace nv1::game {

std::unique_ptr<QxAppleInAppInfo> QxAppleInAppInfo::FromInAppDicJsonData(const Json* node) {
  if (!node || node->is_null()) return nullptr;
  auto info = std::make_unique<QxAppleInAppInfo>();
  // An entry without a quantity counts as one item.
  info->quantity = QxUtility::GetIntWithKey(node, "quantity", 1);
  info->product_id = QxUtility::GetStringWithKey(node, "product_id", "");
  info->transaction_id = QxUtility::GetStringWithKey(node, "transaction_id", "");
  info->original_transaction_id = QxUtility::GetStringWithKey(node, "original_transaction_id", "");
  info->purchase_date = QxUtility::GetStringWithKey(node, "purchase_date", "");
  // The dates stay as text, the millisecond form included; no number is parsed here.
  info->purchase_date_ms = QxUtility::GetStringWithKey(node, "purchase_date_ms", "");
  info->purchase_date_pst = QxUtility::GetStringWithKey(node, "purchase_date_pst", "");
  info->original_purchase_date = QxUtility::GetStringWithKey(node, "original_purchase_date", "");
  info->original_purchase_date_ms = QxUtility::GetStringWithKey(node, "original_purchase_date_ms", "");
  info->original_purchase_date_pst = QxUtility::GetStringWithKey(node, "original_purchase_date_pst", "");
  info->is_trial_period = QxUtility::GetBoolWithKey(node, "is_trial_period", false);
  info->in_app_ownership_type = QxUtility::GetStringWithKey(node, "in_app_ownership_type", "");
  if (info->product_id.empty()) return nullptr;
  return info;
}

// The transaction id serves as the bill number. The record is dated when it is made, not by the
// entry's purchase_date.
QxPayRecord QxAppleInAppInfo::ToPayRecord(int64_t iapId) const {
  QxPayRecord record;
  record.billNo = transaction_id;
  record.productId = product_id;
  // A server time of 0 means none is known. Number and text are set from the same branch, so both
  // follow the server or both follow the local clock.
  if (QxDefine::currentServerTime > 0) {
    record.time = QxDefine::currentServerTime;
    record.strTime = TimeHelper::GetStringTimeWithSecond_BeiJing(record.time);
  } else {
    record.time = TimeHelper::Get1970TimeStamp();
    record.strTime = TimeHelper::GetCurrentDateStr();
  }
  record.payType = PAY_TYPE::PAY_TYPE_APPLE_STORE;
  // The shared pointer keeps the game data alive during both reads; without game data the two
  // fields keep their defaults.
  if (std::shared_ptr<GameData> state = GameData::Current()) {
    record.playTime = state->playTime();
    record.teamLevel = state->teamLevel();
  }
  record.iapId = iapId;
  // An iap id without an entry leaves payDollar at its default.
  if (auto info = QxInfoManager::GetIapInfoById(iapId)) record.payDollar = info->costDollar;
  return record;
}

QxPayReq_CheckIosIap::QxPayReq_CheckIosIap(std::optional<Json> dataDic) : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_CHECK_IOS_IAP;
  url = QxDefine::GetURLPay();
}

QxBaseRequest::Json QxPayReq_CheckIosIap::CreateDataDic(std::string_view receipt, bool isSandBox, int64_t iapId) {
  Json d = Json::object();
  d["receipt"] = std::string(receipt);
  d["isSandBox"] = isSandBox;
  d["iapId"] = iapId;
  return d;
}

void QxPayRes_CheckIosIap::InitFromJson(const Json& dataDic) {
  const Json* receipt = QxUtility::GetValue(&dataDic, "receiptDic");
  const Json* already = QxUtility::GetValue(&dataDic, "alreadyExchangeArray");
  // Leaving here keeps the lists as they were, so a new reply has no in-app entries and IsValid
  // fails.
  if (!receipt || !already) return;
  // Only this list is emptied; the other two are appended to, so a reply should be read once.
  alreadyExchangeList.clear();
  if (already->is_array())
    for (const Json& id : *already) {
      // An id may come as text or as a number. dump() would put quotes around text, so text is
      // taken directly: ["123", 123, "45"] ends up as 123 and 45.
      std::string text = id.is_string() ? id.get<std::string>() : id.dump();
      if (std::find(alreadyExchangeList.begin(), alreadyExchangeList.end(), text) == alreadyExchangeList.end())
        alreadyExchangeList.push_back(std::move(text));
    }
  // Entries without a product id are dropped. If none remains, IsValid refuses the reply even with
  // errCode 0.
  if (const Json* inApp = QxUtility::GetValue(receipt, "in_app"); inApp && inApp->is_array())
    for (const Json& entry : *inApp)
      if (auto info = QxAppleInAppInfo::FromInAppDicJsonData(&entry)) appleInAppInfoList.push_back(std::move(info));
  ReadServerRefIapIdArray(dataDic, serverClickIapInfoList);
}

ServerClickIapInfo* QxPayRes_CheckIosIap::GetServerRefIapId(std::string_view productId) {
  return FindServerRefIapId(serverClickIapInfoList, productId);
}

// Marks the record it returns, so a second purchase of the same product gets the next
// announcement.
int32_t QxPayRes_CheckIosIap::GetServerRefIapIdAndMaskAsMatched(std::string_view productId) {
  return TakeServerRefIapId(serverClickIapInfoList, productId);
}

}  // namespace nv1::game
