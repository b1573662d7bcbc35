#pragma once
// A character's class; JOB_ENEMY and JOB_ALL only name the targets of a fame title's bonuses.
#include <cstdint>

namespace nv1::game {

enum class JOB : int32_t {
  JOB_BOXER = 1,
  JOB_GUNNER = 2,
  JOB_HEALER = 3,
  JOB_ASSASSIN = 4,
  JOB_VAMPIRE = 5,
  JOB_TAMER = 6,
  JOB_BRUCE = 7,
  JOB_PUNK = 8,
  JOB_DOG = 9,
  JOB_ENEMY = 98,
  JOB_ALL = 99,
};

}  // namespace nv1::game
