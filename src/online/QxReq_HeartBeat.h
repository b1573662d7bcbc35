#pragma once
// The heartbeat (message 1006), whose reply carries the server's clock and pacing settings, the
// play-time report (13107) and the common-data reply. Nothing starts the heartbeat in this game.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "src/online/QxBaseRequest.h"
#include "src/online/QxBaseResponse.h"

namespace nv1::game {

class QxReq_HeartBeat : public QxBaseRequest {
 public:
  // `serverUrl` when not empty, else QxDefine::GetURLHeartbeat().
  QxReq_HeartBeat(std::optional<Json> dataDic, bool isNeedLoadQxSO, std::string_view serverUrl);
  static Json CreateDataDic() { return Json::object(); }
};

class QxRes_HeartBeat : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;

  // errCode 0, an opCode of 0 or more, a time and its text.
  bool IsValid() const override { return isOnlyTimeValid() && opCode >= 0; }
  // The same without the opCode.
  bool isOnlyTimeValid() const { return errCode == ERR_CODE_SUCCESS && time > 0 && !strTime.empty(); }
  void InitFromJson(const Json& dataDic) override;
  void PraseCommonData(const Json* /*commonDataDic*/) {}
  static std::unique_ptr<QxRes_HeartBeat> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxRes_HeartBeat>(json);
  }

  int32_t opCode = -1;
  int64_t time = 0;  // server time, Unix seconds
  std::string strTime;
  std::string tip;
  float qorCheckSpeedRate = 0;
  int32_t qorHeartbeatInterval = 60;
  int32_t qorMaxHeartbeatFailedNum = 5;
  bool qorIsKickOut = false;
  int32_t qorKickOutCount = 0;
};

class QxPayReq_AccGameTimeKickOut : public QxBaseRequest {
 public:
  // To QxDefine::GetRewardServerUrl().
  explicit QxPayReq_AccGameTimeKickOut(std::optional<Json> dataDic);
  // {"opCode", "userAge" (QxDefine::userAge), "totalDiffTime", "tipMsg"}
  static Json CreateDataDic(int32_t opCode, int32_t totalDiffTime, std::string_view tipMsg);
};

// A reply with no fields of its own.
class QxRewardRes_GetCommonData : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;
  void InitFromJson(const Json& /*dataDic*/) override {}
  static void InitInfoFromJson(const Json* /*json*/) {}
  static std::unique_ptr<QxRewardRes_GetCommonData> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxRewardRes_GetCommonData>(json);
  }
};

}  // namespace nv1::game
