#pragma once
// The actions a character can be in; each has its clip (ACTION_DEAD keeps the last one shown).
#include <cstdint>

namespace nv1::game {

enum class STANDARD_ACTION : int32_t {
  ACTION_MOVE = 0,
  ACTION_STAND = 1,
  ACTION_ATTACK1 = 2,
  ACTION_ATTACK2 = 3,
  ACTION_ATTACK3 = 4,
  ACTION_BE_HITED = 5,
  ACTION_DOWN = 6,
  ACTION_GET_UP = 7,
  ACTION_DEAD = 8,
  ACTION_HEAL = 9,
  ACTION_FALL_BACK = 10,
  ACTION_FALL_DOWN = 11,
  ACTION_DEAD_HEAD_SHOT = 12,
  ACTION_DEAD_SWORD = 13,
  ACTION_USE_SKILL = 14,
  ACTION_USE_SKILL_2 = 15,
  ACTION_USE_SKILL_3 = 16,
  ACTION_USE_SKILL_4 = 17,
  ACTION_USE_SKILL_5 = 18,
  ACTION_WIN = 19,
  ACTION_RUSH_WITH_SKILL = 20,
};

}  // namespace nv1::game
