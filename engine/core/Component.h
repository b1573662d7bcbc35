#pragma once
// Component: behaviour attached to a scene object. The engine calls its callbacks:
//   Awake         once, when its object is first active in a scene (even if the component is disabled)
//   OnEnable      each time it becomes enabled on an active object
//   Start         once, before its first Update (in the frame's start phase)
//   Update, LateUpdate   every frame while enabled on an active object, once started
//   OnDisable     each time it stops being enabled-and-active (also before OnDestroy)
//   OnDestroy     once, when destroyed, if Awake ran
//   OnApplicationPause(bool), OnApplicationQuit, OnTransformParentChanged,
//   OnRectTransformDimensionsChange, OnDidApplyAnimationProperties   when those things happen
// Every callback runs behind the engine's boundary: an exception that escapes is logged as an
// error with its text and the frame goes on.
//
// Each concrete component declares its stable type name with NV1_COMPONENT(Name) at the top of
// its class body; the template loader's registry keys on it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace nv1 {

class Reflector;  // defined by the asset layer
template <class T>
class Task;
class SceneObject;
class Transform;
class RectTransform;

// Declares a component's stable type name. Follow it with an access specifier.
#define NV1_COMPONENT(Type)                                  \
 public:                                                     \
  static constexpr std::string_view kTypeName = #Type;       \
  std::string_view TypeName() const override { return kTypeName; }

// The callbacks without arguments, for code that sends them (animators, layout, the engine).
enum class ComponentCallback {
  Awake,
  OnEnable,
  Start,
  Update,
  LateUpdate,
  OnDisable,
  OnDestroy,
  OnApplicationQuit,
  OnTransformParentChanged,
  OnRectTransformDimensionsChange,
  OnDidApplyAnimationProperties,
};

class Component : public Object {
 public:
  ~Component() override;

  virtual std::string_view TypeName() const = 0;
  // Declares the serialized fields once; serves template loading, cloning and animation
  // bindings. The base has none (its enabled flag is handled by the loader).
  virtual void Reflect(Reflector&) {}

  SceneObject* sceneObject() const { return owner_; }
  Transform* transform() const;
  RectTransform* rectTransform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // A property a layout reads changed: the interface's layout step rebuilds the layouts this
  // object is part of (SceneObject::SetLayoutDirty).
  void SetLayoutDirty();
  // Enabled on an object that is active in a scene, and not destroyed.
  bool isActiveAndEnabled() const { return live_; }
  bool HasAwoken() const { return awoken_; }
  bool HasStarted() const { return started_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Ties a started routine to this component: it stops (OperationCanceledError at its wait,
  // resumed at once) when the object is deactivated or the component destroyed. Disabling
  // the component alone does not stop it. On an inactive object the routine stops at once,
  // with an error logged.
  void StartRoutine(Task<void> routine);
  void StopAllRoutines();

  // Runs one callback behind the engine's exception boundary.
  static void Send(Component& component, ComponentCallback callback);
  static void SendApplicationPause(Component& component, bool paused);

 protected:
  Component() = default;
  // Components that need no Start, Update or LateUpdate (transforms, passive graphics) call
  // this in their constructor to stay off the per-frame lists.
  void SkipFrameCallbacks() { frameCallbacks_ = false; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTransformParentChanged() {}
  virtual void OnRectTransformDimensionsChange() {}
  virtual void OnDidApplyAnimationProperties() {}

 private:
  friend class SceneObject;
  friend class ComponentScheduler;

  // Brings the component to the state its object and enabled flag ask for: Awake once when
  // its object is active, then OnEnable or OnDisable on a change.
  void Refresh();
  void GoDormant();

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;        // OnEnable delivered, OnDisable not yet
  bool started_ = false;
  bool destroying_ = false;  // OnDisable/OnDestroy under way or done
  bool queuedForStart_ = false;
  bool frameCallbacks_ = true;
  int updateSlot_ = -1;      // index in the scheduler's update list, -1 when not in it
  std::unique_ptr<CancellationTokenSource> routines_;
};

}  // namespace nv1
