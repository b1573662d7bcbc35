#pragma once
// The developer menu's maximum equipment: every hero (recruited or not) gets, in the hand,
// necklace and ring slots, a new identified copy of the best item it may wear there (the highest
// star level, then the highest id). What the heroes were wearing goes back to the warehouse;
// when the warehouse cannot take it all, nothing changes and the command fails.
#include <array>

#include "src/data/EQUIP_POS.h"

namespace nv1::game {

class GameData;

class Nv1DebugHeroEquipmentUtility {
 public:
  static constexpr std::array<EQUIP_POS, 3> EquipmentPositions = {
      EQUIP_POS::EQUIP_POS_HAND, EQUIP_POS::EQUIP_POS_NECKLACE, EQUIP_POS::EQUIP_POS_RING};

  // True when done (also when nothing could be worn: `equippedSlotCount` is 0 then); false, with
  // a warning, without a player state or an item table, or when the warehouse is too full for
  // what the heroes wore. Saves when anything was equipped.
  static bool TryEquipAllHeroesMaxStar(GameData* gameData, int& equippedSlotCount);
};

}  // namespace nv1::game
