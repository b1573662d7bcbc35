// Stand-ins for the controller's duties whose own files are not built yet: each keeps the battle
// consistent (and its tests honest) until the screen's files take it over.
//   DoTutorialLogic                the first stage's script (the tutorial file)
//   BuildTutorialCommands          the first stage's script (the tutorial file)
#include "src/battle_ui/GameViewController.h"

namespace nv1::game {

// Stand-in: the tutorial's script does not run yet.
void GameViewController::DoTutorialLogic() {}

// Stand-in: without its script the tutorial stage is fought as an ordinary battle.
bool GameViewController::BuildTutorialCommands() { return false; }

}  // namespace nv1::game
