// The stage's part in the battle: its waves coming in, its dead going, its result and its
// enemies' animations.
#include <algorithm>
#include <string>
#include <utility>

#include "src/app/QxCommon.h"
#include "src/battle/Nv1BattleField.h"
#include "src/battle/QxCharGoal.h"
#include "src/data/QxHero.h"
#include "src/data/QxStage.h"

namespace nv1::game {

// One step does one thing: count down a pending wave, or drop the dead and test whether the next
// wave may start. While the countdown runs nothing is dropped and no further wave is tested, so at
// most one wave is pending.
void QxStage::DoLogic(QxWorld& world, float delta) {
  if (nextGroupDelay > 0) {
    nextGroupDelay -= delta;
    if (nextGroupDelay <= 0) {
      nextGroupDelay = -1;
      // The index already moved on when the delay was set, so the current group here is the wave
      // that was waiting.
      AddEnemyGroupToCurrent(GetCurrentEnemyGroup(), world);
    }
    return;
  }
  // Runs before the wave test so that IsMatch sees the list without the enemies just dropped.
  DropDeadEnemies();
  const int32_t waveNum = static_cast<int32_t>(totalEnemyGroup.size());
  if (waveNum == 0 || currentEnemyGroupIndex >= waveNum - 1) return;
  if (currentEnemyGroupIndex < 0) currentEnemyGroupIndex = -1;
  const std::shared_ptr<QxEnemyGroup> next = totalEnemyGroup[static_cast<size_t>(currentEnemyGroupIndex + 1)];
  if (!next || !next->IsMatch(*this)) return;
  if (next->delay <= 0) {
    AddEnemyGroupToCurrent(next, world);
  } else {
    nextGroupDelay = static_cast<float>(next->delay);
  }
  // Advances for a delayed wave too: with three waves and index 0, a delay of 4 sets index 1 at
  // once, though wave 1 spawns only when the 4 seconds have run out.
  ++currentEnemyGroupIndex;
}

// Compacts the list in place, keeping its order. An enemy that is dead but still in another action
// stays listed, which also holds back the win in IsStageFinish.
void QxStage::DropDeadEnemies() {
  Nv1BattleField* controller = Nv1BattleField::Shared();
  size_t kept = 0;
  for (size_t i = 0; i < currentEnemyArray.size(); ++i) {
    const std::shared_ptr<QxEnemy>& enemy = currentEnemyArray[i];
    const bool deathShown =
        enemy && enemy->IsDead() && (!enemy->action || enemy->action->actionType == STANDARD_ACTION::ACTION_DEAD);
    if (!deathShown) {
      // The test avoids moving a pointer onto itself, which happens as long as nothing has been
      // dropped.
      if (kept != i) currentEnemyArray[kept] = std::move(currentEnemyArray[i]);
      ++kept;
      continue;
    }
    if (controller) ++controller->totalKillEnemyNum;
    // Its clips go with the others when the battle ends: destroying them now would cost the step.
    enemy->RetireAnimation();
  }
  currentEnemyArray.resize(kept);
}

void QxStage::AddEnemyGroupToCurrent(const std::shared_ptr<QxEnemyGroup>& group, QxWorld& world) {
  if (!group) return;
  const auto found = std::find(totalEnemyGroup.begin(), totalEnemyGroup.end(), group);
  if (found != totalEnemyGroup.end()) {
    // Prepares two waves ahead: starting wave 0 prepares wave 2, since InitFirstTimeAnimations has
    // done 0 and 1. Past the last wave the call does nothing.
    InitEnemyAnimationsByGroupIndex(static_cast<int32_t>(found - totalEnemyGroup.begin()) + 2);
  }
  Nv1BattleField* controller = Nv1BattleField::Shared();
  for (const QxEnemyInfo& entry : group->enemyInfoArray) {
    const std::shared_ptr<QxEnemy>& enemy = entry.enemy;
    if (!enemy) continue;
    // The wave entry keeps its enemy object between fights, so its state is restored before it
    // enters.
    enemy->Recover();
    enemy->InitializeAttachedBattleVisuals();
    enemy->ResetSkillCooldown();
    enemy->SetAction_Stand();
    if (entry.appearRegion) enemy->currentPos = entry.appearRegion->GetRandomPos();
    // Undoes the hiding done when its animation was prepared.
    enemy->isHide = false;
    currentEnemyArray.push_back(enemy);
    world.AddObjectToWorld(enemy);
    if (controller) enemy->AddAggro(controller->EnemyConfirmTarget(*enemy), enemy->defaultAggro);
    if (enemy->attackType != ATTACK_TYPE::ATTACK_TYPE_FAR && enemy->attackType != ATTACK_TYPE::ATTACK_TYPE_HEAL) continue;
    // Ranged enemies walk in: up from below the field, else two region widths toward its middle.
    const Vector2 pos = enemy->currentPos;
    const float width = entry.appearRegion ? entry.appearRegion->region.width : 0;
    // A region 50 wide with the enemy at x = -50 gives a goal of x = 50; right of the centre the
    // same distance is subtracted. Without a region the width is 0, so the goal is the enemy's own
    // position unless it stands below the field.
    const Vector2 walkTo = pos.y < 0 ? Vector2(pos.x, static_cast<float>(QxCommon::Random(RangedWalkInMaxY)))
                                     : Vector2(pos.x + 2 * (pos.x > FieldCenterX ? -width : width), pos.y);
    enemy->currentGoal = std::make_shared<QxCharGoalMoveTo>(walkTo);
  }
}

// The win is tested first, so a last enemy and a last hero falling together count as a win.
BATTLE_RESULT QxStage::IsStageFinish() const {
  const int32_t waveNum = static_cast<int32_t>(totalEnemyGroup.size());
  if (currentEnemyArray.empty() && currentEnemyGroupIndex != -1) {
    // Also keeps back() below from being reached with no waves.
    if (currentEnemyGroupIndex >= waveNum) return BATTLE_RESULT::BATTLE_RESULT_WIN;
    // The empty list is not enough: during the last wave's delay the index already points to it
    // while none of its enemies has spawned.
    if (currentEnemyGroupIndex == waveNum - 1 && totalEnemyGroup.back() && totalEnemyGroup.back()->IsAllEnemyDead()) {
      return BATTLE_RESULT::BATTLE_RESULT_WIN;
    }
  }
  if (const Nv1BattleField* controller = Nv1BattleField::Shared()) {
    for (const auto& hero : controller->battleHeroArray) {
      // Heroes that cannot be attacked do not keep the battle going.
      if (!hero || hero->isCantBeAttack) continue;
      if (!hero->IsDead()) return BATTLE_RESULT::BATTLE_RESULT_NONE;
      // A dead hero whose revival buffer has a revival left rises again.
      const auto reborn = hero->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_REBORN);
      // A value of 1 with rebornTime 0 keeps the battle open; with rebornTime 1 it no longer does.
      if (reborn && reborn->bufferInfo.value > static_cast<float>(hero->rebornTime)) return BATTLE_RESULT::BATTLE_RESULT_NONE;
    }
  }
  return BATTLE_RESULT::BATTLE_RESULT_FALSE;
}

// From index -1 this prepares waves 0 and 1. The root must be stored first, because preparing
// without one does nothing.
void QxStage::InitFirstTimeAnimations(Transform* ownerBattleFlashRoot) {
  battleFlashRoot = ownerBattleFlashRoot;
  InitEnemyAnimationsByGroupIndex(currentEnemyGroupIndex + 1);
  InitEnemyAnimationsByGroupIndex(currentEnemyGroupIndex + 2);
}

void QxStage::InitEnemyAnimationsByGroupIndex(int32_t groupIndex) {
  // Callers ask for waves ahead without checking the count, so an index outside the list is simply
  // ignored.
  if (groupIndex < 0 || groupIndex >= static_cast<int32_t>(totalEnemyGroup.size()) || !battleFlashRoot) return;
  const auto& wave = totalEnemyGroup[static_cast<size_t>(groupIndex)];
  if (!wave) return;
  for (const QxEnemyInfo& entry : wave->enemyInfoArray) {
    QxEnemy* enemy = entry.enemy.get();
    if (!enemy) continue;
    enemy->CreateFlashGo(battleFlashRoot, "enemy_" + std::to_string(enemy->charId), Vector3{0, 0, 0}, Vector3{1, 1, 1},
                         EnemySortingOffset);
    enemy->InitAnimation();
    // Hidden until AddEnemyGroupToCurrent brings it in; the sync after it applies this to the
    // display at once.
    enemy->isHide = true;
    enemy->SyncRender();
  }
}

// Needs battleFlashRoot already set, otherwise the loop creates nothing.
void QxStage::PrepareAllEnemyAnimations() {
  for (int32_t i = 0; i < static_cast<int32_t>(totalEnemyGroup.size()); ++i) InitEnemyAnimationsByGroupIndex(i);
  ForEachWaveEnemy([](QxEnemy& enemy) { enemy.PrepareAllAnimations(); });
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

// Goes through the waves, not currentEnemyArray, so enemies already dropped or never spawned are
// released too.
void QxStage::CleanAllEnemyAnimations() {
  ForEachWaveEnemy([](QxEnemy& enemy) {
    enemy.CleanAnimation();
    enemy.DisposeAttachedBattleVisuals();
    enemy.DisposeFlashGo();
  });
  // With no root, later preparation calls do nothing until one of the Init methods stores a new
  // one.
  battleFlashRoot = nullptr;
}

}  // namespace nv1::game
