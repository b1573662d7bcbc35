#include "engine/core/StoredSettings.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

bool QxUtility::IsPlatformUserIdValid(std::string_view uid) {
  return !uid.empty() && uid != QxLoginDefineStandIn::INVALID_USER_ID;
}

void QxUtility::PlayerLogin(int32_t loginType) {
  if (loginType != QxLoginDefineStandIn::LOGIN_TYPE_INT_QX) return;
  const QxLoginCallbackResult result = QxLoginCallbackResult::Success("qx_uid_1", QxLoginDefineStandIn::LOGIN_TYPE_INT_QX);
  LoginCallback_Login(&result);
}

void QxUtility::LoginCallback_Login(const QxLoginCallbackResult* result) {
  if (!result || !IsPlatformUserIdValid(result->Uid())) return;
  StoredSettings::SetInt("LAST_LOGIN_TYPE_KEY", result->LoginType());
  StoredSettings::SetString("LOGIN_UID_KEY", result->Uid());
  QxLoginDefineStandIn::loginUid = result->Uid();
  QxLoginDefineStandIn::loginType = result->LoginType();
  QxLoginDefineStandIn::loginName = result->NickName();
  QxLoginDefineStandIn::gameId = result->GameId();
  QxLoginDefineStandIn::teamId = result->TeamId();
}

}  // namespace nv1::game
