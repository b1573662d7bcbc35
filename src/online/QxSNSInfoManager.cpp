/*
 * Adds and removes pending reports without holding any state between calls: a call loads the
 * file's data, changes one list in it and saves the whole value if that list changed. Scores and
 * achievements share the two templates, which receive the key match and the compared value as
 * lambdas. The list given to a template must be a member of the data given beside it, because the
 * save writes data and not the list.
 */
#include "src/online/QxSNSInfoManager.h"

#include <algorithm>
#include <cmath>

namespace nv1::game {

namespace {

// The shared merge: the first entry of the same key stands when its value is at least info's;
// otherwise info replaces it (or is appended) and the file is saved.
template <class Info, class SameKey, class Value>
Info Merge(std::vector<Info>& list, const QxSNSGameCenterData& data, const Info& info, SameKey sameKey, Value value) {
  auto it = std::find_if(list.begin(), list.end(), [&](const Info& e) { return sameKey(e, info); });
  if (it == list.end()) {
    list.push_back(info);
  } else if (value(*it) >= value(info)) {
    // With 500 stored, a new 300 or 500 returns the stored entry and writes nothing; a new 700
    // takes its place and is saved.
    return *it;
  } else {
    *it = info;
  }
  QxSNSGameCenterData::SaveGameCenterData(data);
  // Returned even when the save failed, so the caller still has an entry to report.
  return info;
}

template <class Info, class Matches>
void Remove(std::vector<Info>& list, const QxSNSGameCenterData& data, Matches matches) {
  auto it = std::find_if(list.begin(), list.end(), matches);
  if (it == list.end()) return;
  list.erase(it);
  QxSNSGameCenterData::SaveGameCenterData(data);
}

}  // namespace

QxSNSLeaderboardInfo QxSNSInfoManager::AddLeaderboardInfo(const QxSNSLeaderboardInfo& info) {
  // Tested before the load, since loading alone can create or move the file.
  if (info.playerID.empty() || info.lbTitleId.empty()) return info;
  QxSNSGameCenterData data = QxSNSGameCenterData::LoadGameCenterData();
  return Merge(
      data.mLeaderboard, data, info,
      [](const QxSNSLeaderboardInfo& a, const QxSNSLeaderboardInfo& b) {
        return a.playerID == b.playerID && a.lbTitleId == b.lbTitleId;
      },
      [](const QxSNSLeaderboardInfo& e) { return e.score; });
}

void QxSNSInfoManager::DeleteLeaderboardInfo(const QxSNSLeaderboardInfo& info) {
  QxSNSGameCenterData data = QxSNSGameCenterData::LoadGameCenterData();
  Remove(data.mLeaderboard, data, [&](const QxSNSLeaderboardInfo& e) {
    // The score must match exactly. If 700 replaced 500 while the 500 was being reported,
    // confirming the 500 finds no entry and the 700 stays pending.
    return e.playerID == info.playerID && e.lbTitleId == info.lbTitleId && e.score == info.score;
  });
}

QxSNSAchievementInfo QxSNSInfoManager::AddAchievementInfo(const QxSNSAchievementInfo& info) {
  if (info.playerID.empty() || info.achTitleId.empty()) return info;
  QxSNSGameCenterData data = QxSNSGameCenterData::LoadGameCenterData();
  return Merge(
      data.mAchievement, data, info,
      [](const QxSNSAchievementInfo& a, const QxSNSAchievementInfo& b) {
        return a.playerID == b.playerID && a.achTitleId == b.achTitleId;
      },
      [](const QxSNSAchievementInfo& e) { return e.percentComplete; });
}

void QxSNSInfoManager::DeleteAchievementInfo(const QxSNSAchievementInfo& info) {
  QxSNSGameCenterData data = QxSNSGameCenterData::LoadGameCenterData();
  Remove(data.mAchievement, data, [&](const QxSNSAchievementInfo& e) {
    // Progress is a double, so near values count as equal: 33.333 stored and 33.33 confirmed
    // differ by 0.003 and match, while 50 and 50.5 do not.
    return e.playerID == info.playerID && e.achTitleId == info.achTitleId &&
           std::fabs(e.percentComplete - info.percentComplete) < 0.01;
  });
}

}  // namespace nv1::game
