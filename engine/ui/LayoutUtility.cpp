/*
 * Reduces the answers of several layout elements on one object to a single size. Each getter picks
 * the width or height accessor by axis (0 is horizontal, any other value vertical) and passes it
 * to one shared search. The preferred size runs that search twice, for the minimum and for the
 * preference, and keeps the larger result.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <limits>

namespace nv1 {
namespace {

template <class Property>
float LayoutProperty(const RectTransform& rect, Property property, float fallback) {
  float value = fallback;
  int priority = std::numeric_limits<int>::min();
  for (ILayoutElement* e : LayoutUtility::ActiveComponents<ILayoutElement>(*rect.sceneObject())) {
    const float v = property(*e);
    // A negative value is skipped before its priority is read, so -1 at priority 5 does not hide
    // 20 at priority 0.
    if (v < 0) continue;
    const int p = e->layoutPriority();
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority && v > value) {
      value = v;
    }
  }
  return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return axis == 0 ? LayoutProperty(rect, [](ILayoutElement& e) { return e.minWidth(); }, 0)
                   : LayoutProperty(rect, [](ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  const float min = GetMinSize(rect, axis);
  const float preferred = axis == 0 ? LayoutProperty(rect, [](ILayoutElement& e) { return e.preferredWidth(); }, 0)
                                    : LayoutProperty(rect, [](ILayoutElement& e) { return e.preferredHeight(); }, 0);
  return std::max(min, preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return axis == 0 ? LayoutProperty(rect, [](ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                   : LayoutProperty(rect, [](ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

}  // namespace nv1
