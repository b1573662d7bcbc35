#pragma once
// A battle rank, lower is better. An arena stage keeps its best kill count in the same field,
// so values beyond the members are normal there.
#include <cstdint>

namespace nv1::game {

enum class BATTLE_RESULT_LEVEL : int32_t {
  BATTLE_RESULT_LEVEL_NONE = -1,
  BATTLE_RESULT_LEVEL_S = 0,
  BATTLE_RESULT_LEVEL_A = 1,
  BATTLE_RESULT_LEVEL_B = 2,
  BATTLE_RESULT_LEVEL_C = 3,
  BATTLE_RESULT_LEVEL_NUM = 4,
};

}  // namespace nv1::game
