#pragma once
// Which side a buffer effect is for: the user's, the opponents', or both.
#include <cstdint>

namespace nv1::game {

enum class BUFFER_OR_DEBUFFER : int32_t {
  BUFFER = 0,
  DEBUFFER = 1,
  BUFFER_AND_DEBUFFER = 2,
};

}  // namespace nv1::game
