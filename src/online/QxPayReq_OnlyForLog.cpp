/*
 * Wraps one log text in a payload and sets up the request that carries it to the pay server's URL.
 */
#include "src/online/QxPayReq_OnlyForLog.h"

#include "src/app/QxDefine.h"

namespace nv1::game {

QxPayReq_OnlyForLog::QxPayReq_OnlyForLog(std::optional<Json> dataDic) : QxBaseRequest(std::move(dataDic)) {
  typ = HTTP_REQUEST_ONLY_FOR_LOG;
  url = QxDefine::GetURLPay();
}

QxBaseRequest::Json QxPayReq_OnlyForLog::CreateDataDic(std::string_view log) {
  Json d = Json::object();
  d["log"] = std::string(log);
  return d;
}

}  // namespace nv1::game
