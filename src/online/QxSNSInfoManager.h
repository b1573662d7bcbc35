#pragma once
// Merge and removal of the game service's pending reports in their file, keyed by player and
// leaderboard (or achievement): the highest unconfirmed value is kept, a lower one never
// replaces it.
#include "src/online/QxSNSGameCenterData.h"

namespace nv1::game {

class QxSNSInfoManager {
 public:
  // The entry to report: info once merged (it was new or higher), else the stored higher one.
  // Info without its player or leaderboard id comes back unchanged and the file is not touched.
  static QxSNSLeaderboardInfo AddLeaderboardInfo(const QxSNSLeaderboardInfo& info);
  // Removes the first entry of the same player, leaderboard and score; saves only when one was.
  static void DeleteLeaderboardInfo(const QxSNSLeaderboardInfo& info);

  static QxSNSAchievementInfo AddAchievementInfo(const QxSNSAchievementInfo& info);
  // Removes the first entry of the same player and achievement whose progress differs by less
  // than 0.01.
  static void DeleteAchievementInfo(const QxSNSAchievementInfo& info);
};

}  // namespace nv1::game
