#pragma once
// The aggro a skill gives: per hit to the enemy hit (RANGE_TYPE_SINGLE), or to every enemy when
// the skill starts (RANGE_TYPE_ALL). Copied by value.
#include <cstdint>

#include "src/data/RANGE_TYPE.h"

namespace nv1::game {

struct AGGRO_INFO {
  RANGE_TYPE aggroRange = RANGE_TYPE::RANGE_TYPE_SINGLE;
  int32_t aggro = 0;

  constexpr AGGRO_INFO() = default;
  constexpr AGGRO_INFO(RANGE_TYPE aggroRange_, int32_t aggro_) : aggroRange(aggroRange_), aggro(aggro_) {}
  constexpr bool operator==(const AGGRO_INFO&) const = default;
};

}  // namespace nv1::game
