#pragma once
// The engine's callback boundary: whatever escapes a component callback, a frame hook or a task
// is logged as an error with its text, and the caller goes on with the frame.
#include <exception>
#include <utility>

#include "engine/core/Log.h"

namespace nv1 {

// Logs an exception caught at the boundary (call only from inside a catch block).
void LogEscapedException(const SceneObject* context);

// Runs f; returns false when it threw (the exception has been logged).
template <class F>
bool RunGuarded(F&& f, const SceneObject* context = nullptr) {
  try {
    std::forward<F>(f)();
    return true;
  } catch (...) {
    LogEscapedException(context);
    return false;
  }
}

}  // namespace nv1
