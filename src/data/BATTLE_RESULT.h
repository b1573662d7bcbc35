#pragma once
// Outcome of a battle: still running, won, or lost.
#include <cstdint>

namespace nv1::game {

enum class BATTLE_RESULT : int32_t {
  BATTLE_RESULT_NONE = 0,
  BATTLE_RESULT_WIN = 1,
  BATTLE_RESULT_FALSE = 2,
};

}  // namespace nv1::game
