#pragma once
// A game service of our own for machines without a platform one: it signs in one fixed local
// player, takes score and achievement-progress reports, and keeps every report with its outcome
// in a JSON log in the data folder ("nv1_local_game_service.json"), from which its leaderboard
// and achievement lists are read. Whether sign-in and reports succeed, and how long their answers
// take, are options, so a test or a player can try each case.
//
// Answers always come on the main thread through the main-thread dispatcher, never inside the
// call that asked, and after the service is gone they are dropped.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv1 {

struct LocalGameServiceOptions {
  bool signInSucceeds = true;
  bool reportsSucceed = true;
  double answerDelaySeconds = 0;  // real time
  std::string playerId = "local-player";
};

class LocalGameService {
 public:
  static constexpr const char* LogFileName = "nv1_local_game_service.json";

  struct Report {
    std::string kind;      // "score" or "achievement"
    std::string playerId;
    std::string id;        // leaderboard or achievement id
    double value = 0;      // score or percent complete
    bool succeeded = false;
  };
  struct LeaderboardEntry {
    std::string leaderboardId;
    int64_t bestScore = 0;
  };
  struct AchievementEntry {
    std::string achievementId;
    double percentComplete = 0;
  };

  // The log lives in `folder`, which must exist.
  LocalGameService(std::filesystem::path folder, LocalGameServiceOptions options);
  ~LocalGameService();
  LocalGameService(const LocalGameService&) = delete;
  LocalGameService& operator=(const LocalGameService&) = delete;

  bool IsAuthenticated() const;
  const std::string& PlayerId() const;

  void Authenticate(std::function<void(bool success, std::string message)> completed);
  // Each report is written to the log with its outcome when its answer is given.
  void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool success)> completed);
  void ReportProgress(const std::string& achievementId, double percentComplete,
                      std::function<void(bool success)> completed);

  // Every report of the log, oldest first. A log that cannot be read reads as none (it is moved
  // aside as "<name>.unreadable" at the next report).
  std::vector<Report> Reports() const;
  // The dashboards: the best confirmed score of each leaderboard and the highest confirmed
  // progress of each achievement of the local player, in order of first report.
  std::vector<LeaderboardEntry> Leaderboards() const;
  std::vector<AchievementEntry> Achievements() const;

  std::filesystem::path LogPath() const;

 private:
  struct State;
  void Answer(std::function<void()> answer);
  void Record(Report report);

  std::shared_ptr<State> state_;
};

}  // namespace nv1
