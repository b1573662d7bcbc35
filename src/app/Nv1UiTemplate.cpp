/*
 * Checks everything on the shared template before copying it, so both failure exits return before
 * any instance is made.
 */
#include "src/app/Nv1UiTemplate.h"

#include <memory>

#include "engine/assets/Assets.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

SceneObject* Nv1UiTemplate::InstantiateRoot(std::string_view name, SceneObject* parent,
                                            const std::function<bool(const SceneObject&)>& hasComponent,
                                            const Messages& messages, bool worldPositionStays) {
  const std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(name);
  if (!prefab) {
    Log::Error(messages.cannotLoad, messages.context);
    return nullptr;
  }
  // The root test comes first because hasComponent takes a reference; a template without a root
  // therefore logs the lacksComponent message too.
  if (!prefab->root() || !hasComponent(*prefab->root())) {
    Log::Error(messages.lacksComponent, messages.context);
    return nullptr;
  }
  return QxUtility::QxInstantiateUiPrefab(prefab.get(), parent, worldPositionStays);
}

}  // namespace nv1::game
