#pragma once
// Cancellation: a source that is cancelled once, and the tokens it hands out. Callbacks
// registered on a token run when the source is cancelled (at once when it already is), in the
// order they were registered; an exception escaping one is logged and the others still run.
// Main thread only.
#include <functional>
#include <memory>
#include <vector>

namespace nv1 {

namespace detail {
struct CancellationState;
}

class CancellationTokenRegistration {
 public:
  CancellationTokenRegistration() = default;
  // Removes the callback; harmless after the source was cancelled or the registration removed.
  void Unregister();
  void Dispose() { Unregister(); }

 private:
  friend class CancellationToken;
  CancellationTokenRegistration(std::weak_ptr<detail::CancellationState> state, int id)
      : state_(std::move(state)), id_(id) {}
  std::weak_ptr<detail::CancellationState> state_;
  int id_ = 0;
};

class CancellationToken {
 public:
  // A token that is never cancelled.
  CancellationToken() = default;
  static CancellationToken None() { return {}; }

  bool IsCancellationRequested() const;
  bool CanBeCanceled() const { return state_ != nullptr; }
  // Throws OperationCanceledError when cancellation was requested.
  void ThrowIfCancellationRequested() const;
  CancellationTokenRegistration Register(std::function<void()> callback) const;

  friend bool operator==(const CancellationToken& a, const CancellationToken& b) { return a.state_ == b.state_; }

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::CancellationState> state_;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource();
  ~CancellationTokenSource();
  CancellationTokenSource(const CancellationTokenSource&) = delete;
  CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

  // A source cancelled as soon as any of the tokens is.
  static std::unique_ptr<CancellationTokenSource> CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);

  CancellationToken Token() const { return CancellationToken(state_); }
  bool IsCancellationRequested() const;
  // Cancels once; later calls do nothing.
  void Cancel();
  // Drops the callbacks not yet run and the links to other tokens; the tokens keep their state.
  void Dispose();

 private:
  static void CancelState(const std::shared_ptr<detail::CancellationState>& state);

  std::shared_ptr<detail::CancellationState> state_;
  std::vector<CancellationTokenRegistration> links_;
};

}  // namespace nv1
