/*
 * Lists the root objects a scene owns as raw pointers; ownership stays with roots_.
 */
#include "engine/core/Scene.h"

#include "engine/core/SceneObject.h"

namespace nv1 {

Scene::Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
// Defined where SceneObject is complete, as destroying the unique_ptrs requires.
Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(roots_.size());
  AppendRootObjects(out);
  return out;
}

void Scene::AppendRootObjects(std::vector<SceneObject*>& out) const {
  for (const auto& r : roots_) out.push_back(r.get());
}

}  // namespace nv1
