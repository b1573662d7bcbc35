#pragma once
// An equipment slot of an item and a hero.
#include <cstdint>

namespace nv1::game {

enum class EQUIP_POS : int32_t {
  EQUIP_POS_HAND = 1,
  EQUIP_POS_NECKLACE = 2,
  EQUIP_POS_RING = 3,
};

}  // namespace nv1::game
