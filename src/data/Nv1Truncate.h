#pragma once
// Truncation toward zero of the stat rules' float sums into 32-bit stats. It saturates at the
// ends of the range (and gives 0 for NaN) where a plain cast would be undefined, so extreme
// table values cannot break a hero's numbers.
#include <cmath>
#include <cstdint>
#include <limits>

namespace nv1::game {

inline int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  if (value <= kMin) return std::numeric_limits<int32_t>::min();
  if (value >= kMax) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

}  // namespace nv1::game
