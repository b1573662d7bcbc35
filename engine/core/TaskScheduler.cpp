#include "engine/core/TaskScheduler.h"

#include <algorithm>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Time.h"

namespace nv1 {
namespace {

struct ParkedWait {
  std::coroutine_handle<> handle;
  detail::PromiseBase* promise;
  detail::FrameAwaiter* awaiter;  // lives in the parked frame
  int parkedInFrame;
  int checkedInPass = 0;
};

struct SchedulerState {
  // One list, in the order the waits began, so that a stop requested while a pass runs finds
  // every wait of the stopped routine (see ResumeStopped).
  std::vector<ParkedWait> parked;
  int pass = 0;
};

SchedulerState& State() {
  static SchedulerState* state = new SchedulerState;
  return *state;
}

// Frame sums of 1/60 s do not add up exactly; a wait counts as over a hair before its end.
constexpr double kTimeTolerance = 1e-6;

detail::FrameAwaiter Make(std::function<bool()> due, CancellationToken token, bool readyNow) {
  detail::FrameAwaiter a;
  a.due = std::move(due);
  a.token = std::move(token);
  a.readyNow = readyNow;
  return a;
}

detail::FrameAwaiter WaitFor(double seconds, double (*clock)(), CancellationToken token) {
  double end = clock() + seconds;
  return Make([end, clock] { return clock() + kTimeTolerance >= end; }, std::move(token), !(seconds > 0));
}

bool Canceled(const ParkedWait& w) {
  return w.awaiter->token.IsCancellationRequested() || (w.promise && w.promise->StopRequested());
}

}  // namespace

void detail::FrameAwaiter::Park(std::coroutine_handle<> handle, PromiseBase* promise) {
  TaskScheduler::Park(handle, promise, this);
}

void TaskScheduler::Park(std::coroutine_handle<> handle, detail::PromiseBase* promise, detail::FrameAwaiter* awaiter) {
  State().parked.push_back({handle, promise, awaiter, Time::frameCount()});
}

detail::FrameAwaiter NextFrame(CancellationToken token) { return Make([] { return true; }, std::move(token), false); }

detail::FrameAwaiter WaitForSeconds(double seconds, CancellationToken token) {
  return WaitFor(seconds, &Time::timeAsDouble, std::move(token));
}

detail::FrameAwaiter WaitForUnscaledSeconds(double seconds, CancellationToken token) {
  return WaitFor(seconds, &Time::unscaledTimeAsDouble, std::move(token));
}

detail::FrameAwaiter WaitForRealtimeSeconds(double seconds, CancellationToken token) {
  return WaitFor(seconds, &Time::realtimeSinceStartupAsDouble, std::move(token));
}

detail::FrameAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token) {
  bool now = false;
  std::exception_ptr error;
  try {
    now = predicate && predicate();
  } catch (...) {
    error = std::current_exception();
  }
  detail::FrameAwaiter a = Make(std::move(predicate), std::move(token), now || error);
  a.error = error;
  return a;
}

void TaskScheduler::RunContinuations() {
  MainThreadDispatcher::Drain();
  SchedulerState& s = State();
  int frame = Time::frameCount();
  int pass = ++s.pass;
  // Resuming can park new waits and end others, so after each resume the walk starts again
  // from the front; each wait is looked at once per pass.
  size_t i = 0;
  while (i < s.parked.size()) {
    if (s.parked[i].checkedInPass == pass || s.parked[i].parkedInFrame >= frame) {
      ++i;
      continue;
    }
    s.parked[i].checkedInPass = pass;
    // A copy: a predicate may park or end waits and so move the list.
    ParkedWait w = s.parked[i];
    bool resume = false;
    if (Canceled(w)) {
      w.awaiter->canceled = true;
      resume = true;
    } else {
      try {
        resume = !w.awaiter->due || w.awaiter->due();
      } catch (...) {
        w.awaiter->error = std::current_exception();
        resume = true;
      }
    }
    auto at = std::find_if(s.parked.begin(), s.parked.end(),
                           [&w](const ParkedWait& p) { return p.handle == w.handle; });
    if (!resume || at == s.parked.end()) {
      ++i;
      continue;
    }
    s.parked.erase(at);
    w.handle.resume();
    i = 0;
  }
}

void TaskScheduler::ResumeStopped() {
  SchedulerState& s = State();
  // Resuming may park or stop others; take one stopped wait at a time.
  for (;;) {
    size_t i = 0;
    while (i < s.parked.size() && !(s.parked[i].promise && s.parked[i].promise->StopRequested())) ++i;
    if (i == s.parked.size()) return;
    ParkedWait w = s.parked[i];
    s.parked.erase(s.parked.begin() + static_cast<std::ptrdiff_t>(i));
    w.awaiter->canceled = true;
    w.handle.resume();
  }
}

size_t TaskScheduler::WaitingCount() { return State().parked.size(); }

void TaskScheduler::ResetForTests() {
  MainThreadDispatcher::ResetForTests();
  SchedulerState& s = State();
  // Destroying a frame can abandon tasks whose waiters park nothing, but never adds parked waits.
  std::vector<ParkedWait> parked;
  parked.swap(s.parked);
  for (auto& w : parked) w.handle.destroy();
}

}  // namespace nv1
