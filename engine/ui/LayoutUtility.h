#pragma once
// Reads the layout sizes of a rectangle from the layout elements on its object. For each
// property the element with the highest layout priority that has an opinion (a value of 0 or
// more) wins, the larger value among equals; no opinion at all gives 0. The preferred size is
// never below the minimum. Only elements enabled on an active object count.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutInterfaces.h"

namespace nv1 {

class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
  static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
  static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
  static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
  static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
  static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
  static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }

  template <class I>
  static bool HasActiveComponent(const SceneObject& object) {
    for (const SceneObject::ComponentMatch& m : object.ComponentsOfType<I>()) {
      if (m.component->IsAlive() && m.component->isActiveAndEnabled()) return true;
    }
    return false;
  }
  // Components of the object implementing I that are enabled on an active object.
  template <class I>
  static std::vector<I*> ActiveComponents(const SceneObject& object) {
    std::vector<I*> out;
    for (const SceneObject::ComponentMatch& m : object.ComponentsOfType<I>()) {
      if (m.component->IsAlive() && m.component->isActiveAndEnabled()) out.push_back(static_cast<I*>(m.as));
    }
    return out;
  }
};

}  // namespace nv1
