#pragma once
// One enemy wave of a stage: one row of the table "battle", with up to seven entries, each an
// enemy of its own and the region it enters from.
#include <cstdint>
#include <memory>
#include <vector>

#include "src/data/QxAppearRegion.h"
#include "src/data/IQxInfo.h"
#include "src/data/QxEnemy.h"

namespace nv1::game {

struct QxEnemyInfo {
  std::shared_ptr<QxEnemy> enemy;                // this entry's own copy
  std::shared_ptr<QxAppearRegion> appearRegion;  // shared

  // A fresh copy of the shared repository's enemy and its region; either is none when the
  // repository lacks it.
  static QxEnemyInfo FromIds(int32_t enemyId, int32_t regionId);
  // A fresh copy of this entry's enemy over the same region.
  QxEnemyInfo Clone() const;
};

class QxStage;

class QxEnemyGroup : public IQxInfo {
 public:
  static constexpr int EntriesPerRow = 7;

  int32_t id = 0;
  int32_t fieldId = 0;          // the stageId the wave belongs to
  int32_t groupId = 0;          // 1: the wave may start at once
  int32_t lastWaveLeftNum = 0;  // starts when the current wave has at most this many living enemies
  int32_t delay = 0;            // seconds between that decision and the spawn; 0 or less at once
  std::vector<QxEnemyInfo> enemyInfoArray;

  // The row's five fields and seven (enemyId, regionId) pairs. A pair is dropped when its
  // enemy id is not above 0, its region id is negative, or the repository lacks the enemy or
  // the region (an entry cannot spawn without both), so the enemy and region tables must be
  // loaded first.
  void InitFromBinaryReader(Nv1BinaryReader& reader) override;

  // The same wave with every entry's enemy copied afresh.
  std::shared_ptr<QxEnemyGroup> Clone() const;
  // Whether this wave may start now: a wave of group 1 may start at once; any other waits until
  // the stage's current wave has at most lastWaveLeftNum living enemies (never without one).
  bool IsMatch(const QxStage& stage) const;
  // Entries whose enemy exists and lives.
  int32_t GetLiveEnemyNum() const;
  // No entry's enemy lives (entries without an enemy are skipped).
  bool IsAllEnemyDead() const { return GetLiveEnemyNum() == 0; }
};

}  // namespace nv1::game
