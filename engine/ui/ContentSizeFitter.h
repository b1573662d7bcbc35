#pragma once
// Sizes its own rectangle, per axis, to the minimum or preferred size of the layout elements
// on its object (a text's measured size, a group's total), keeping its anchors.
#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace nv1 {

class ContentSizeFitter final : public Component, public ILayoutSelfController {
  NV1_COMPONENT(ContentSizeFitter)

 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  ContentSizeFitter() { SkipFrameCallbacks(); }

  void Reflect(Reflector& r) override;
  FitMode horizontalFit() const { return fit_[0]; }
  void SetHorizontalFit(FitMode m) {
    if (fit_[0] == m) return;
    fit_[0] = m;
    SetLayoutDirty();
  }
  FitMode verticalFit() const { return fit_[1]; }
  void SetVerticalFit(FitMode m) {
    if (fit_[1] == m) return;
    fit_[1] = m;
    SetLayoutDirty();
  }

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

 private:
  void Fit(int axis);
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace nv1
