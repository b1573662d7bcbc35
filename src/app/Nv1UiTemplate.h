#pragma once
// The one way a screen makes a view from an interface template: load it by name, check that its
// root holds the view's component, instantiate it under a parent and hand back the copy's
// component. Each failure is logged in the caller's own words and nothing is instantiated for a
// template that is missing or lacks the component.
//
//   Nv1DialogView* dialog = Nv1UiTemplate::Instantiate<Nv1DialogView>(
//       "Nv1DialogView", parent, {"[Nv1Language] 无法加载 Nv1DialogView prefab。",
//                                 "[Nv1Language] Nv1DialogView prefab 缺少 Nv1DialogView。", sceneObject()});
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Core.h"

namespace nv1::game {

class Nv1UiTemplate {
 public:
  struct Messages {
    std::string cannotLoad;      // logged when no template of that name loads
    std::string lacksComponent;  // logged when its root lacks the component
    const SceneObject* context = nullptr;
  };

  // The copy's root, or null (with its message) for a template that does not load or whose root
  // fails hasComponent; null without a message when the copy cannot be made.
  static SceneObject* InstantiateRoot(std::string_view name, SceneObject* parent,
                                      const std::function<bool(const SceneObject&)>& hasComponent,
                                      const Messages& messages, bool worldPositionStays = false);

  template <class T>
  static T* Instantiate(std::string_view name, SceneObject* parent, const Messages& messages,
                        bool worldPositionStays = false) {
    SceneObject* copy = InstantiateRoot(
        name, parent, [](const SceneObject& root) { return root.GetComponent<T>() != nullptr; }, messages,
        worldPositionStays);
    return copy ? copy->GetComponent<T>() : nullptr;
  }
};

}  // namespace nv1::game
