// Stand-ins for the controller's duties whose own files are not built yet: each keeps the battle
// consistent (and its tests honest) until the screen's files take it over.
//   FinishBattle, BossDownFinish   results and the victory sequence (the results file)
//   DoTutorialLogic                the first stage's script (the tutorial file)
//   PauseButtonClicked             the pause view
//   BuildTutorialCommands          the first stage's script (the tutorial file)
//   CancelBattleResultDelay        the wait before the first result modal (the results file)
//   SkillButtonClicked             a skill used from its button (the skill actions)
#include "src/battle/GameViewController.h"

namespace nv1::game {

// Stand-in: no result modal and no return to the city yet.
void GameViewController::FinishBattle() {}

// Stand-in: the victory is declared, without its effect, poses or result view.
void GameViewController::BossDownFinish() {
  if (battleResut != BATTLE_RESULT::BATTLE_RESULT_NONE) return;
  battleResut = BATTLE_RESULT::BATTLE_RESULT_WIN;
  logicSpeedDelta = 1;
}

// Stand-in: the tutorial's script does not run yet.
void GameViewController::DoTutorialLogic() {}

// Stand-in: there is no pause view yet; the pause button does nothing.
void GameViewController::PauseButtonClicked() {}

// Stand-in: without its script the tutorial stage is fought as an ordinary battle.
bool GameViewController::BuildTutorialCommands() { return false; }

// Stand-in: no result delay runs yet.
void GameViewController::CancelBattleResultDelay() {}

// Stand-in: characters cannot use skills yet.
void GameViewController::SkillButtonClicked(const std::shared_ptr<QxSkillInfo>&) {}

}  // namespace nv1::game
