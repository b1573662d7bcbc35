/*
 * Reads one enemy group row, five integers and then a fixed number of id pairs, and resolves each
 * pair to its enemy and region records.
 */
#include "src/battle/QxEnemyGroup.h"

#include "src/data/QxDataManager.h"

namespace nv1::game {

QxEnemyInfo QxEnemyInfo::FromIds(int32_t enemyId, int32_t regionId) {
  const auto repository = QxDataManager::ShareDataManager();
  return {repository->GetEnemyById(enemyId), repository->GetAppearRegionById(regionId)};
}

void QxEnemyGroup::InitFromBinaryReader(Nv1BinaryReader& reader) {
  id = reader.ReadInt32();
  fieldId = reader.ReadInt32();
  groupId = reader.ReadInt32();
  lastWaveLeftNum = reader.ReadInt32();
  delay = reader.ReadInt32();
  for (int i = 0; i < EntriesPerRow; ++i) {
    const int32_t enemyId = reader.ReadInt32();
    const int32_t regionId = reader.ReadInt32();
    // Both ids are read before skipping, so the reader stays aligned with the next pair. Region 0
    // is accepted, enemy 0 is not.
    if (enemyId <= 0 || regionId < 0) continue;
    QxEnemyInfo entry = QxEnemyInfo::FromIds(enemyId, regionId);
    if (!entry.enemy || !entry.appearRegion) continue;
    enemyInfoArray.push_back(std::move(entry));
  }
}

}  // namespace nv1::game
