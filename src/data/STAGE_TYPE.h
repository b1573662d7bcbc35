#pragma once
// Kind of a stage: a street's first or last stage, an ordinary one, or one of the two arenas.
#include <cstdint>

namespace nv1::game {

enum class STAGE_TYPE : int32_t {
  STAGE_TYPE_NORMAL = 0,
  STAGE_TYPE_START = 1,
  STAGE_TYPE_END = 2,
  STAGE_TYPE_ARENA1 = 3,
  STAGE_TYPE_ARENA2 = 4,
};

}  // namespace nv1::game
