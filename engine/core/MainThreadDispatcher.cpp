/*
 * Queues actions under a mutex and runs them on the thread that calls Drain. Drain takes the whole
 * queue in one swap and runs it unlocked, so an action may post again without deadlock, and that
 * post waits for the next Drain. PostWhenDue relies on this to requeue itself until its time has
 * come.
 */
#include "engine/core/MainThreadDispatcher.h"

#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Time.h"

namespace nv1 {
namespace {

struct DispatcherState {
  std::mutex mutex;
  std::vector<std::function<void()>> queue;
  std::thread::id mainThread = std::this_thread::get_id();
};

DispatcherState& State() {
  static DispatcherState* state = new DispatcherState;
  return *state;
}

}  // namespace

void MainThreadDispatcher::Post(std::function<void()> action) {
  if (!action) return;
  DispatcherState& s = State();
  std::lock_guard lock(s.mutex);
  s.queue.push_back(std::move(action));
}

// With due at 2.0, a drain at 1.98 queues the action again and one at 2.01 runs it.
void MainThreadDispatcher::PostWhenDue(double due, std::function<void()> action) {
  if (!action) return;
  Post([due, action = std::move(action)]() mutable {
    if (Time::realtimeSinceStartupAsDouble() >= due) {
      action();
    } else {
      PostWhenDue(due, std::move(action));
    }
  });
}

void MainThreadDispatcher::Drain() {
  DispatcherState& s = State();
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(s.mutex);
    batch.swap(s.queue);
  }
  for (auto& action : batch) RunGuarded(action);
}

bool MainThreadDispatcher::IsMainThread() { return std::this_thread::get_id() == State().mainThread; }

size_t MainThreadDispatcher::PendingCount() {
  DispatcherState& s = State();
  std::lock_guard lock(s.mutex);
  return s.queue.size();
}

void MainThreadDispatcher::ResetForTests() {
  DispatcherState& s = State();
  // Destroyed after the lock is released, since a dropped action's captures may post from their
  // destructors.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(s.mutex);
    dropped.swap(s.queue);
    s.mainThread = std::this_thread::get_id();
  }
}

}  // namespace nv1
