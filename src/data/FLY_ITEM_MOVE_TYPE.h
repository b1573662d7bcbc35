#pragma once
// How a projectile travels. The centre forms aim at the field centre (568, 320).
#include <cstdint>

namespace nv1::game {

enum class FLY_ITEM_MOVE_TYPE : int32_t {
  FLY_ITEM_MOVE_TYPE_LINE = 0,
  FLY_ITEM_MOVE_TYPE_PARABOLA = 1,
  FLY_ITEM_MOVE_TYPE_PARABOLA_CENTER = 2,
  FLY_ITEM_MOVE_TYPE_LINE_CENTER = 3,
  FLY_ITEM_MOVE_TYPE_PLAY_IN_CENTER = 4,
};

}  // namespace nv1::game
