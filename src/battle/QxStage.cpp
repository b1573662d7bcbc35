#include "src/battle/QxStage.h"

#include <tuple>
#include <utility>

#include "src/data/Nv1BinaryReaderExtensions.h"

namespace nv1::game {
namespace {

std::pair<int32_t, int32_t> ReadPair(Nv1BinaryReader& reader) {
  const std::vector<int32_t> values = Nv1BinaryReaderExtensions::ReadInt32Array(reader);
  return {values.size() > 0 ? values[0] : 0, values.size() > 1 ? values[1] : 0};
}

}  // namespace

void QxStage::InitFromBinaryReader(Nv1BinaryReader& reader) {
  stageId = reader.ReadInt32();
  streetId = reader.ReadInt32();
  aniId = reader.ReadInt32();
  bgmId = reader.ReadInt32();
  name = reader.ReadString();
  details = reader.ReadString();
  bossId = reader.ReadInt32();
  startGroupIndex = reader.ReadInt32();
  std::tie(rewardOrigin, rewardStep) = ReadPair(reader);
  std::tie(timeLevelSValue, timePerLevel) = ReadPair(reader);
  std::tie(hurtLevelSValue, hurtPerLevel) = ReadPair(reader);
  cpReward = reader.ReadInt32();
  moneyReward = reader.ReadInt32();
  const std::vector<int32_t> rewards = Nv1BinaryReaderExtensions::ReadInt32Array(reader);
  equipmentRewardIdArray.insert(equipmentRewardIdArray.end(), rewards.begin(), rewards.end());
  for (const std::vector<int32_t>& restock : Nv1BinaryReaderExtensions::ReadInt32Matrix(reader)) {
    if (restock.size() < 2 || restock[0] == -1 || restock[1] <= 0) continue;
    shopRefreshIdArray.push_back(restock[0]);
    shopRefreshIdArray.push_back(restock[1]);
  }
  x = reader.ReadInt32();
  y = reader.ReadInt32();
  isLinkDown = reader.ReadBoolean();
  isLinkRight = reader.ReadBoolean();
  stageType = static_cast<STAGE_TYPE>(reader.ReadInt32());
  currentEnemyGroupIndex = startGroupIndex;
}

}  // namespace nv1::game
