#pragma once
// A direction on the battle field or the screen. Characters face only DIR_LEFT or DIR_RIGHT;
// the world's shake runs along DIR_UP (vertical) or DIR_LEFT (horizontal).
#include <cstdint>

namespace nv1::game {

enum class DIR : int32_t {
  DIR_UP = 0,
  DIR_DOWN = 1,
  DIR_LEFT = 2,
  DIR_RIGHT = 3,
  DIR_NONE = 4,
};

}  // namespace nv1::game
