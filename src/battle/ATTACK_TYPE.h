#pragma once
// How a character attacks: in melee, from range, or by healing its own side.
#include <cstdint>

namespace nv1::game {

enum class ATTACK_TYPE : int32_t {
  ATTACK_TYPE_MELEE = 0,
  ATTACK_TYPE_FAR = 1,
  ATTACK_TYPE_HEAL = 2,
};

}  // namespace nv1::game
