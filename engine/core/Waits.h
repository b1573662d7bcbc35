#pragma once
// Waits measured in frames and clocks, resumed by the frame loop's task-continuation phase.
//
//   co_await NextFrame();                     resumes in the next frame
//   co_await WaitForSeconds(s);               scaled time (stands still at time scale 0)
//   co_await WaitForUnscaledSeconds(s);       unscaled frame time
//   co_await WaitForRealtimeSeconds(s);       real time since start-up
//   co_await WaitUntil(predicate);            the first frame the predicate holds (at once when
//                                             it already does)
// Each takes an optional cancellation token: a wait whose token is cancelled resumes in the next
// continuation phase by throwing OperationCanceledError (at once, when the token is already
// cancelled at the wait). A wait never resumes in the frame it began, and waits of zero or less
// seconds do not suspend.
#include <coroutine>
#include <exception>
#include <functional>
#include <type_traits>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"

namespace nv1 {

namespace detail {

struct FrameAwaiter {
  std::function<bool()> due;  // checked once per frame
  CancellationToken token;
  bool readyNow = false;
  bool canceled = false;
  std::exception_ptr error;

  bool await_ready() {
    if (token.IsCancellationRequested()) {
      canceled = true;
      return true;
    }
    return readyNow;
  }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> handle) {
    PromiseBase* promise = nullptr;
    if constexpr (std::is_base_of_v<PromiseBase, P>) promise = &handle.promise();
    if (promise && promise->StopRequested()) {
      canceled = true;
      return false;
    }
    Park(handle, promise);
    return true;
  }
  void await_resume() {
    if (canceled) throw OperationCanceledError();
    if (error) std::rethrow_exception(error);
  }

 private:
  void Park(std::coroutine_handle<> handle, PromiseBase* promise);
};

}  // namespace detail

detail::FrameAwaiter NextFrame(CancellationToken token = {});
detail::FrameAwaiter WaitForSeconds(double seconds, CancellationToken token = {});
detail::FrameAwaiter WaitForUnscaledSeconds(double seconds, CancellationToken token = {});
detail::FrameAwaiter WaitForRealtimeSeconds(double seconds, CancellationToken token = {});
detail::FrameAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {});

}  // namespace nv1
