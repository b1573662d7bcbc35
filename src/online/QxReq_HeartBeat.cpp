/*
 * Builds the heartbeat request and the play-time report, and reads the heartbeat's reply. A
 * missing key leaves the clock and pacing fields at their current values but resets the two
 * kick-out fields.
 */
#include "src/online/QxReq_HeartBeat.h"

#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

QxReq_HeartBeat::QxReq_HeartBeat(std::optional<Json> dataDic, bool isNeedLoadQxSO, std::string_view serverUrl)
    : QxBaseRequest(std::move(dataDic), isNeedLoadQxSO) {
  typ = HTTP_REQUEST_VESK_HEART_BEAT;
  // Copied into a string, so the caller's text need not outlive the constructor.
  url = serverUrl.empty() ? QxDefine::GetURLHeartbeat() : std::string(serverUrl);
}

void QxRes_HeartBeat::InitFromJson(const Json& dataDic) {
  // Without the key opCode stays -1, which IsValid refuses, while isOnlyTimeValid can still accept
  // the reply's clock.
  opCode = QxUtility::GetIntWithKey(&dataDic, "opCode", opCode);
  time = QxUtility::GetLongWithKey(&dataDic, "time", time);
  strTime = QxUtility::GetStringWithKey(&dataDic, "strTime", strTime);
  tip = QxUtility::GetStringWithKey(&dataDic, "tip", tip);
  qorCheckSpeedRate = QxUtility::GetFloatWithKey(&dataDic, "qorCheckSpeedRate", qorCheckSpeedRate);
  qorHeartbeatInterval = QxUtility::GetIntWithKey(&dataDic, "qorHeartbeatInterval", qorHeartbeatInterval);
  qorMaxHeartbeatFailedNum = QxUtility::GetIntWithKey(&dataDic, "qorMaxHeartbeatFailedNum", qorMaxHeartbeatFailedNum);
  // Constant fallbacks: a reply that leaves these two out means no kick-out, even if the object
  // held one before.
  qorIsKickOut = QxUtility::GetBoolWithKey(&dataDic, "qorIsKickOut", false);
  qorKickOutCount = QxUtility::GetIntWithKey(&dataDic, "qorKickOutCount", 0);
  PraseCommonData(QxUtility::GetValue(&dataDic, "commonDataDic"));
}

QxPayReq_AccGameTimeKickOut::QxPayReq_AccGameTimeKickOut(std::optional<Json> dataDic)
    : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_ACC_GAME_TIME_KICK_OUT;
  url = QxDefine::GetRewardServerUrl();
}

QxBaseRequest::Json QxPayReq_AccGameTimeKickOut::CreateDataDic(int32_t opCode, int32_t totalDiffTime,
                                                               std::string_view tipMsg) {
  Json d = Json::object();
  d["opCode"] = opCode;
  // Read from QxDefine when the body is built, so the age has to be set before this call.
  d["userAge"] = QxDefine::userAge;
  d["totalDiffTime"] = totalDiffTime;
  d["tipMsg"] = std::string(tipMsg);
  return d;
}

}  // namespace nv1::game
