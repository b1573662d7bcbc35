/*
 * Reads the error code and message out of a parsed reply. Each function rules out an absent reply,
 * then a missing member, before reading the value, so each case keeps its own fallback.
 */
#include "src/online/QxBaseResponse.h"

#include "src/app/QxUtility.h"

namespace nv1::game {

int QxBaseResponse::ParseErrCode(const Json* json) {
  if (IsNone(json) || !QxUtility::IsContainKey(json, QxUIDefine::KEY_ERROR_CODE)) return ERR_CODE_MISSING;
  return QxUtility::GetIntWithKey(json, QxUIDefine::KEY_ERROR_CODE, ERR_CODE_UNREADABLE);
}

std::string QxBaseResponse::ParseErrMsg(const Json* json) {
  if (IsNone(json)) return "Unknown Error[C0]!";
  if (!QxUtility::IsContainKey(json, QxUIDefine::KEY_ERROR_MSG)) return "Unknown Error[C1]!";
  return QxUtility::GetStringWithKey(json, QxUIDefine::KEY_ERROR_MSG, "Unknown Error[C2]!");
}

}  // namespace nv1::game
