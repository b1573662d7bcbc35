#pragma once
// The scheduler behind the waits of engine/core/Waits.h: the frame loop resumes them here. Game
// code awaits the waits and never calls the scheduler.
#include <coroutine>
#include <cstddef>

#include "engine/core/Waits.h"

namespace nv1 {

class TaskScheduler {
 public:
  // Frame loop: runs the posts from other threads, then resumes the waits that are due, in
  // the order they began.
  static void RunContinuations();
  // Resumes at once, as cancelled, the waits of routines whose owner has just stopped them.
  static void ResumeStopped();
  static size_t WaitingCount();
  // Destroys every parked coroutine and drops the dispatcher's queue.
  static void ResetForTests();

 private:
  friend struct detail::FrameAwaiter;
  static void Park(std::coroutine_handle<> handle, detail::PromiseBase* promise, detail::FrameAwaiter* awaiter);
};

}  // namespace nv1
