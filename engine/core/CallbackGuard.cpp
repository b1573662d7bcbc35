#include "engine/core/CallbackGuard.h"

#include <string>

namespace nv1 {
namespace {

// The message with every cause the error carries (std::throw_with_nested), outermost first,
// so a failure reported at the boundary still says what went wrong underneath.
std::string DescribeWithCauses(const std::exception& e) {
  std::string text = e.what();
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& inner) {
    text += " ---> " + DescribeWithCauses(inner);
  } catch (...) {
    text += " ---> Unknown exception";
  }
  return text;
}

}  // namespace

void LogEscapedException(const SceneObject* context) {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(DescribeWithCauses(e), context);
  } catch (...) {
    Log::Error("Unknown exception", context);
  }
}

}  // namespace nv1
