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

namespace nv1::game {

// A platform's game service, as this class needs it. Callbacks come on the main thread.
class IQxSNSPlatform {
 public:
  virtual ~IQxSNSPlatform() = default;
  virtual bool IsLocalUserAuthenticated() const = 0;
  virtual std::string LocalUserId() const = 0;
  // Starts authenticating the local user; may raise when it cannot even start.
  virtual void Authenticate(std::function<void(bool success, std::string message)> completed) = 0;
};

struct QxSNSLeaderboardInfo {
  std::string playerID;
  std::string lbTitleId;
  int64_t score = 0;
};

struct QxSNSAchievementInfo {
  std::string playerID;
  std::string achTitleId;
  double percentComplete = 0;  // 0 to 100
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

  // The authentication's completion, tagged with the session it was started in.
  static void HandleAuthenticationCompleted(int32_t version, bool success, const std::string& message);

  static const std::deque<QueuedTask>& taskQueue() { return taskQueue_; }
  static bool isAuthenticating() { return isAuthenticating_; }
  static bool isLogin() { return isLogin_; }
  static bool isProcessingTask() { return isProcessingTask_; }
  static bool isShutdown() { return isShutdown_; }
  static int32_t sessionVersion() { return sessionVersion_; }

  static void ResetForTests();

 private:
  // Stands in until the reports to the platform land: the queued tasks keep waiting.
  static void ProcessNextTask() {}

  static inline std::shared_ptr<IQxSNSPlatform> platform_;
  static inline std::deque<QueuedTask> taskQueue_;
  static inline bool isAuthenticating_ = false;
  static inline bool isLogin_ = false;
  static inline bool isProcessingTask_ = false;
  static inline bool isShutdown_ = true;
  static inline int32_t sessionVersion_ = 0;
};

}  // namespace nv1::game
