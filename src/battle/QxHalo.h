#pragma once
// A halo a character owns. So far only the look of the buffers it lends is here: the halo
// itself (its area, its lending and its ageing) is not built yet.
#include <cstdint>

#include "src/battle/BUFFER_TYPE.h"

namespace nv1::game {

class QxHalo {
 public:
  // The effect id shown on a character holding a buffer lent by a halo; 0 shows none.
  static int32_t GetBufferAniId(BUFFER_TYPE bufferType, int32_t value);
};

}  // namespace nv1::game
