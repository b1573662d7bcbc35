#pragma once
// Sign-in to the platform game service, and the queue of leaderboard and achievement reports
// that waits for it. The service is used only where the platform has one (a binding is
// installed); elsewhere Login does nothing, the service stays shut down and submissions wait
// in the queue until Shutdown empties it at quit.
//
// Every platform callback is tagged with the session it was started in (sessionVersion);
// Shutdown starts a new session, so callbacks of an older one are ignored.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "src/online/QxSNSGameCenterData.h"

namespace nv1::game {

// A platform's game service, as this class needs it. Callbacks come on the main thread.
class IQxSNSPlatform {
 public:
  virtual ~IQxSNSPlatform() = default;
  virtual bool IsLocalUserAuthenticated() const = 0;
  virtual std::string LocalUserId() const = 0;
  // Starts authenticating the local user; may raise when it cannot even start.
  virtual void Authenticate(std::function<void(bool success, std::string message)> completed) = 0;
  // Start a report; each may raise when it cannot even start.
  virtual void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool success)> completed) = 0;
  virtual void ReportProgress(const std::string& achievementId, double percentComplete,
                              std::function<void(bool success)> completed) = 0;
  // The service's own leaderboard and achievement screens; may raise.
  virtual void ShowLeaderboardUI() = 0;
  virtual void ShowAchievementsUI() = 0;
};

class QxSNSGameCenter {
 public:
  using QueuedTask = std::variant<QxSNSLeaderboardInfo, QxSNSAchievementInfo>;
  static constexpr const char* DefaultLeaderboardId = "1";

  // The platform's game service; none on this platform.
  static void SetPlatform(std::shared_ptr<IQxSNSPlatform> platform) { platform_ = std::move(platform); }
  static bool IsGameCenterApiAvailable() { return platform_ != nullptr; }

  static void Login();
  static void Shutdown();
  static bool IsLogin();
  static std::string GetCurrentPlayerID();

  static void SubmitScore(int64_t score) { SubmitScore(score, DefaultLeaderboardId); }
  static void SubmitScore(int64_t score, const std::string& leaderboardId);
  static void SubmitAchievement(const std::string& achievementId) { SubmitAchievement(achievementId, 100); }
  static void SubmitAchievement(const std::string& achievementId, double percentComplete);
  static void EnsureLoginAndProcessTasks();
  // The service's leaderboard and achievement screens, once signed in; otherwise a sign-in is
  // started and a warning logged.
  static void LaunchDashboard();
  static void LoadAchievements();

  // The authentication's completion, tagged with the session it was started in.
  static void HandleAuthenticationCompleted(int32_t version, bool success, const std::string& message);
  // A report's completion, tagged likewise: a confirmed value leaves the pending-report file, a
  // failed one stays there.
  static void HandleScoreReported(const QxSNSLeaderboardInfo& highest, int32_t version, bool success);
  static void HandleAchievementReported(const QxSNSAchievementInfo& highest, int32_t version, bool success);

  static const std::deque<QueuedTask>& taskQueue() { return taskQueue_; }
  static bool isAuthenticating() { return isAuthenticating_; }
  static bool isLogin() { return isLogin_; }
  static bool isProcessingTask() { return isProcessingTask_; }
  static bool isShutdown() { return isShutdown_; }
  static int32_t sessionVersion() { return sessionVersion_; }

  static void ResetForTests();

 private:
  // Reports the queue's tasks one at a time while signed in.
  static void ProcessNextTask();
  static void ProcessLeaderboardTask(QxSNSLeaderboardInfo info);
  static void ProcessAchievementTask(QxSNSAchievementInfo info);
  // The platform's screen once signed in; else a sign-in and the warning.
  static void OpenPlatformScreen(void (IQxSNSPlatform::*show)(), const char* notSignedIn, const char* failed);

  static inline std::shared_ptr<IQxSNSPlatform> platform_;
  static inline std::deque<QueuedTask> taskQueue_;
  static inline bool isAuthenticating_ = false;
  static inline bool isLogin_ = false;
  static inline bool isProcessingTask_ = false;
  static inline bool isShutdown_ = true;
  static inline int32_t sessionVersion_ = 0;
};

}  // namespace nv1::game
