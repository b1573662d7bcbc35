/*
 * Loads the waves of a stage and decides when one may start. A row becomes a list of enemy and
 * region pairs, with the enemies copied from the repository so that damage in one entry does not
 * touch another. IsMatch then compares the living enemies of the stage's current wave with this
 * wave's own threshold.
 */
#include "src/data/QxEnemyGroup.h"

#include "src/data/QxStage.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {

QxEnemyInfo QxEnemyInfo::FromIds(int32_t enemyId, int32_t regionId) {
  const auto repository = QxDataManager::ShareDataManager();
  return {repository->GetEnemyById(enemyId), repository->GetAppearRegionById(regionId)};
}

QxEnemyInfo QxEnemyInfo::Clone() const { return {enemy ? enemy->Clone() : nullptr, appearRegion}; }

void QxEnemyGroup::InitFromBinaryReader(Nv1BinaryReader& reader) {
  id = reader.ReadInt32();
  fieldId = reader.ReadInt32();
  groupId = reader.ReadInt32();
  lastWaveLeftNum = reader.ReadInt32();
  delay = reader.ReadInt32();
  enemyInfoArray.reserve(EntriesPerRow);
  for (int i = 0; i < EntriesPerRow; ++i) {
    const int32_t enemyId = reader.ReadInt32();
    const int32_t regionId = reader.ReadInt32();
    // Both ids are read before this test, so a dropped pair still uses up its two columns. Region
    // 0 is valid but enemy 0 is not: (5, 0) is looked up, (0, 3) is skipped.
    if (enemyId <= 0 || regionId < 0) continue;
    QxEnemyInfo entry = QxEnemyInfo::FromIds(enemyId, regionId);
    if (!entry.enemy || !entry.appearRegion) continue;
    enemyInfoArray.push_back(std::move(entry));
  }
}

std::shared_ptr<QxEnemyGroup> QxEnemyGroup::Clone() const {
  auto copy = std::make_shared<QxEnemyGroup>();
  copy->id = id;
  copy->fieldId = fieldId;
  copy->groupId = groupId;
  copy->lastWaveLeftNum = lastWaveLeftNum;
  copy->delay = delay;
  copy->enemyInfoArray.reserve(enemyInfoArray.size());
  for (const QxEnemyInfo& entry : enemyInfoArray) copy->enemyInfoArray.push_back(entry.Clone());
  return copy;
}

bool QxEnemyGroup::IsMatch(const QxStage& stage) const {
  if (groupId == 1) return true;
  const auto current = stage.GetCurrentEnemyGroup();
  // With lastWaveLeftNum at 2, three living enemies hold this wave back and two let it start; 0
  // waits for the last one to die.
  return current && current->GetLiveEnemyNum() <= lastWaveLeftNum;
}

int32_t QxEnemyGroup::GetLiveEnemyNum() const {
  int32_t living = 0;
  for (const QxEnemyInfo& entry : enemyInfoArray) {
    if (entry.enemy && !entry.enemy->IsDead()) ++living;
  }
  return living;
}

}  // namespace nv1::game
