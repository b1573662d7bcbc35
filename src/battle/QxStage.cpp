/*
 * Runs a stage as a sequence of enemy waves, from reading its table record to judging the battle
 * and scaling the reward. DoLogic drives it: each step either counts down a waiting wave or clears
 * the dead and tries to start the next one through AddEnemyGroupToCurrent. currentEnemyGroupIndex
 * is the last wave started or waiting, with -1 before the first. Building enemy animations needs
 * battleFlashRoot, so InitFirstTimeAnimations or InitAllEnemyAnimations has to run before waves
 * enter.
 */
#include "src/battle/QxStage.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "src/app/QxCommon.h"
#include "src/battle/GameViewController.h"
#include "src/battle/QxCharGoal.h"
#include "src/data/Nv1BinaryReaderExtensions.h"
#include "src/data/QxHero.h"

namespace nv1::game {
namespace {

// Missing elements become 0 and extra ones are ignored: [90] gives {90, 0}. The whole array is
// read either way, so the reader stands at the next field.
std::pair<int32_t, int32_t> ReadPair(Nv1BinaryReader& reader) {
  const std::vector<int32_t> values = Nv1BinaryReaderExtensions::ReadInt32Array(reader);
  return {values.size() > 0 ? values[0] : 0, values.size() > 1 ? values[1] : 0};
}

}  // namespace

// The reads follow the record's field order, so moving, adding or dropping one shifts everything
// after it. The two id arrays are appended to, not replaced, so this expects a fresh stage.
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
    // Kept entries are flattened into id and number side by side: {12, 3}, {-1, 5}, {7, 0} leaves
    // just 12, 3.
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

// Fields are copied by hand, so a new one must be added here or copies lose it. currentEnemyArray,
// currentEnemyGroupIndex and battleFlashRoot are not carried over; Reset sets the index from the
// copied startGroupIndex.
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
  // A null wave stays as a null entry so that the wave indices still match.
  for (const auto& wave : totalEnemyGroup) copy->totalEnemyGroup.push_back(wave ? wave->Clone() : nullptr);
  return copy;
}

void QxStage::Reset() {
  ForEachWaveEnemy([](QxEnemy& enemy) { enemy.Recover(); });
  currentEnemyArray.clear();
  nextGroupDelay = -1;
  currentEnemyGroupIndex = startGroupIndex;
}

std::shared_ptr<QxEnemyGroup> QxStage::GetCurrentEnemyGroup() const {
  if (currentEnemyGroupIndex < 0 || currentEnemyGroupIndex >= static_cast<int32_t>(totalEnemyGroup.size())) {
    return nullptr;
  }
  return totalEnemyGroup[static_cast<size_t>(currentEnemyGroupIndex)];
}

// The index moves on as soon as a wave is chosen, even if it has to wait. With index 0 and wave 1
// delayed by 3 s, the index becomes 1 at once, and when the count runs out GetCurrentEnemyGroup
// returns wave 1. While the count runs, dead enemies are not cleared and no further wave is tried.
void QxStage::DoLogic(QxWorld& world, float delta) {
  if (nextGroupDelay > 0) {
    nextGroupDelay -= delta;
    if (nextGroupDelay <= 0) {
      nextGroupDelay = -1;
      AddEnemyGroupToCurrent(GetCurrentEnemyGroup(), world);
    }
    return;
  }
  DropDeadEnemies();
  const int32_t waveNum = static_cast<int32_t>(totalEnemyGroup.size());
  if (waveNum == 0 || currentEnemyGroupIndex >= waveNum - 1) return;
  // Any negative index is brought to -1 so that the next wave is 0.
  if (currentEnemyGroupIndex < 0) currentEnemyGroupIndex = -1;
  const std::shared_ptr<QxEnemyGroup> next = totalEnemyGroup[static_cast<size_t>(currentEnemyGroupIndex + 1)];
  if (!next || !next->IsMatch(*this)) return;
  if (next->delay <= 0) {
    AddEnemyGroupToCurrent(next, world);
  } else {
    nextGroupDelay = static_cast<float>(next->delay);
  }
  ++currentEnemyGroupIndex;
}

// Removes an enemy only once it is dead and its action is the death action or none, so one still
// finishing another action stays. Survivors are moved forward in order: [A, dead, B] becomes [A,
// B]. Leaving the list is also what makes each kill count once.
void QxStage::DropDeadEnemies() {
  GameViewController* controller = GameViewController::ShareGameViewController();
  size_t kept = 0;
  for (size_t i = 0; i < currentEnemyArray.size(); ++i) {
    const std::shared_ptr<QxEnemy>& enemy = currentEnemyArray[i];
    const bool deathShown =
        enemy && enemy->IsDead() && (!enemy->action || enemy->action->actionType == STANDARD_ACTION::ACTION_DEAD);
    if (!deathShown) {
      if (kept != i) currentEnemyArray[kept] = std::move(currentEnemyArray[i]);
      ++kept;
      continue;
    }
    if (controller) ++controller->totalKillEnemyNum;
    enemy->CleanAnimation();
  }
  currentEnemyArray.resize(kept);
}

void QxStage::AddEnemyGroupToCurrent(const std::shared_ptr<QxEnemyGroup>& group, QxWorld& world) {
  if (!group) return;
  const auto found = std::find(totalEnemyGroup.begin(), totalEnemyGroup.end(), group);
  if (found != totalEnemyGroup.end()) {
    // Prepares the wave two places ahead. InitFirstTimeAnimations builds the two waves after the
    // starting index, so from -1 it builds 0 and 1, and the entry of wave 0 then builds 2. Past
    // the last wave the call does nothing.
    InitEnemyAnimationsByGroupIndex(static_cast<int32_t>(found - totalEnemyGroup.begin()) + 2);
  }
  GameViewController* controller = GameViewController::ShareGameViewController();
  for (const QxEnemyInfo& entry : group->enemyInfoArray) {
    const std::shared_ptr<QxEnemy>& enemy = entry.enemy;
    if (!enemy) continue;
    enemy->Recover();
    enemy->InitializeAttachedBattleVisuals();
    enemy->ResetSkillCooldown();
    enemy->SetAction_Stand();
    if (entry.appearRegion) enemy->currentPos = entry.appearRegion->GetRandomPos();
    // Undoes the hiding done when the animation was built.
    enemy->isHide = false;
    currentEnemyArray.push_back(enemy);
    world.AddObjectToWorld(enemy);
    if (controller) enemy->AddAggro(controller->EnemyConfirmTarget(*enemy), enemy->defaultAggro);
    if (enemy->attackType != ATTACK_TYPE::ATTACK_TYPE_FAR && enemy->attackType != ATTACK_TYPE::ATTACK_TYPE_HEAL) continue;
    // Ranged enemies walk in: up from below the field, else two region widths toward its middle.
    const Vector2 pos = enemy->currentPos;
    const float width = entry.appearRegion ? entry.appearRegion->region.width : 0;
    // The position must be set by now, as the goal is measured from it. With a region width of 80,
    // an enemy at x 1200, right of FieldCenterX, walks to 1040, and one at x -50, left of it,
    // walks to 110.
    const Vector2 walkTo = pos.y < 0 ? Vector2(pos.x, static_cast<float>(QxCommon::Random(RangedWalkInMaxY)))
                                     : Vector2(pos.x + 2 * (pos.x > FieldCenterX ? -width : width), pos.y);
    enemy->currentGoal = std::make_shared<QxCharGoalMoveTo>(walkTo);
  }
}

// A win is checked first, so it stands even if the last hero falls in the same step. Heroes with
// isCantBeAttack set are passed over and cannot keep the battle going.
BATTLE_RESULT QxStage::IsStageFinish() const {
  const int32_t waveNum = static_cast<int32_t>(totalEnemyGroup.size());
  if (currentEnemyArray.empty() && currentEnemyGroupIndex != -1) {
    if (currentEnemyGroupIndex >= waveNum) return BATTLE_RESULT::BATTLE_RESULT_WIN;
    // An empty list is not enough here: the index already points at the last wave while that wave
    // is still waiting out its delay.
    if (currentEnemyGroupIndex == waveNum - 1 && totalEnemyGroup.back() && totalEnemyGroup.back()->IsAllEnemyDead()) {
      return BATTLE_RESULT::BATTLE_RESULT_WIN;
    }
  }
  if (const GameViewController* controller = GameViewController::ShareGameViewController()) {
    for (const auto& hero : controller->battleHeroArray) {
      if (!hero || hero->isCantBeAttack) continue;
      if (!hero->IsDead()) return BATTLE_RESULT::BATTLE_RESULT_NONE;
      // A dead hero whose revival buffer has a revival left rises again.
      const auto reborn = hero->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_REBORN);
      // A value of 2 with rebornTime 1 leaves one revival; at rebornTime 2 none is left.
      if (reborn && reborn->bufferInfo.value > static_cast<float>(hero->rebornTime)) return BATTLE_RESULT::BATTLE_RESULT_NONE;
    }
  }
  return BATTLE_RESULT::BATTLE_RESULT_FALSE;
}

void QxStage::InitFirstTimeAnimations(Transform* ownerBattleFlashRoot) {
  battleFlashRoot = ownerBattleFlashRoot;
  InitEnemyAnimationsByGroupIndex(currentEnemyGroupIndex + 1);
  InitEnemyAnimationsByGroupIndex(currentEnemyGroupIndex + 2);
}

// Builds the players of one wave ahead of its entry and leaves them hidden. An index out of range
// or a missing root is ignored, so callers can ask for waves past the end.
void QxStage::InitEnemyAnimationsByGroupIndex(int32_t groupIndex) {
  if (groupIndex < 0 || groupIndex >= static_cast<int32_t>(totalEnemyGroup.size()) || !battleFlashRoot) return;
  const auto& wave = totalEnemyGroup[static_cast<size_t>(groupIndex)];
  if (!wave) return;
  for (const QxEnemyInfo& entry : wave->enemyInfoArray) {
    QxEnemy* enemy = entry.enemy.get();
    if (!enemy) continue;
    enemy->CreateFlashGo(battleFlashRoot, "enemy_" + std::to_string(enemy->charId), Vector3{0, 0, 0}, Vector3{1, 1, 1},
                         EnemySortingOffset);
    enemy->InitAnimation();
    enemy->isHide = true;
    enemy->SyncRender();
  }
}

void QxStage::InitAllEnemyAnimations(Transform* ownerBattleFlashRoot) {
  battleFlashRoot = ownerBattleFlashRoot;
  for (int32_t i = 0; i < static_cast<int32_t>(totalEnemyGroup.size()); ++i) {
    if (!totalEnemyGroup[static_cast<size_t>(i)]) continue;
    for (const QxEnemyInfo& entry : totalEnemyGroup[static_cast<size_t>(i)]->enemyInfoArray) {
      if (entry.enemy) entry.enemy->Recover();
    }
    InitEnemyAnimationsByGroupIndex(i);
  }
}

void QxStage::CleanAllEnemyAnimations() {
  ForEachWaveEnemy([](QxEnemy& enemy) {
    enemy.CleanAnimation();
    enemy.DisposeAttachedBattleVisuals();
    enemy.DisposeFlashGo();
  });
  // With the root cleared, later requests to build a wave return early until an Init method sets
  // it again.
  battleFlashRoot = nullptr;
}

// The reward falls by a sixth for each step the strongest hero's value reaches above rewardOrigin.
// With origin 1000 and step 100, 1099 still gives 1, 1100 gives 5/6, 1250 gives 4/6 and 1600 gives
// 0. A step of 0 gives 0 for any value above the origin.
float QxStage::GetRewardPercent(int32_t maxHeroCp) const {
  if (rewardOrigin >= maxHeroCp) return 1;
  float factor = 1;
  int64_t threshold = rewardOrigin;  // six steps of a table's int32 may pass the int32 range
  for (int n = RewardReductionSteps; n >= 1; --n) {
    threshold += rewardStep;
    if (maxHeroCp < threshold) break;
    // The last step sets 0 outright, since repeated subtraction of a rounded sixth could leave a
    // small remainder.
    factor = n == 1 ? 0.0f : factor - 1.0f / RewardReductionSteps;
  }
  return factor;
}

}  // namespace nv1::game
