#pragma once
// The local sign-in record: the outcome of a platform sign-in, and the login values it sets.
#include <cstdint>
#include <string>

namespace nv1::game {

// The outcome of a platform sign-in. Every text is the empty text rather than missing.
class QxLoginCallbackResult {
 public:
  static QxLoginCallbackResult Success(std::string uid, int32_t loginType) {
    QxLoginCallbackResult result;
    result.uid_ = std::move(uid);
    result.loginType_ = loginType;
    return result;
  }
  static QxLoginCallbackResult Failure(int32_t loginType, std::string errMsg = "") {
    QxLoginCallbackResult result;
    result.loginType_ = loginType;
    result.errMsg_ = std::move(errMsg);
    return result;
  }

  const std::string& Uid() const { return uid_; }
  int32_t LoginType() const { return loginType_; }
  const std::string& ErrMsg() const { return errMsg_; }
  const std::string& NickName() const { return nickName_; }
  const std::string& GameId() const { return gameId_; }
  const std::string& TeamId() const { return teamId_; }
  void SetNickName(std::string value) { nickName_ = std::move(value); }
  void SetGameId(std::string value) { gameId_ = std::move(value); }
  void SetTeamId(std::string value) { teamId_ = std::move(value); }

  bool IsSuccess() const { return errMsg_.empty(); }

 private:
  std::string uid_;
  int32_t loginType_ = 0;
  std::string errMsg_;
  std::string nickName_;
  std::string gameId_;
  std::string teamId_;
};

}  // namespace nv1::game
