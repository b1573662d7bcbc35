#pragma once
// Component types by their registered name (NV1_COMPONENT), so templates can name them.
// Each module registers its components once at start-up (ComponentRegistry::Register<T>());
// registering again is harmless. Transform and RectTransform are never listed: a template
// node says which of the two it has.
#include <string_view>

#include "engine/core/SceneObject.h"

namespace nv1 {

struct ComponentType {
  std::string_view name;
  // Adds a new component of the type to an object.
  Component* (*add)(SceneObject& object);
};

class ComponentRegistry {
 public:
  template <class T>
  static void Register() {
    static_assert(std::is_base_of_v<Component, T> && !std::is_base_of_v<Transform, T>,
                  "register component types other than the transforms");
    Add({T::kTypeName, [](SceneObject& object) -> Component* { return object.AddComponent<T>(); }});
  }
  static void Add(ComponentType type);
  static const ComponentType* Find(std::string_view name);
  // Forgets every registration (tests that check unknown types).
  static void ResetForTests();
};

}  // namespace nv1
