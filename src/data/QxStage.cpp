/*
 * Loads a stage from its table row, makes the copy a battle fights, rewinds that copy and computes
 * the replay reward factor. The row holds no waves: totalEnemyGroup is filled elsewhere, and Clone
 * copies whatever it holds by then. Reset and GetCurrentEnemyGroup both work on
 * currentEnemyGroupIndex, which Reset returns to startGroupIndex.
 */
#include "src/data/QxStage.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "src/data/Nv1BinaryReaderExtensions.h"
#include "src/data/QxHero.h"

namespace nv1::game {
namespace {

// Reads the whole list even when it has more than two elements, so the reader ends up at the next
// field.
std::pair<int32_t, int32_t> ReadPair(Nv1BinaryReader& reader) {
  const Nv1TableList<int32_t> values = Nv1TableList<int32_t>::Read(reader);
  return {values.size() > 0 ? values[0] : 0, values.size() > 1 ? values[1] : 0};
}

}  // namespace

void QxStage::InitFromBinaryReader(Nv1BinaryReader& reader) {
  stageId = reader.ReadInt32();
  streetId = reader.ReadInt32();
  aniId = reader.ReadInt32();
  bgmId = reader.ReadInt32();
  name = Nv1TableText::Read(reader);
  details = Nv1TableText::Read(reader);
  bossId = reader.ReadInt32();
  startGroupIndex = reader.ReadInt32();
  std::tie(rewardOrigin, rewardStep) = ReadPair(reader);
  std::tie(timeLevelSValue, timePerLevel) = ReadPair(reader);
  std::tie(hurtLevelSValue, hurtPerLevel) = ReadPair(reader);
  cpReward = reader.ReadInt32();
  moneyReward = reader.ReadInt32();
  equipmentRewardIdArray = Nv1TableList<int32_t>::Read(reader);
  const auto restocks = Nv1BinaryReaderExtensions::ReadInt32MatrixView(reader);
  // Two numbers per restock row is the upper bound for the room; skipped rows leave part of it
  // unused. Rows (5, 2), (-1, 3) and (7, 0) give just 5, 2.
  shopRefreshIdArray = Nv1TableList<int32_t>::MakeInStorage(reader, restocks.size() * 2, [&](std::span<int32_t> room) {
    size_t kept = 0;
    for (const auto& restock : restocks) {
      if (restock.size() < 2 || restock[0] == -1 || restock[1] <= 0) continue;
      room[kept++] = restock[0];
      room[kept++] = restock[1];
    }
    return kept;
  });
  x = reader.ReadInt32();
  y = reader.ReadInt32();
  isLinkDown = reader.ReadBoolean();
  isLinkRight = reader.ReadBoolean();
  stageType = static_cast<STAGE_TYPE>(reader.ReadInt32());
  currentEnemyGroupIndex = startGroupIndex;
}

// Fields are copied one by one, so a new field must be added here or the copy keeps its default.
// The wave index, live list, animation root and bonus flag are left out on purpose of the copy's
// fresh state: the index is -1, not startGroupIndex.
std::shared_ptr<QxStage> QxStage::Clone() const {
  auto copy = std::make_shared<QxStage>();
  copy->name = name;
  copy->details = details;
  copy->stageId = stageId;
  copy->streetId = streetId;
  copy->aniId = aniId;
  copy->nextGroupDelay = nextGroupDelay;
  copy->x = x;
  copy->y = y;
  copy->isLinkDown = isLinkDown;
  copy->isLinkRight = isLinkRight;
  copy->cpReward = cpReward;
  copy->moneyReward = moneyReward;
  copy->stageType = stageType;
  copy->bestResult = bestResult;
  copy->timeLevelSValue = timeLevelSValue;
  copy->timePerLevel = timePerLevel;
  copy->hurtLevelSValue = hurtLevelSValue;
  copy->hurtPerLevel = hurtPerLevel;
  copy->rewardOrigin = rewardOrigin;
  copy->rewardStep = rewardStep;
  copy->startGroupIndex = startGroupIndex;
  copy->bossId = bossId;
  copy->bgmId = bgmId;
  copy->equipmentRewardIdArray = equipmentRewardIdArray;
  copy->shopRefreshIdArray = shopRefreshIdArray;
  copy->totalEnemyGroup.reserve(totalEnemyGroup.size());
  // An empty wave keeps its place, so wave indices mean the same in the copy.
  for (const auto& wave : totalEnemyGroup) copy->totalEnemyGroup.push_back(wave ? wave->Clone() : nullptr);
  return copy;
}

void QxStage::Reset() {
  // Goes through the waves rather than the live list, which no longer holds enemies that were
  // dropped after dying.
  ForEachWaveEnemy([](QxEnemy& enemy) { enemy.Recover(); });
  currentEnemyArray.clear();
  nextGroupDelay = -1;
  currentEnemyGroupIndex = startGroupIndex;
}

std::shared_ptr<QxEnemyGroup> QxStage::GetCurrentEnemyGroup() const {
  // The index is -1 before the first wave, so the sign is tested before the cast to size_t.
  if (currentEnemyGroupIndex < 0 || currentEnemyGroupIndex >= static_cast<int32_t>(totalEnemyGroup.size())) {
    return nullptr;
  }
  return totalEnemyGroup[static_cast<size_t>(currentEnemyGroupIndex)];
}

// With origin 100 and step 50, a cost up to 149 gives 1, 150 gives 5/6, 399 gives 1/6 and 400 or
// more gives 0. With a step of 0, any cost above the origin gives 0.
float QxStage::GetRewardPercent(int32_t maxHeroCp) const {
  if (rewardOrigin >= maxHeroCp) return 1;
  float factor = 1;
  int64_t threshold = rewardOrigin;  // six steps of a table's int32 may pass the int32 range
  for (int n = RewardReductionSteps; n >= 1; --n) {
    threshold += rewardStep;
    if (maxHeroCp < threshold) break;
    // The last step sets 0 outright, since repeated float subtraction of 1/6 could leave a small
    // remainder.
    factor = n == 1 ? 0.0f : factor - 1.0f / RewardReductionSteps;
  }
  return factor;
}

}  // namespace nv1::game
