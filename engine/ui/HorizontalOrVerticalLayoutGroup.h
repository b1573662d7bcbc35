#pragma once
// Groups that line their children up along one axis with a spacing between them. Along the
// main axis each child gets a size between its minimum and preferred size (all at preferred
// when the group is large enough), plus a share of any room left over by its flexible size;
// across it each child takes the group's inner size, clamped between its minimum and (when it
// is not flexible) its preferred size. With childControlWidth / Height off the group only
// positions the child and keeps its size; childForceExpand makes every child at least
// flexible 1; childScale counts children at their local scale; reverseArrangement places the
// last child first.
#include "engine/ui/LayoutGroup.h"

namespace nv1 {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  void Reflect(Reflector& r) override;
  float spacing() const { return spacing_; }
  void SetSpacing(float s) {
    if (spacing_ == s) return;
    spacing_ = s;
    SetLayoutDirty();
  }
  bool childForceExpandWidth() const { return forceExpand_[0]; }
  void SetChildForceExpandWidth(bool v) {
    if (forceExpand_[0] == v) return;
    forceExpand_[0] = v;
    SetLayoutDirty();
  }
  bool childForceExpandHeight() const { return forceExpand_[1]; }
  void SetChildForceExpandHeight(bool v) {
    if (forceExpand_[1] == v) return;
    forceExpand_[1] = v;
    SetLayoutDirty();
  }
  bool childControlWidth() const { return control_[0]; }
  void SetChildControlWidth(bool v) {
    if (control_[0] == v) return;
    control_[0] = v;
    SetLayoutDirty();
  }
  bool childControlHeight() const { return control_[1]; }
  void SetChildControlHeight(bool v) {
    if (control_[1] == v) return;
    control_[1] = v;
    SetLayoutDirty();
  }
  bool childScaleWidth() const { return scale_[0]; }
  void SetChildScaleWidth(bool v) {
    if (scale_[0] == v) return;
    scale_[0] = v;
    SetLayoutDirty();
  }
  bool childScaleHeight() const { return scale_[1]; }
  void SetChildScaleHeight(bool v) {
    if (scale_[1] == v) return;
    scale_[1] = v;
    SetLayoutDirty();
  }
  bool reverseArrangement() const { return reverse_; }
  void SetReverseArrangement(bool v) {
    if (reverse_ == v) return;
    reverse_ = v;
    SetLayoutDirty();
  }

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(const RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;

  float spacing_ = 0;
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {true, true};
  bool scale_[2] = {false, false};
  bool reverse_ = false;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  NV1_COMPONENT(HorizontalLayoutGroup)

 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  NV1_COMPONENT(VerticalLayoutGroup)

 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

}  // namespace nv1
