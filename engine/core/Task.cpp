/*
 * Carries a task's outcome to whatever waits on it. SetError records a failure, Complete marks the
 * task done and runs the waiters and callbacks, and RethrowIfFailed hands the failure to the
 * reader. Abandon is the other ending, where the waiting coroutines are destroyed instead of
 * resumed. A waiting handle is either resumed or destroyed, so each list is emptied before its
 * handles are used.
 */
#include "engine/core/Task.h"

#include "engine/core/CallbackGuard.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"

namespace nv1::detail {

// Unlinks both neighbours so that StopRequested never walks through a destroyed promise.
PromiseBase::~PromiseBase() {
  if (parent) parent->child = nullptr;
  if (child) child->parent = nullptr;
}

bool PromiseBase::StopRequested() const {
  for (const PromiseBase* p = this; p; p = p->parent)
    if (p->stopToken.IsCancellationRequested()) return true;
  return false;
}

TaskStateBase::~TaskStateBase() {
  if (error_ && !observed_ && !canceled_) {
    try {
      std::rethrow_exception(error_);
    } catch (...) {
      LogEscapedException(nullptr);
    }
  }
  // Coroutines still parked on a task that can no longer complete go with it.
  Abandon();
}

// Needs a non-null exception, which is thrown once here to tell cancellation from failure. It does
// not finish the task; Complete must follow.
void TaskStateBase::SetError(std::exception_ptr error) {
  error_ = std::move(error);
  canceled_ = false;
  try {
    std::rethrow_exception(error_);
  } catch (const OperationCanceledError&) {
    canceled_ = true;
  } catch (...) {
  }
}

void TaskStateBase::AddCallback(std::function<void()> callback) {
  if (!callback) return;
  if (done_)
    RunGuarded(callback);
  else
    callbacks_.push_back(std::move(callback));
}

namespace {
// A coroutine to resume on a later turn; destroyed instead when the turn never comes.
struct DeferredResume {
  std::coroutine_handle<> handle;
  explicit DeferredResume(std::coroutine_handle<> h) : handle(h) {}
  DeferredResume(const DeferredResume&) = delete;
  DeferredResume& operator=(const DeferredResume&) = delete;
  ~DeferredResume() {
    if (handle) handle.destroy();
  }
  void Run() {
    // Cleared before resuming because the coroutine may run to its end and free its own frame; the
    // destructor would otherwise destroy it a second time.
    std::coroutine_handle<> h = handle;
    handle = nullptr;
    h.resume();
  }
};
}  // namespace

void TaskStateBase::Complete() {
  if (done_) return;
  // Set before anything runs, so code resumed below already sees the task as done and a nested
  // Complete returns at once. The loops read a member after each resume, so the caller must keep
  // this state alive.
  done_ = true;
  std::vector<std::coroutine_handle<>> waiters;
  waiters.swap(waiters_);
  std::vector<std::function<void()>> callbacks;
  callbacks.swap(callbacks_);
  for (auto h : waiters) {
    if (runContinuationsAsynchronously) {
      // Shared because std::function needs a copyable callable and DeferredResume cannot be
      // copied.
      auto later = std::make_shared<DeferredResume>(h);
      MainThreadDispatcher::Post([later] { later->Run(); });
    } else {
      h.resume();
    }
  }
  for (auto& c : callbacks) {
    if (runContinuationsAsynchronously)
      MainThreadDispatcher::Post(std::move(c));
    else
      RunGuarded(c);
  }
}

void TaskStateBase::Abandon() {
  std::vector<std::coroutine_handle<>> waiters;
  waiters.swap(waiters_);
  callbacks_.clear();
  for (auto h : waiters) h.destroy();
}

void TaskStateBase::RethrowIfFailed() {
  // Set before the throw, so the destructor does not log an error that a reader has received.
  observed_ = true;
  if (error_) std::rethrow_exception(error_);
}

}  // namespace nv1::detail
