/*
 * Resizes its rectangle one axis at a time to the size measured by LayoutUtility.
 */
#include "engine/ui/ReflectedEnums.h"
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutUtility.h"

namespace nv1 {

// Axis 0 is the width and 1 the height; the same index selects the fit mode, the measurement and
// the side that is set. An unconstrained axis keeps its size.
void ContentSizeFitter::Fit(int axis) {
  RectTransform* rt = rectTransform();
  if (!rt || fit_[axis] == FitMode::Unconstrained) return;
  const float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                    : LayoutUtility::GetPreferredSize(*rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::Reflect(Reflector& r) {
  r.Field("horizontalFit", fit_[0], kFitModeMembers);
  r.Field("verticalFit", fit_[1], kFitModeMembers);
}

}  // namespace nv1
