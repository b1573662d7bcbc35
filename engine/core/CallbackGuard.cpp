#include "engine/core/CallbackGuard.h"

namespace nv1 {

void LogEscapedException(const SceneObject* context) {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(e.what(), context);
  } catch (...) {
    Log::Error("Unknown exception", context);
  }
}

}  // namespace nv1
