#pragma once
// Reach of a skill's effects and of aggro: the one target, or everyone in range.
#include <cstdint>

namespace nv1::game {

enum class RANGE_TYPE : int32_t {
  RANGE_TYPE_SINGLE = 0,
  RANGE_TYPE_ALL = 1,
};

}  // namespace nv1::game
