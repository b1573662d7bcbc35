#pragma once
// The order in which one camera draws its renderers. Every renderer gets a key: one step per
// sorting group it sits in (outermost first) and a last step for itself. Keys compare step by
// step, so a sorting group's subtree draws together, at the group's place among its siblings.
// Within a step: lower sorting order first; then the one further from the camera (larger
// world z) first; then hierarchy order (depth-first, parents before children, siblings in
// order, scene roots in order), which makes every tie deterministic.
#include <cstdint>
#include <span>
#include <vector>

namespace nv1 {

struct SortStep {
  int order = 0;
  float depth = 0;        // world z of the group's or renderer's object
  uint32_t sequence = 0;  // hierarchy order of that object
  constexpr bool operator==(const SortStep&) const = default;
};

struct SortKey {
  std::vector<SortStep> steps;
};

// True when a draws before (under) b.
bool DrawsBefore(std::span<const SortStep> a, std::span<const SortStep> b);
inline bool DrawsBefore(const SortKey& a, const SortKey& b) { return DrawsBefore(a.steps, b.steps); }

}  // namespace nv1
