// The player's touches on the battle field as orders for the selected hero.
#include "src/battle/GameViewController.h"

namespace nv1::game {

// Stand-in: touches give no orders yet.
bool GameViewController::HandleUnsupportedMultiTouch() { return false; }

// Stand-in: touches give no orders yet.
void GameViewController::HandleTouch() {}

}  // namespace nv1::game
