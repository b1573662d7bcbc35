/*
 * Registers one callback per built-in scene resource; the template is loaded only when that
 * callback runs, and the scene receives clones of its roots, never the template's own objects.
 */
#include "engine/assets/TemplateScenes.h"

#include "engine/assets/BuiltinResources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateCloner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace nv1 {

int TemplateScenes::RegisterBuiltinScenes() {
  int count = 0;
  for (const std::string& name : BuiltinResources::NamesOfKind("scene")) {
    // The name is captured by value because the callback can outlive the loop variable.
    SceneManager::RegisterScene(name, [name](Scene& scene) {
      std::shared_ptr<Template> scenery = BuiltinResources::Load<Template>(name);
      if (!scenery) {
        Log::Error("[TemplateScenes] scene " + name + " has no template that loads; it stays empty");
        return;
      }
      for (const auto& root : scenery->roots()) SceneObject::Adopt(TemplateCloner::CloneTree(*root), scene);
    });
    ++count;
  }
  return count;
}

}  // namespace nv1
