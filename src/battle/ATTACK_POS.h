#pragma once
// The six melee slots around a character, each held by at most one attacker of the other side;
// NONE holds no slot and FAR is a ranged attacker (it holds none either).
#include <cstdint>

namespace nv1::game {

enum class ATTACK_POS : int32_t {
  ATTACK_POS_LEFT = 0,
  ATTACK_POS_RIGHT = 1,
  ATTACK_POS_RIGHT_UP = 2,
  ATTACK_POS_LEFT_UP = 3,
  ATTACK_POS_RIGHT_DOWN = 4,
  ATTACK_POS_LEFT_DOWN = 5,
  ATTACK_POS_NUM = 6,
  ATTACK_POS_NONE = 7,
  ATTACK_POS_FAR = 8,
};

// A slot proper: LEFT to LEFT_DOWN.
constexpr bool IsAttackSlot(ATTACK_POS pos) {
  return static_cast<int32_t>(pos) >= 0 && pos < ATTACK_POS::ATTACK_POS_NUM;
}

}  // namespace nv1::game
