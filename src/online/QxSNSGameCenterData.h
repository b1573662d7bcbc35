#pragma once
// The pending-report file of the game service, "QXSNS_GC_DATA_PATH.json" in the persistent data
// folder: for each player and leaderboard (or achievement) the highest value not yet confirmed.
//
// The file is written whole, atomically. A file that cannot be read or parsed is never written
// over: it is moved aside as "<name>.unreadable" (then ".unreadable.1", ...) and logged; while
// even that fails, this run refuses to save over it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nv1::game {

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

class QxSNSGameCenterData {
 public:
  static constexpr const char* SaveFileName = "QXSNS_GC_DATA_PATH.json";

  std::vector<QxSNSLeaderboardInfo> mLeaderboard;
  std::vector<QxSNSAchievementInfo> mAchievement;

  // Drops entries without their ids (the lists of a parsed file are normalised as they are read).
  void NormalizeCollections();

  // The file's data. A missing file is created empty at once; an unreadable one is moved aside
  // (see above) and empty data comes back, not saved.
  static QxSNSGameCenterData LoadGameCenterData();
  // False, with an error, when the file could not be written or this run could not read the
  // file that is there.
  static bool SaveGameCenterData(const QxSNSGameCenterData& data);
  static std::string GetGameCenterDataSavePath();

  // The file's text, and the data a text holds (nothing for text that is not a JSON object or
  // null; the lists' malformed entries are dropped).
  static std::string ToJson(const QxSNSGameCenterData& data);
  static std::optional<QxSNSGameCenterData> FromJson(const std::string& text);

  // Forgets that this run could not read or set aside a file.
  static void ResetForTests();
};

}  // namespace nv1::game
