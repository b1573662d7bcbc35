#pragma once
// Instantiate: a copy of a template (or of any object tree, or of the tree of a component) put
// under `parent`, or at the root of the active scene when parent is null. When the copy is
// active, Awake and OnEnable of its components run before Instantiate returns. With
// keepWorldPlacement the copy keeps the template's placement as world placement, else as local
// placement under the parent.
#include <memory>

#include "engine/assets/Template.h"
#include "engine/assets/TemplateCloner.h"

namespace nv1 {

SceneObject* Instantiate(const Template& original, SceneObject* parent = nullptr, bool keepWorldPlacement = false);
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr, bool keepWorldPlacement = false);

// The copy's counterpart of `original` (a component of a template or of a live tree).
template <class T>
T* Instantiate(const T& original, SceneObject* parent = nullptr, bool keepWorldPlacement = false) {
  static_assert(std::is_base_of_v<Component, T>);
  TemplateCloner::ObjectMap map;
  std::unique_ptr<SceneObject> copy = TemplateCloner::CloneTree(*original.sceneObject(), &map);
  T* counterpart = static_cast<T*>(map.at(&original));
  SceneObject::Adopt(std::move(copy), parent, keepWorldPlacement);
  return counterpart;
}

}  // namespace nv1
