/*
 * Converts purchase records to and from JSON objects. A payment goes both ways under the same
 * twelve keys, so a key renamed in ToJson must be renamed in FromJson too, or its value reads back
 * as the default.
 */
#include "src/data/QxPayRecord.h"

#include "src/app/QxUtility.h"

namespace nv1::game {

using Json = nlohmann::ordered_json;

Json QxPayRecord::ToJson() const {
  Json obj = Json::object();
  obj["billNo"] = billNo;
  obj["exBillNo"] = exBillNo;
  obj["productId"] = productId;
  obj["time"] = time;
  obj["strTime"] = strTime;
  obj["serverTime"] = serverTime;
  obj["payType"] = static_cast<int32_t>(payType);
  obj["playTime"] = playTime;
  obj["teamLevel"] = teamLevel;
  obj["iapId"] = iapId;
  obj["payRMB"] = payRMB;
  obj["payDollar"] = payDollar;
  return obj;
}

// Validity is not checked here: an empty object still gives a record, one for which IsValid is
// false.
QxPayRecord QxPayRecord::FromJson(const Json& obj) {
  QxPayRecord r;
  r.billNo = QxUtility::GetStringWithKey(&obj, "billNo", "");
  r.exBillNo = QxUtility::GetStringWithKey(&obj, "exBillNo", "");
  r.productId = QxUtility::GetStringWithKey(&obj, "productId", "");
  r.time = QxUtility::GetLongWithKey(&obj, "time", 0);
  r.strTime = QxUtility::GetStringWithKey(&obj, "strTime", "");
  r.serverTime = QxUtility::GetLongWithKey(&obj, "serverTime", 0);
  // The number is cast without a range check, so a value outside the listed types is kept and
  // written back unchanged.
  r.payType = static_cast<PAY_TYPE>(QxUtility::GetIntWithKey(&obj, "payType", 0));
  r.playTime = QxUtility::GetIntWithKey(&obj, "playTime", 0);
  r.teamLevel = QxUtility::GetIntWithKey(&obj, "teamLevel", 0);
  r.iapId = QxUtility::GetLongWithKey(&obj, "iapId", 0);
  r.payRMB = QxUtility::GetIntWithKey(&obj, "payRMB", 0);
  r.payDollar = QxUtility::GetIntWithKey(&obj, "payDollar", 0);
  return r;
}

Json QxBuyIapOrderInfo::ToJson() const {
  Json obj = Json::object();
  obj["iapId"] = iapId;
  obj["productId"] = productId;
  obj["time"] = time;
  return obj;
}

}  // namespace nv1::game
