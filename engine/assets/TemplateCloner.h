#pragma once
// Deep copies of object trees: objects, transforms, components and every reflected field.
// References to objects and components inside the copied tree are pointed at their copies;
// references outside it are kept as they are. Assets are shared, not copied.
#include <memory>
#include <unordered_map>

#include "engine/core/SceneObject.h"

namespace nv1 {

class TemplateCloner {
 public:
  using ObjectMap = std::unordered_map<const Object*, Object*>;

  // A free copy of `source` and its subtree. Throws InvalidOperationError for a component whose
  // type is not registered (it could not be recreated).
  static std::unique_ptr<SceneObject> CloneTree(const SceneObject& source, ObjectMap* map = nullptr);

  // Copies the reflected fields of `from` into `to` (same type), remapping references through map.
  static void CopyFields(Component& from, Component& to, const ObjectMap& map);
  static void CopyPlacement(const Transform& from, Transform& to);
};

}  // namespace nv1
