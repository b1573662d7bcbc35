#include "src/online/QxSNSGameCenter.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace nv1::game {

void QxSNSGameCenter::Login() {
  if (!IsGameCenterApiAvailable()) return;
  isShutdown_ = false;
  if (platform_->IsLocalUserAuthenticated()) {
    isLogin_ = true;
    ProcessNextTask();
    return;
  }
  if (isAuthenticating_) return;
  isAuthenticating_ = true;
  const int32_t version = sessionVersion_;
  try {
    platform_->Authenticate([version](bool success, std::string message) {
      HandleAuthenticationCompleted(version, success, message);
    });
  } catch (const std::exception& e) {
    isAuthenticating_ = false;
    isLogin_ = false;
    Log::Error(std::string("[QxSNSGameCenter] 启动平台认证失败：") + e.what());
  }
}

void QxSNSGameCenter::HandleAuthenticationCompleted(int32_t version, bool success, const std::string& message) {
  if (version != sessionVersion_) return;
  isAuthenticating_ = false;
  if (isShutdown_) return;
  isLogin_ = success && platform_ && platform_->IsLocalUserAuthenticated();
  if (!isLogin_) {
    Log::Warning("[QxSNSGameCenter] 平台玩家认证失败：" + message);
    return;
  }
  Log::Info("[QxSNSGameCenter] 平台玩家认证成功：" + GetCurrentPlayerID());
  ProcessNextTask();
}

void QxSNSGameCenter::Shutdown() {
  isShutdown_ = true;
  ++sessionVersion_;
  taskQueue_.clear();
  isAuthenticating_ = false;
  isLogin_ = false;
  isProcessingTask_ = false;
}

bool QxSNSGameCenter::IsLogin() { return isLogin_ && platform_ && platform_->IsLocalUserAuthenticated(); }

std::string QxSNSGameCenter::GetCurrentPlayerID() { return IsLogin() ? platform_->LocalUserId() : std::string(); }

void QxSNSGameCenter::SubmitScore(int64_t score, const std::string& leaderboardId) {
  if (score <= 0 || leaderboardId.empty()) return;
  taskQueue_.push_back(QxSNSLeaderboardInfo{GetCurrentPlayerID(), leaderboardId, score});
  EnsureLoginAndProcessTasks();
}

void QxSNSGameCenter::SubmitAchievement(const std::string& achievementId, double percentComplete) {
  // Also refuses NaN: only a positive share of progress is a report.
  if (!(percentComplete > 0) || achievementId.empty()) return;
  taskQueue_.push_back(QxSNSAchievementInfo{GetCurrentPlayerID(), achievementId, std::min(percentComplete, 100.0)});
  EnsureLoginAndProcessTasks();
}

void QxSNSGameCenter::EnsureLoginAndProcessTasks() {
  if (IsLogin()) {
    ProcessNextTask();
  } else {
    Login();
  }
}

void QxSNSGameCenter::ResetForTests() {
  platform_.reset();
  taskQueue_.clear();
  isAuthenticating_ = false;
  isLogin_ = false;
  isProcessingTask_ = false;
  isShutdown_ = true;
  sessionVersion_ = 0;
}

}  // namespace nv1::game
