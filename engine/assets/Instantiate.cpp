/*
 * Clones the tree, then hands ownership of the copy to SceneObject::Adopt, which places it; a
 * template passes its root on, and one without a root throws an ArgumentError.
 */
#include "engine/assets/Instantiate.h"

#include "engine/core/Errors.h"

namespace nv1 {

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent, bool keepWorldPlacement) {
  return SceneObject::Adopt(TemplateCloner::CloneTree(original), parent, keepWorldPlacement);
}

SceneObject* Instantiate(const Template& original, SceneObject* parent, bool keepWorldPlacement) {
  if (!original.root()) throw ArgumentError("[Template] " + original.path() + " has no root to instantiate");
  return Instantiate(*original.root(), parent, keepWorldPlacement);
}

}  // namespace nv1
