/*
 * Signs the player in to the platform's game service and sends it queued scores and achievement
 * progress, one report at a time. A submission joins taskQueue_; EnsureLoginAndProcessTasks then
 * runs ProcessNextTask or starts Login, whose successful completion runs it. A task is recorded
 * through QxSNSInfoManager before it is reported, and its completion deletes that record on
 * success and starts the next task. The state is static and has no lock, so calls must stay on the
 * main thread, where the callbacks arrive.
 */
#include "src/online/QxSNSGameCenter.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "engine/core/Log.h"
#include "src/online/QxSNSInfoManager.h"

namespace nv1::game {

namespace {

// Progress as the log shows it: the shortest text that reads back as the same number.
std::string FormatProgress(double percent) {
  // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308, so
  // 32 are enough. to_chars writes no terminator, hence the string built from a range; 50.0
  // becomes "50".
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, percent);
  return std::string(text, result.ptr);
}

}  // namespace

void QxSNSGameCenter::Login() {
  if (!IsGameCenterApiAvailable()) return;
  // Reopens the service, which begins shut down and is shut again by Shutdown; ProcessNextTask
  // does nothing while the flag is set.
  isShutdown_ = false;
  if (platform_->IsLocalUserAuthenticated()) {
    isLogin_ = true;
    ProcessNextTask();
    return;
  }
  // The sign-in already under way will also process whatever has been queued since it began.
  if (isAuthenticating_) return;
  isAuthenticating_ = true;
  // Captured by value: if Shutdown raises the session from 0 to 1 meanwhile, a completion tagged 0
  // no longer matches and is dropped.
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
  // A reported success is not enough; the platform must also show the local user as authenticated.
  isLogin_ = success && platform_ && platform_->IsLocalUserAuthenticated();
  // The queue is kept on failure, and the next submission or Login tries again.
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
  // Drops the tasks in memory; records already handed to QxSNSInfoManager are not touched here.
  taskQueue_.clear();
  isAuthenticating_ = false;
  isLogin_ = false;
  isProcessingTask_ = false;
}

// Asks the platform on each call, so a player who has signed out there no longer counts, even
// while isLogin_ is still true.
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
  // Progress is capped: 150 is queued as 100, while 0.5 stays as it is.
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

void QxSNSGameCenter::ProcessNextTask() {
  // The sign-in is checked again on each turn, so losing it partway leaves the remaining tasks
  // queued.
  while (!isShutdown_ && IsLogin() && !isProcessingTask_ && !taskQueue_.empty()) {
    // Moved out before the pop, which destroys the element that front() refers to.
    QueuedTask task = std::move(taskQueue_.front());
    taskQueue_.pop_front();
    // Set before the report starts, because a completion that runs at once clears it; set
    // afterwards, it would stay true and stall the queue.
    isProcessingTask_ = true;
    if (auto* score = std::get_if<QxSNSLeaderboardInfo>(&task)) {
      ProcessLeaderboardTask(std::move(*score));
    } else {
      ProcessAchievementTask(std::move(std::get<QxSNSAchievementInfo>(task)));
    }
    // A report that started goes on in its completion; one that could not start has cleared the
    // flag and the loop takes the next task.
  }
}

void QxSNSGameCenter::ProcessLeaderboardTask(QxSNSLeaderboardInfo info) {
  // Replaces the id taken at submission, which is empty if the player was not signed in then.
  info.playerID = GetCurrentPlayerID();
  // The returned record, not the queued one, is what gets reported, and the completion keeps a
  // copy so that it deletes the same one.
  const QxSNSLeaderboardInfo highest = QxSNSInfoManager::AddLeaderboardInfo(info);
  const int32_t version = sessionVersion_;
  try {
    platform_->ReportScore(highest.score, highest.lbTitleId,
                           [highest, version](bool success) { HandleScoreReported(highest, version, success); });
  } catch (const std::exception& e) {
    // The task has already left the queue and is not put back; its record is not deleted.
    Log::Error(std::string("[QxSNSGameCenter] 上报排行榜分数异常：") + e.what());
    isProcessingTask_ = false;
  }
}

void QxSNSGameCenter::HandleScoreReported(const QxSNSLeaderboardInfo& highest, int32_t version, bool success) {
  // A completion from an older session must not clear isProcessingTask_, which may by now belong
  // to a task of the new one.
  if (version != sessionVersion_ || isShutdown_) return;
  const std::string what = "leaderboard=" + highest.lbTitleId + ", score=" + std::to_string(highest.score);
  if (success) {
    QxSNSInfoManager::DeleteLeaderboardInfo(highest);
    Log::Info("[QxSNSGameCenter] 上报排行榜成功：" + what);
  } else {
    Log::Warning("[QxSNSGameCenter] 上报排行榜失败：" + what);
  }
  // Cleared after a failure too, so that one refused score does not hold up the tasks behind it.
  isProcessingTask_ = false;
  ProcessNextTask();
}

void QxSNSGameCenter::ProcessAchievementTask(QxSNSAchievementInfo info) {
  info.playerID = GetCurrentPlayerID();
  const QxSNSAchievementInfo highest = QxSNSInfoManager::AddAchievementInfo(info);
  const int32_t version = sessionVersion_;
  try {
    // The record and the session are captured by copy, since this method may have returned before
    // the completion runs.
    platform_->ReportProgress(highest.achTitleId, highest.percentComplete, [highest, version](bool success) {
      HandleAchievementReported(highest, version, success);
    });
  } catch (const std::exception& e) {
    Log::Error(std::string("[QxSNSGameCenter] 上报平台成就异常：") + e.what());
    isProcessingTask_ = false;
  }
}

void QxSNSGameCenter::HandleAchievementReported(const QxSNSAchievementInfo& highest, int32_t version, bool success) {
  if (version != sessionVersion_ || isShutdown_) return;
  const std::string what = "achievement=" + highest.achTitleId + ", progress=" + FormatProgress(highest.percentComplete);
  if (success) {
    QxSNSInfoManager::DeleteAchievementInfo(highest);
    Log::Info("[QxSNSGameCenter] 上报平台成就成功：" + what);
  } else {
    Log::Warning("[QxSNSGameCenter] 上报平台成就失败：" + what);
  }
  // As with scores, the flag must be cleared before ProcessNextTask, whose loop would not run
  // otherwise.
  isProcessingTask_ = false;
  ProcessNextTask();
}

void QxSNSGameCenter::OpenPlatformScreen(void (IQxSNSPlatform::*show)(), const char* notSignedIn,
                                         const char* failed) {
  if (!IsLogin()) {
    // This sign-in does not open the screen when it completes; the player has to ask again.
    Login();
    Log::Warning(notSignedIn);
    return;
  }
  try {
    (platform_.get()->*show)();
  } catch (const std::exception& e) {
    Log::Error(std::string(failed) + e.what());
  }
}

void QxSNSGameCenter::LaunchDashboard() {
  OpenPlatformScreen(&IQxSNSPlatform::ShowLeaderboardUI, "[QxSNSGameCenter] 平台玩家尚未认证，暂不能打开排行榜。",
                     "[QxSNSGameCenter] 无法打开排行榜：");
}

void QxSNSGameCenter::LoadAchievements() {
  OpenPlatformScreen(&IQxSNSPlatform::ShowAchievementsUI, "[QxSNSGameCenter] 平台玩家尚未认证，暂不能打开成就。",
                     "[QxSNSGameCenter] 无法打开成就：");
}

void QxSNSGameCenter::ResetForTests() {
  platform_.reset();
  taskQueue_.clear();
  isAuthenticating_ = false;
  isLogin_ = false;
  isProcessingTask_ = false;
  isShutdown_ = true;
  // Tags start again from 0, so no completion of an earlier test may still be pending: its tag
  // could match the new session.
  sessionVersion_ = 0;
  QxSNSGameCenterData::ResetForTests();
}

}  // namespace nv1::game
