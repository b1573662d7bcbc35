#pragma once
// The bonus a talent point gives; ADD_SKILL points teach the skill whose id is their value.
#include <cstdint>

namespace nv1::game {

enum class TALENT_BUFFER_TYPE : int32_t {
  TALENT_BUFFER_TYPE_ADD_HP = 0,
  TALENT_BUFFER_TYPE_ADD_AP = 1,
  TALENT_BUFFER_TYPE_ADD_DP = 2,
  TALENT_BUFFER_TYPE_ADD_CRI = 3,
  TALENT_BUFFER_TYPE_ADD_SKILL = 4,
};

}  // namespace nv1::game
