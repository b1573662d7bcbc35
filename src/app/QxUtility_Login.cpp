/*
 * Signs a player in for one login type by handing a local result to the callback, which stores the
 * login type and uid in the settings and then copies all login values into the shared QxDefine
 * fields.
 */
#include "engine/core/StoredSettings.h"
#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

bool QxUtility::IsPlatformUserIdValid(std::string_view uid) {
  return !uid.empty() && uid != QxDefine::INVALID_USER_ID;
}

void QxUtility::PlayerLogin(int32_t loginType) {
  if (loginType != QxDefine::LOGIN_TYPE_INT_QX) return;
  const QxLoginCallbackResult result = QxLoginCallbackResult::Success("qx_uid_1", QxDefine::LOGIN_TYPE_INT_QX);
  LoginCallback_Login(&result);
}

void QxUtility::LoginCallback_Login(const QxLoginCallbackResult* result) {
  // A Failure result stops here too, since its uid is empty; settings and QxDefine then keep their
  // earlier values.
  if (!result || !IsPlatformUserIdValid(result->Uid())) return;
  StoredSettings::SetInt(QxDefine::LAST_LOGIN_TYPE_KEY, result->LoginType());
  StoredSettings::SetString(QxDefine::LOGIN_UID_KEY, result->Uid());
  QxDefine::loginUid = result->Uid();
  QxDefine::loginType = result->LoginType();
  QxDefine::loginName = result->NickName();
  QxDefine::gameId = result->GameId();
  QxDefine::teamId = result->TeamId();
}

}  // namespace nv1::game
