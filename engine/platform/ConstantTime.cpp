#include "engine/platform/ConstantTime.h"

namespace nv1 {

bool ConstantTime::Equals(ByteSpan a, ByteSpan b) {
  if (a.size() != b.size()) return false;
  // The volatile accumulator keeps the compiler from turning the loop into an early exit.
  volatile uint8_t difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference = difference | static_cast<uint8_t>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace nv1
