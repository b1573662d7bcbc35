#pragma once
// The death presentation of a character killed by a blow.
#include <cstdint>

namespace nv1::game {

enum class DEAD_TYPE : int32_t {
  DEAD_TYPE_NORMAL = 0,
  DEAD_TYPE_HEAD_SHOT = 1,
  DEAD_TYPE_FALL_BACK = 2,
  DEAD_TYPE_SWORD = 3,
};

}  // namespace nv1::game
