#pragma once
// Delivers one pointer event to the handlers on an object. Only components enabled on an
// active object receive it; each handler runs behind the engine's callback boundary, so one
// that throws is logged and the others still run. A handler that disables or destroys another
// one before its turn keeps that one from receiving the event.
#include <vector>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/PointerEventData.h"

namespace nv1 {

class ExecuteEvents {
 public:
  template <class H>
  using Method = void (H::*)(PointerEventData&);

  template <class H>
  static bool CanHandle(const SceneObject* object) {
    if (!object || !object->IsAlive()) return false;
    for (size_t i = 0; i < object->componentCount(); ++i) {
      Component* c = object->GetComponentAt(i);
      if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return true;
    }
    return false;
  }

  // Runs the event on every handler of the object; false when it has none.
  template <class H>
  static bool Execute(SceneObject* object, PointerEventData& data, Method<H> method) {
    if (!CanHandle<H>(object)) return false;
    std::vector<Ref<Component>> handlers;
    for (size_t i = 0; i < object->componentCount(); ++i) {
      Component* c = object->GetComponentAt(i);
      if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c)) handlers.emplace_back(c);
    }
    for (const Ref<Component>& ref : handlers) {
      Component* c = ref.get();
      if (!c || !c->isActiveAndEnabled()) continue;
      H* h = dynamic_cast<H*>(c);
      RunGuarded([&] { (h->*method)(data); }, c->sceneObject());
    }
    return true;
  }

  // The object itself or its first ancestor that handles the event, or null.
  template <class H>
  static SceneObject* GetEventHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->parent()) {
      if (CanHandle<H>(o)) return o;
    }
    return nullptr;
  }

  // Runs the event on the first object from `object` upward that handles it; returns that
  // object, or null.
  template <class H>
  static SceneObject* ExecuteHierarchy(SceneObject* object, PointerEventData& data, Method<H> method) {
    SceneObject* target = GetEventHandler<H>(object);
    if (!target) return nullptr;
    Ref<SceneObject> keep(target);
    Execute<H>(target, data, method);
    return keep.get();
  }
};

}  // namespace nv1
