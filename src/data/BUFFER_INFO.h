#pragma once
// One buffer effect as skills, items, talents and fame titles give it. Copied by value.
#include <cstdint>

#include "src/data/BUFFER_OR_DEBUFFER.h"
#include "src/data/BUFFER_TYPE.h"

namespace nv1::game {

struct BUFFER_INFO {
  BUFFER_TYPE bufferType = BUFFER_TYPE::BUFFER_TYPE_HURT;
  float value = 0;  // a percent for most kinds
  int32_t time = 0;  // seconds
  BUFFER_OR_DEBUFFER bufferOrDebuffer = BUFFER_OR_DEBUFFER::BUFFER;

  constexpr BUFFER_INFO() = default;
  constexpr BUFFER_INFO(BUFFER_TYPE bufferType_, float value_, int32_t time_, BUFFER_OR_DEBUFFER bufferOrDebuffer_)
      : bufferType(bufferType_), value(value_), time(time_), bufferOrDebuffer(bufferOrDebuffer_) {}
  constexpr bool operator==(const BUFFER_INFO&) const = default;
};

}  // namespace nv1::game
