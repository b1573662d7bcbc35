#pragma once
// Base of the groups that arrange their children: inner padding, where the children sit when
// they take less room than the group (childAlignment), and the group's own layout sizes for
// its parent. A group arranges its active children that have a rectangle and do not ignore
// layout, in sibling order; it anchors each one at the group's top-left corner.
#include <vector>

#include "engine/assets/Reflector.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextGenerationSettings.h"

namespace nv1 {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
  void Reflect(Reflector& r);
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
 public:
  void Reflect(Reflector& r) override;
  RectOffset padding() const { return padding_; }
  void SetPadding(RectOffset p) {
    if (padding_ == p) return;
    padding_ = p;
    SetLayoutDirty();
  }
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor a) {
    if (childAlignment_ == a) return;
    childAlignment_ = a;
    SetLayoutDirty();
  }

  // Gathers the children to arrange; the horizontal input pass starts with it.
  void CalculateLayoutInputHorizontal() override;

  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }
  int layoutPriority() const override { return 0; }

 protected:
  LayoutGroup() { SkipFrameCallbacks(); }

  // The children gathered by the last horizontal input pass that still exist.
  std::vector<RectTransform*> rectChildren() const;
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  // 0, 0.5 or 1: the alignment's column (axis 0) or row (axis 1).
  float GetAlignmentOnAxis(int axis) const;
  // Where content of that size starts along the axis, padding and alignment applied.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float OwnSize(int axis) const;
  // pos runs right (axis 0) or down (axis 1) from the group's top-left corner.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float scaleFactor = 1);
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scaleFactor);

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<Ref<RectTransform>> rectChildren_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

}  // namespace nv1
