// The player state's won battles, purchase history, notice queue and title check.
#include "src/data/GameData.h"

#include <algorithm>

#include "src/data/QxDataManager.h"

namespace nv1::game {

// Wins are filed by stage id in battleRecordDic, and the counting methods scan it afresh on each
// call, some counting stages and others single records. Notices wait in readyViewQueue, where a
// reader peeks at the front and hands the same pointer back to take it off.
// CheckAndQueueAchievements feeds that queue too: it opens the titles this state has reached and
// adds a notice for each.
void GameData::AddBattleRecord(const std::shared_ptr<BattleRecord>& record) {
  if (!record) return;
  if (auto* list = battleRecordDic.Find(record->stageId)) {
    list->push_back(record);
  } else {
    battleRecordDic.Set(record->stageId, {record});
  }
}

namespace {

// Counts a stage once however many of its records match: three solo wins on one stage and one on
// another give 2. Null records never match.
template <typename Pred>
int32_t CountStagesWithRecord(const OrderedDictionary<int32_t, std::vector<std::shared_ptr<BattleRecord>>>& records,
                              Pred pred) {
  int32_t stages = 0;
  for (const auto& [stageId, list] : records) {
    if (std::any_of(list.begin(), list.end(), [&](const auto& r) { return r && pred(*r); })) ++stages;
  }
  return stages;
}

}  // namespace

int32_t GameData::GetHeroPassStageNum(int32_t heroId) const {
  return CountStagesWithRecord(battleRecordDic, [&](const BattleRecord& r) { return r.IsContainHero(heroId); });
}

int32_t GameData::GetHeroArrayPassStageNum(std::span<const int32_t> heroIds) const {
  return CountStagesWithRecord(battleRecordDic, [&](const BattleRecord& r) { return r.IsContainHeroArray(heroIds); });
}

int32_t GameData::GetMaxSoloWinNum() const {
  return CountStagesWithRecord(battleRecordDic, [](const BattleRecord& r) { return r.IsSoloBattle(); });
}

// Counts records, not stages, so three wins on one stage and two on another give 5.
int32_t GameData::GetTotalWinNum() const {
  size_t total = 0;
  for (const auto& [stageId, list] : battleRecordDic) total += list.size();
  return static_cast<int32_t>(total);
}

int32_t GameData::GetTargetStageWinNum(int32_t stageId) const {
  const auto* list = battleRecordDic.Find(stageId);
  return list ? static_cast<int32_t>(list->size()) : 0;
}

void GameData::AddPayRecord(const std::shared_ptr<PayRecord>& record) {
  if (record) payRecordArray.push_back(record);
}

void GameData::AddPayRecord(const std::string& pid, double time) {
  if (!pid.empty()) payRecordArray.push_back(std::make_shared<PayRecord>(pid, time));
}

void GameData::EnqueueReadyMessage(const std::shared_ptr<Nv1ReadyMessage>& message) {
  if (message) readyViewQueue.push_back(Nv1ReadyViewRequest::CreateMessage(message));
}

// One positive amount is enough: (0, 500) queues a notice, (0, 0) does not.
void GameData::EnqueueRefundReward(int32_t refundPwr, int32_t refundMoney) {
  if (refundPwr > 0 || refundMoney > 0) {
    readyViewQueue.push_back(Nv1ReadyViewRequest::CreateRefundReward(refundPwr, refundMoney));
  }
}

// Overwrites request even on failure, leaving it null when the queue is empty. The notice stays
// queued.
bool GameData::TryPeekReadyView(std::shared_ptr<Nv1ReadyViewRequest>& request) const {
  request = readyViewQueue.empty() ? nullptr : readyViewQueue.front();
  return request != nullptr;
}

// Compares pointers, not contents, so a repeated call for a notice already taken cannot drop the
// one that moved to the front.
bool GameData::TryDequeueReadyView(const std::shared_ptr<Nv1ReadyViewRequest>& expected) {
  if (readyViewQueue.empty() || !expected || readyViewQueue.front() != expected) return false;
  readyViewQueue.pop_front();
  return true;
}

// Unlike TryDequeueReadyView, finds the notice at any position.
bool GameData::TryRemoveReadyView(const std::shared_ptr<Nv1ReadyViewRequest>& expected) {
  auto it = std::find(readyViewQueue.begin(), readyViewQueue.end(), expected);
  if (!expected || it == readyViewQueue.end()) return false;
  readyViewQueue.erase(it);
  return true;
}

int32_t GameData::GetOpenedAchievementNum() const {
  const auto& titles = QxDataManager::ShareDataManager()->achievementArray;
  return static_cast<int32_t>(std::count_if(titles.begin(), titles.end(), [](const auto& t) { return t && t->isOpen; }));
}

std::shared_ptr<QxAchievement> GameData::CheckAchievement() const {
  for (const auto& title : QxDataManager::ShareDataManager()->achievementArray) {
    if (title && !title->isOpen && title->IsReached(*this)) return title;
  }
  return nullptr;
}

int32_t GameData::CheckAndQueueAchievements() {
  // Must be read before the loop opens titles, since zero here marks the first title ever opened.
  const int32_t openedBefore = GetOpenedAchievementNum();
  auto title = CheckAchievement();
  if (!title) return 0;
  if (openedBefore == 0) SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME, false);
  int32_t opened = 0;
  for (; title; title = CheckAchievement()) {
    // CheckAchievement skips open titles, so this must precede the next search; otherwise the same
    // title would come back and the loop would never end.
    title->isOpen = true;
    if (links.submitAchievement) links.submitAchievement(title->gcAchiId);
    readyViewQueue.push_back(Nv1ReadyViewRequest::CreateAchievement(title));
    hasNewAchievementNotice = true;
    ++opened;
  }
  return opened;
}

}  // namespace nv1::game
