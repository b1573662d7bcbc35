#pragma once
// Comparison of secrets (authentication tags) whose running time does not depend on where
// the first difference lies, so a forger learns nothing from timing.
#include "engine/platform/Bytes.h"

namespace nv1 {

class ConstantTime {
 public:
  // False when the lengths differ (the length is not secret); otherwise every byte is looked
  // at, with no early exit, and the result is whether all are equal.
  static bool Equals(ByteSpan a, ByteSpan b);
};

}  // namespace nv1
