#pragma once
// Base of every pay-server reply: the error code and message every reply carries, read from
// the decoded JSON {"errCode", "errMsg", "dataDic"}. A response class adds its payload fields
// (InitFromJson), its validity rule (IsValid) and a static ParseByJsonData built on
// ParseByJsonDataAs.
//
// Codes this layer gives itself: -10001 when the reply has no "errCode" member, -1 when it
// cannot be read as a 32-bit integer. Messages: "Unknown Error[C0]!" for no reply object,
// "Unknown Error[C1]!" for no "errMsg" member, "Unknown Error[C2]!" for an empty or null one.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/QxUIDefine.h"

namespace nv1::game {

class QxBaseResponse {
 public:
  using Json = nlohmann::ordered_json;

  static constexpr int ERR_CODE_SUCCESS = 0;
  static constexpr int ERR_CODE_MISSING = -10001;
  static constexpr int ERR_CODE_UNREADABLE = -1;

  QxBaseResponse(int errCode, std::string errMsg) : errCode(errCode), errMsg(std::move(errMsg)) {}
  virtual ~QxBaseResponse() = default;

  virtual bool IsValid() const { return false; }
  // Reads the payload object; the base reads nothing.
  virtual void InitFromJson(const Json& /*dataDic*/) {}

  // `json` is the parsed reply, null for none (a JSON null counts as none).
  static int ParseErrCode(const Json* json);
  static std::string ParseErrMsg(const Json* json);

  // ParseByJsonData of a response class T: none without a reply object; otherwise T built from
  // the code and message, with its payload read when the code is one of `payloadCodes` and
  // the reply has a "dataDic" member.
  template <class T>
  static std::unique_ptr<T> ParseByJsonDataAs(const Json* json, std::initializer_list<int> payloadCodes = {ERR_CODE_SUCCESS}) {
    if (IsNone(json)) return nullptr;
    auto response = std::make_unique<T>(ParseErrCode(json), ParseErrMsg(json));
    bool readPayload = false;
    for (int code : payloadCodes) readPayload = readPayload || code == response->errCode;
    if (readPayload && json->is_object()) {
      auto payload = json->find(QxUIDefine::KEY_DATA_DIC);
      if (payload != json->end()) response->InitFromJson(*payload);
    }
    return response;
  }

  int32_t errCode = -1;
  std::string errMsg;

 private:
  static bool IsNone(const Json* json) { return json == nullptr || json->is_null(); }
};

}  // namespace nv1::game
