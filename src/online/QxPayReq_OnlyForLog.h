#pragma once
// Message 99: a log line for the pay server, sent at the start of every store purchase; its
// reply is not read.
#include <string_view>

#include "src/online/QxBaseRequest.h"

namespace nv1::game {

class QxPayReq_OnlyForLog : public QxBaseRequest {
 public:
  explicit QxPayReq_OnlyForLog(std::optional<Json> dataDic);
  // {"log": log}
  static Json CreateDataDic(std::string_view log);
};

}  // namespace nv1::game
