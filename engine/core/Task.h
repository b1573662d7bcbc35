#pragma once
// Task<T>: the engine's coroutine type. A task starts running as soon as it is called and runs
// until its first wait, like an asynchronous method; the caller may co_await it or just drop it
// (it keeps running). Awaiting a task that completes later resumes the awaiting coroutine
// inline, at the moment it completes, on the main thread.
//
// A task that fails with an exception nobody observes (by awaiting it or reading its result)
// logs the exception's text as an error when its last handle goes; cancellation is an ordinary
// outcome and is not logged.
//
// A task that can never complete (its coroutine or completion source was dropped while others
// waited on it) takes the coroutines waiting on it down with it: their frames are destroyed,
// which runs the destructors of their locals.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Errors.h"

namespace nv1 {

template <class T = void>
class Task;

namespace detail {

// Links between a coroutine and the one it awaits, so that a stop requested on a routine
// reaches the wait it is parked in, however deep.
struct PromiseBase {
  PromiseBase* parent = nullptr;  // the coroutine awaiting this one
  PromiseBase* child = nullptr;   // the coroutine this one awaits
  CancellationToken stopToken;    // set on routines their owner can stop

  PromiseBase() = default;
  PromiseBase(const PromiseBase&) = delete;
  PromiseBase& operator=(const PromiseBase&) = delete;
  ~PromiseBase();
  bool StopRequested() const;
};

class TaskStateBase {
 public:
  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  virtual ~TaskStateBase();

  bool done() const { return done_; }
  bool faulted() const { return done_ && error_ && !canceled_; }
  bool canceled() const { return done_ && canceled_; }
  void SetError(std::exception_ptr error);
  void AddWaiter(std::coroutine_handle<> waiter) { waiters_.push_back(waiter); }
  void AddCallback(std::function<void()> callback);
  // Marks the task done and runs what waits on it.
  void Complete();
  // The task will never complete: destroys the coroutines waiting on it.
  void Abandon();
  void RethrowIfFailed();

  PromiseBase* producer = nullptr;  // the coroutine computing this task, while it runs
  bool runContinuationsAsynchronously = false;

 private:
  bool done_ = false;
  bool canceled_ = false;
  bool observed_ = false;
  std::exception_ptr error_;
  std::vector<std::coroutine_handle<>> waiters_;
  std::vector<std::function<void()>> callbacks_;
};

template <class T>
class TaskState : public TaskStateBase {
 public:
  std::optional<T> value;
};
template <>
class TaskState<void> : public TaskStateBase {};

template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> state;
  PromiseBase* awaiting = nullptr;

  bool await_ready() const noexcept { return !state || state->done(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> handle) {
    if constexpr (std::is_base_of_v<PromiseBase, P>) {
      awaiting = &handle.promise();
      if (state->producer) {
        state->producer->parent = awaiting;
        awaiting->child = state->producer;
      }
    }
    state->AddWaiter(handle);
  }
  T await_resume() {
    if (awaiting && awaiting->child) {
      awaiting->child->parent = nullptr;
      awaiting->child = nullptr;
    }
    if (!state) throw InvalidOperationError("Awaiting a task that was never started.");
    state->RethrowIfFailed();
    if (awaiting && awaiting->StopRequested()) throw OperationCanceledError();
    if constexpr (!std::is_void_v<T>) return *state->value;
  }
};

template <class T>
struct PromiseCommon : PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  bool finished = false;

  PromiseCommon() { state->producer = this; }
  ~PromiseCommon() {
    state->producer = nullptr;
    if (!finished) state->Abandon();
  }

  Task<T> get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }

  // The frame goes first, then the waiters run: nothing can touch a finished frame.
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) noexcept {
      std::shared_ptr<TaskState<T>> st = handle.promise().state;
      handle.promise().finished = true;
      handle.destroy();
      st->Complete();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->SetError(std::current_exception()); }
};

template <class T>
struct Promise : PromiseCommon<T> {
  template <class U>
  void return_value(U&& value) {
    this->state->value.emplace(std::forward<U>(value));
  }
};

template <>
struct Promise<void> : PromiseCommon<void> {
  void return_void() {}
};

}  // namespace detail

template <class T>
class Task {
 public:
  using promise_type = detail::Promise<T>;

  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  bool IsCompleted() const { return state_ && state_->done(); }
  bool IsCompletedSuccessfully() const { return IsCompleted() && !IsFaulted() && !IsCanceled(); }
  bool IsFaulted() const { return state_ && state_->faulted(); }
  bool IsCanceled() const { return state_ && state_->canceled(); }

  // The result of a completed task; rethrows its failure. Asking before completion is misuse.
  T GetResult() const {
    if (!IsCompleted()) throw InvalidOperationError("The task has not completed.");
    state_->RethrowIfFailed();
    if constexpr (!std::is_void_v<T>) return *state_->value;
  }

  // Runs callback when the task completes (at once when it has).
  void OnCompleted(std::function<void()> callback) const {
    if (state_) state_->AddCallback(std::move(callback));
  }

  // Makes the task's coroutine stop (with OperationCanceledError at its current or next wait)
  // once token is cancelled. Used for routines that end with their owner.
  void SetOwnerToken(CancellationToken token) const {
    if (state_ && state_->producer) state_->producer->stopToken = std::move(token);
  }

  detail::TaskAwaiter<T> operator co_await() const { return {state_}; }

  static Task FromException(std::exception_ptr error) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->SetError(std::move(error));
    s->Complete();
    return Task(s);
  }
  static Task FromCanceled() { return FromException(std::make_exception_ptr(OperationCanceledError())); }

  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  static Task FromResult(U value) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->value.emplace(std::move(value));
    s->Complete();
    return Task(s);
  }
  template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
  static Task CompletedTask() {
    auto s = std::make_shared<detail::TaskState<void>>();
    s->Complete();
    return Task(s);
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> detail::PromiseCommon<T>::get_return_object() {
  return Task<T>(state);
}

}  // namespace nv1
