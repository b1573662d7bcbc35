#pragma once
// One shared component of a type, found in the loaded scenes or made on first access:
//   class QxReportManager : public QxMonoSingleton<QxReportManager> { NV1_COMPONENT(...) ... };
// The first component that wakes registers itself and is kept across scene loads; a later one
// destroys its own scene object as it wakes. Destroying the registered one clears the
// registration, and the next Instance() finds or makes another. Liveness is the engine's: a
// registered component whose object was destroyed counts as none.
//
// A class that overrides Awake or OnDestroy calls these first.
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "src/app/QxCallback_TypeName.h"

namespace nv1::game {

template <class T>
class QxMonoSingleton : public Component {
 public:
  static bool HasInstance() { return static_cast<bool>(_instance); }
  // The registered instance, or null; never creates one.
  static T* ExistingInstance() { return _instance.get(); }

  // The registered instance; otherwise the first T on an active object of the loaded scenes;
  // otherwise a new object named after T's full type name ("nv1::game::QxReportManager_...")
  // carrying a new T, which registers itself as it wakes.
  static T* Instance() {
    if (!_instance) {
      if (T* found = SceneManager::FindFirstObjectOfType<T>()) {
        _instance = found;
      } else {
        SceneObject::Create(detail::FullTypeName(typeid(T)))->AddComponent<T>();
      }
    }
    return _instance.get();
  }

  // This component is the registered instance.
  bool IsActiveSingleton() const { return _instance.get() == this; }

  static void ResetForTests() { _instance.reset(); }

 protected:
  void Awake() override {
    if (_instance && _instance.get() != this) {
      Object::Destroy(sceneObject());
      return;
    }
    _instance = GetComponent<T>();
    Object::DontDestroyOnLoad(sceneObject());
  }

  void OnDestroy() override {
    if (_instance.get() == this) _instance.reset();
  }

 private:
  static inline Ref<T> _instance;
};

}  // namespace nv1::game
