#include "engine/render/DrawOrder.h"

#include <algorithm>

namespace nv1 {

bool DrawsBefore(std::span<const SortStep> a, std::span<const SortStep> b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const SortStep& x = a[i];
    const SortStep& y = b[i];
    if (x.order != y.order) return x.order < y.order;
    if (x.depth != y.depth) return x.depth > y.depth;
    if (x.sequence != y.sequence) return x.sequence < y.sequence;
  }
  // Equal so far: only the same renderer, or a malformed key; keep the order strict and weak.
  return a.size() < b.size();
}

}  // namespace nv1
