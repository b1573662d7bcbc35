#include "engine/core/WhenAll.h"

#include <exception>

namespace nv1 {

// Tasks run from the moment they are called, so awaiting them one after another waits for the
// last to finish without holding any of them back.
Task<void> WhenAll(std::vector<Task<void>> tasks) {
  std::exception_ptr failure;
  std::exception_ptr cancellation;
  for (Task<void>& task : tasks) {
    if (!task.valid()) continue;
    try {
      co_await task;
    } catch (const OperationCanceledError&) {
      if (!cancellation) cancellation = std::current_exception();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  if (cancellation) std::rethrow_exception(cancellation);
}

}  // namespace nv1
