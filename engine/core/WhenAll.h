#pragma once
// Awaiting several running tasks together: WhenAll completes once every task has completed,
// whatever order they finish in. Its outcome is the first failure in argument order, else a
// cancellation when any task was cancelled, else success. Every task's outcome is observed, so
// none of them logs its failure on its own.
//
//   co_await WhenAll(Shake(rect, token), Fade(group, 0, 1, 0.2f, token));
#include <vector>

#include "engine/core/Task.h"

namespace nv1 {

Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class... Tasks>
  requires(sizeof...(Tasks) > 0 && (std::is_same_v<std::decay_t<Tasks>, Task<void>> && ...))
Task<void> WhenAll(Tasks&&... tasks) {
  std::vector<Task<void>> list;
  list.reserve(sizeof...(Tasks));
  (list.push_back(std::forward<Tasks>(tasks)), ...);
  return WhenAll(std::move(list));
}

}  // namespace nv1
