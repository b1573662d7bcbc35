#pragma once
// A character's strategy; only STRAGETY_HEAL changes behaviour (it heals), all others attack.
#include <cstdint>

namespace nv1::game {

enum class CHAR_STRAGETY : int32_t {
  STRAGETY_ATTACK_RANDOM = 0,
  STRAGETY_ATTACK_DEF_LESS = 1,
  STRAGETY_ATTACK_HP_LESS = 2,
  STRAGETY_ATTACKER = 3,
  STRAGETY_BLASTER = 4,
  STRAGETY_HEAL = 5,
  STRAGETY_BOSS3 = 6,
};

}  // namespace nv1::game
