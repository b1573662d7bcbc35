#pragma once
// A task completed by hand. The first TrySet... wins; later ones return false and change
// nothing. With runContinuationsAsynchronously, what waits on the task resumes on a later turn
// of the main-thread dispatcher rather than inside the call that completed it. Main thread
// only; other threads post to the main thread first. Dropping the source without completing it
// abandons its task (see Task.h).
#include <exception>
#include <memory>
#include <utility>

#include "engine/core/Task.h"

namespace nv1 {

template <class T = void>
class TaskCompletionSource {
 public:
  explicit TaskCompletionSource(bool runContinuationsAsynchronously = false)
      : state_(std::make_shared<detail::TaskState<T>>()) {
    state_->runContinuationsAsynchronously = runContinuationsAsynchronously;
  }
  ~TaskCompletionSource() {
    if (state_ && !state_->done()) state_->Abandon();
  }
  TaskCompletionSource(TaskCompletionSource&&) noexcept = default;
  TaskCompletionSource& operator=(TaskCompletionSource&&) noexcept = default;

  Task<T> task() const { return Task<T>(state_); }

  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  bool TrySetResult(U value) {
    if (state_->done()) return false;
    state_->value.emplace(std::move(value));
    state_->Complete();
    return true;
  }
  template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
  bool TrySetResult() {
    if (state_->done()) return false;
    state_->Complete();
    return true;
  }
  bool TrySetException(std::exception_ptr error) {
    if (state_->done()) return false;
    state_->SetError(std::move(error));
    state_->Complete();
    return true;
  }
  bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledError())); }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

}  // namespace nv1
