/*
 * Ties a source, its tokens and its registrations together through one shared state: tokens and
 * source own it, registrations only watch it. Cancelling sets the flag for good and runs the
 * stored callbacks once. A linked source is built from the same parts, as a callback registered on
 * each parent token that cancels the linked state.
 */
#include "engine/core/Cancellation.h"

#include <algorithm>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Errors.h"

namespace nv1 {

namespace detail {
struct CancellationState {
  bool cancelled = false;
  int nextId = 0;
  std::vector<std::pair<int, std::function<void()>>> callbacks;
};
}  // namespace detail

void CancellationTokenRegistration::Unregister() {
  // The lock fails once the source and its tokens are all gone; the callbacks went with them, so
  // nothing is left to remove.
  if (auto state = state_.lock()) {
    auto& cbs = state->callbacks;
    cbs.erase(std::remove_if(cbs.begin(), cbs.end(), [this](const auto& c) { return c.first == id_; }), cbs.end());
  }
  state_.reset();
}

bool CancellationToken::IsCancellationRequested() const { return state_ && state_->cancelled; }

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceledError();
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!state_ || !callback) return {};
  // On a cancelled token the callback runs inside this call, and the empty registration returned
  // has nothing to undo.
  if (state_->cancelled) {
    RunGuarded(callback);
    return {};
  }
  int id = ++state_->nextId;
  state_->callbacks.emplace_back(id, std::move(callback));
  return CancellationTokenRegistration(state_, id);
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

// Destroying a source does not cancel it: tokens still held keep their state and only lose their
// callbacks.
CancellationTokenSource::~CancellationTokenSource() { Dispose(); }

std::unique_ptr<CancellationTokenSource> CancellationTokenSource::CreateLinkedTokenSource(
    const std::vector<CancellationToken>& tokens) {
  auto source = std::make_unique<CancellationTokenSource>();
  std::weak_ptr<detail::CancellationState> weak = source->state_;
  for (const CancellationToken& t : tokens) {
    // Registering on an already cancelled token cancels the new source on the spot, so the
    // remaining tokens need no link.
    if (source->IsCancellationRequested()) break;
    // The link holds the linked state weakly, so a dropped linked source is not kept alive.
    source->links_.push_back(t.Register([weak] {
      auto s = weak.lock();
      if (!s || s->cancelled) return;
      CancellationTokenSource::CancelState(s);
    }));
  }
  return source;
}

bool CancellationTokenSource::IsCancellationRequested() const { return state_->cancelled; }

void CancellationTokenSource::Cancel() { CancelState(state_); }

void CancellationTokenSource::CancelState(const std::shared_ptr<detail::CancellationState>& state) {
  if (state->cancelled) return;
  // The flag goes up before the callbacks run, so a Register made from one of them runs at once
  // instead of joining the list. The list is moved out first, so callbacks can unregister without
  // disturbing the loop; those still waiting run anyway.
  state->cancelled = true;
  auto callbacks = std::move(state->callbacks);
  state->callbacks.clear();
  for (auto& c : callbacks) RunGuarded(c.second);
}

void CancellationTokenSource::Dispose() {
  for (auto& link : links_) link.Unregister();
  links_.clear();
  state_->callbacks.clear();
}

}  // namespace nv1
