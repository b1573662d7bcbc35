// The battle step the screen runs once per frame.
#include "engine/core/Time.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxChar.h"
#include "src/data/QxStage.h"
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

}  // namespace nv1::game
