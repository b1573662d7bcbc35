#pragma once
// How an enemy without aggro picks its hero. The enemy table also uses the value 6, which has no
// member, for the patrolling boss; the enumeration holds it like any other value.
#include <cstdint>

namespace nv1::game {

enum class ENENMY_STRATEGY : int32_t {
  STRATEGY_RANDOM = 0,
  STRATEGY_HEALER_FIRST = 1,
  STRATEGY_FAR_ATK_FIRST = 2,
  STRATEGY_NEAR_FIRST = 3,
  STRATEGY_HP_LESS_FIRST = 4,
  STRATEGY_HP_MORE_FIRST = 5,
};

}  // namespace nv1::game
