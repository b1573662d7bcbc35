/*
 * Moves a component through its life. Refresh compares the object's active state and the enabled
 * flag with what has already been delivered, and sends only the callbacks that close the gap.
 * Going live or dormant also tells ComponentScheduler, which runs the per-frame callbacks.
 * Routines hang on a cancellation source created on demand and given up when they are stopped.
 */
#include "engine/core/Component.h"

#include "engine/core/Cancellation.h"
#include "engine/core/CallbackGuard.h"
#include "engine/core/Log.h"
#include "engine/core/ComponentScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "engine/core/TaskScheduler.h"

namespace nv1 {

Component::~Component() {
  // A slot of 0 or more means the scheduler's list still holds a raw pointer to this component,
  // which must be cleared before the memory goes.
  if (updateSlot_ >= 0) ComponentScheduler::BecameDormant(*this);
}

void Component::StartRoutine(Task<void> routine) {
  if (!routine.valid() || routine.IsCompleted()) return;
  if (!routines_) routines_ = std::make_unique<CancellationTokenSource>();
  // The token is attached before the owner is checked, so that the StopAllRoutines below reaches
  // this routine too. That call also stops the component's other routines.
  routine.SetOwnerToken(routines_->Token());
  if (!owner_ || !owner_->activeInHierarchy() || destroying_) {
    Log::Error("A routine couldn't be started because the object is inactive.", owner_);
    StopAllRoutines();
  }
}

void Component::StopAllRoutines() {
  if (!routines_) return;
  // Taken out of the member before cancelling, so a routine started while the old ones stop gets a
  // new source and is not cancelled with them.
  std::unique_ptr<CancellationTokenSource> stopping = std::move(routines_);
  stopping->Cancel();
  TaskScheduler::ResumeStopped();
}

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }
RectTransform* Component::rectTransform() const { return owner_ ? owner_->rectTransform() : nullptr; }
// Needs an owner, unlike the two accessors above, which return null without one.
const std::string& Component::name() const { return owner_->name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  SetLayoutDirty();
  Refresh();
}

void Component::SetLayoutDirty() {
  if (owner_) owner_->SetLayoutDirty();
}

void Component::Refresh() {
  if (destroying_ || !owner_) return;
  bool active = owner_->activeInHierarchy_;
  if (active && !awoken_) {
    // Set before the call, so a SetEnabled inside Awake, which comes back through Refresh, does
    // not send Awake again.
    awoken_ = true;
    Send(*this, ComponentCallback::Awake);
    if (destroying_) return;
    // Read again because Awake may have deactivated the object. If Awake disabled the component
    // instead, enabled_ is now false and OnEnable is not sent.
    active = owner_->activeInHierarchy_;
  }
  bool shouldLive = active && enabled_;
  if (shouldLive && !live_) {
    live_ = true;
    Send(*this, ComponentCallback::OnEnable);
    // OnEnable may have turned the component off again; that call already went dormant.
    if (live_ && !destroying_) ComponentScheduler::BecameLive(*this);
  } else if (!shouldLive && live_) {
    GoDormant();
  }
}

void Component::GoDormant() {
  if (!live_) return;
  // Cleared before OnDisable, so isActiveAndEnabled() is already false there and a nested
  // GoDormant returns without a second OnDisable.
  live_ = false;
  ComponentScheduler::BecameDormant(*this);
  Send(*this, ComponentCallback::OnDisable);
}

// The callbacks are protected virtuals, so outside code such as the scheduler's passes reaches
// them through here. An exception is logged with the scene object as context, and Send returns
// normally.
void Component::Send(Component& component, ComponentCallback callback) {
  RunGuarded(
      [&component, callback] {
        Component& c = component;
        switch (callback) {
          case ComponentCallback::Awake: c.Awake(); break;
          case ComponentCallback::OnEnable: c.OnEnable(); break;
          case ComponentCallback::Start: c.Start(); break;
          case ComponentCallback::Update: c.Update(); break;
          case ComponentCallback::LateUpdate: c.LateUpdate(); break;
          case ComponentCallback::OnDisable: c.OnDisable(); break;
          case ComponentCallback::OnDestroy: c.OnDestroy(); break;
          case ComponentCallback::OnApplicationQuit: c.OnApplicationQuit(); break;
          case ComponentCallback::OnTransformParentChanged: c.OnTransformParentChanged(); break;
          case ComponentCallback::OnRectTransformDimensionsChange: c.OnRectTransformDimensionsChange(); break;
          case ComponentCallback::OnDidApplyAnimationProperties: c.OnDidApplyAnimationProperties(); break;
        }
      },
      component.sceneObject());
}

// Separate from Send because this callback carries an argument, which the enum has no room for.
void Component::SendApplicationPause(Component& component, bool paused) {
  RunGuarded([&component, paused] { component.OnApplicationPause(paused); }, component.sceneObject());
}

}  // namespace nv1
