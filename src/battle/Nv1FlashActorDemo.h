#pragma once
// A developer's tryout of the character animations, on a scene of its own: once the player
// state exists it takes one hero from it, builds that hero's animation player under its own
// object with the hero's clip set, and then loops through DemoActions for ever, each action
// facing right and then left for actionShowSeconds (scaled time) apiece, logging each one.
// The hero is the player state's own: its player and clips are released when the component is
// destroyed, so a battle after the tryout registers them afresh.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "src/data/DIR.h"
#include "src/battle/STANDARD_ACTION.h"

namespace nv1::game {

class QxHero;

class Nv1FlashActorDemo final : public Component {
  NV1_COMPONENT(Nv1FlashActorDemo)

 public:
  static constexpr std::array<STANDARD_ACTION, 5> DemoActions = {
      STANDARD_ACTION::ACTION_STAND, STANDARD_ACTION::ACTION_MOVE, STANDARD_ACTION::ACTION_ATTACK1,
      STANDARD_ACTION::ACTION_BE_HITED, STANDARD_ACTION::ACTION_WIN};

  int32_t heroCharId = 1;
  float actionShowSeconds = 2;
  Vector3 actorWorldPosition{0, 0, 0};
  float actorScale = 1;
  std::shared_ptr<QxHero> demoHero;

  void Reflect(Reflector& r) override;
  void Start() override;
  void OnDestroy() override;

  // The names the log lines give an action and a facing.
  static std::string ActionName(STANDARD_ACTION action);
  static std::string DirName(DIR dir);

 private:
  Task<void> RunDemo();
};

}  // namespace nv1::game
