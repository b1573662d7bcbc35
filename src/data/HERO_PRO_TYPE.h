#pragma once
// A hero property that items and fame titles raise.
#include <cstdint>

namespace nv1::game {

enum class HERO_PRO_TYPE : int32_t {
  HERO_PRO_HP = 0,
  HERO_PRO_AP = 1,
  HERO_PRO_DP = 2,
  HERO_PRO_CRI = 3,
  HERO_PRO_ATKSPEED = 4,
  HERO_PRO_CRIDMG = 5,
  HERO_PRO_COOLDOWN = 6,
  HERO_PRO_ALL = 7,
  HERO_PRO_HP_PERCENT = 8,
  HERO_PRO_AP_PERCENT = 9,
  HERO_PRO_DP_PERCENT = 10,
};

}  // namespace nv1::game
