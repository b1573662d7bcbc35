#pragma once
// Work posted from any thread to run on the main thread, drained once per frame at the start of
// the task-continuation phase, in the order posted. Work posted while draining waits for the
// next frame. An exception escaping a posted action is logged.
#include <functional>

namespace nv1 {

class MainThreadDispatcher {
 public:
  static void Post(std::function<void()> action);
  // Main thread: runs the action on the main thread in the first frame whose real time since
  // start-up reaches `due` seconds.
  static void PostWhenDue(double due, std::function<void()> action);
  static void Drain();
  static bool IsMainThread();
  static size_t PendingCount();
  // Drops what is queued and makes the calling thread the main thread.
  static void ResetForTests();
};

}  // namespace nv1
