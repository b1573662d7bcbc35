// The battle step the screen runs once per frame, and the boss's death.
#include "engine/core/Time.h"
#include "src/battle/GameViewController.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxStage.h"
#include "src/data/GameData.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"

namespace nv1::game {

GameViewController::GameViewController() = default;

GameViewController::~GameViewController() { ClearShareGameViewControllerIfCurrent(); }

void GameViewController::DoGameLogic() {
  // The speed at the start of the step paces all of it, even when the step kills the boss.
  const float dt = Time::deltaTime() * logicSpeedDelta;
  if (!pauseView) {
    DoTotalLogic();
    if (isTutorialStage) DoTutorialLogic();
    const std::shared_ptr<GameData> gameData = GameData::Current();
    world.DoLogic(gameData.get(), dt);
    SyncBattlePlaybackSpeed();
    if (currentStage && isTutorialStage) {
      // The tutorial has no waves, but its dead leave the live list all the same.
      currentStage->DropDeadEnemies();
    } else if (currentStage && !world.stopFrameObject && battleResut == BATTLE_RESULT::BATTLE_RESULT_NONE &&
               !bossBeKill) {
      currentStage->DoLogic(world, dt);
    }
  }
  if (!pauseView && !resultTipsView) totalCostTime += dt;
  // The end test runs paused or not; on the tutorial stage only its script ends the battle.
  if (currentStage && battleResut == BATTLE_RESULT::BATTLE_RESULT_NONE && !isTutorialStage) {
    battleResut = currentStage->IsStageFinish();
    FinishBattle();
  }
}

void GameViewController::BossBeKilled() {
  logicSpeedDelta = BossKilledLogicSpeed;
  bossBeKill = true;
  // A copy: the deaths may change the stage's list.
  const std::vector<std::shared_ptr<QxEnemy>> enemies = LiveEnemyArray();
  for (const auto& enemy : enemies) {
    if (!enemy || enemy->IsDead()) continue;
    enemy->ChangeHp(-enemy->maxHp);
    enemy->SetAction_Down(nullptr);
  }
}

}  // namespace nv1::game
