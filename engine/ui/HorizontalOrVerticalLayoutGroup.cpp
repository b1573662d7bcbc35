/*
 * Measures a row or column of children and then places them. CalcAlongAxis turns the children's
 * sizes into the group's totals, and SetChildrenAlongAxis reads those totals back to divide the
 * size the group really got, so an axis must be measured before it is placed. Both take per-child
 * numbers from GetChildSizes, which keeps measuring and placing in agreement. The row and column
 * classes differ only in the isVertical flag they pass.
 */
#include "engine/assets/Reflector.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/LayoutUtility.h"

namespace nv1 {
namespace {

float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float Get(Vector3 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, float& min,
                                                    float& preferred, float& flexible) const {
  // An uncontrolled child reports its current size as both minimum and preferred, so interpolating
  // between the two later always returns that same size.
  if (!control_[axis]) {
    min = Get(child.sizeDelta(), axis);
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // This also applies to uncontrolled children: their cell grows with the spare room while the
  // child keeps its size and is aligned inside the cell.
  if (forceExpand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float padding = float(axis == 0 ? this->padding().horizontal() : this->padding().vertical());
  float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
  // True when the axis runs across the line of children: for a row (isVertical false) that is axis
  // 1, for a column axis 0.
  const bool alongOtherAxis = isVertical != (axis == 1);
  const auto& children = rectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, min, preferred, flexible);
    if (scale_[axis]) {
      const float s = Get(child->localScale(), axis);
      min *= s;
      preferred *= s;
      flexible *= s;
    }
    if (alongOtherAxis) {
      // Across the line the largest child decides, so padding joins each comparison instead of
      // being summed. Without children the total stays at the padding.
      totalMin = std::max(min + padding, totalMin);
      totalPreferred = std::max(preferred + padding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // The loop adds a spacing after each child, one too many. With padding 10, spacing 5 and
  // children of 30 and 50 it reaches 100, corrected here to 95. An empty group has no spacing to
  // take back.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const float size = OwnSize(axis);
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical != (axis == 1);
  const auto& children = rectChildren();
  const int count = int(children.size());
  auto childAt = [&](int k) { return children[size_t(reverse_ ? count - 1 - k : k)]; };
  const float padding = float(axis == 0 ? this->padding().horizontal() : this->padding().vertical());

  if (alongOtherAxis) {
    const float inner = size - padding;
    for (int k = 0; k < count; ++k) {
      RectTransform& child = *childAt(k);
      float min, preferred, flexible;
      GetChildSizes(child, axis, min, preferred, flexible);
      const float scale = scale_[axis] ? Get(child.localScale(), axis) : 1.0f;
      const float required = std::clamp(inner, min, flexible > 0 ? size : std::max(min, preferred));
      const float start = GetStartOffset(axis, required * scale);
      if (control_[axis]) {
        SetChildAlongAxis(child, axis, start, required, scale);
      } else {
        // Aligns the unchanged child within its cell: a cell of 100, a child of 40 and alignment
        // 0.5 give an offset of 30.
        const float offsetInCell = (required - Get(child.sizeDelta(), axis)) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell, scale);
      }
    }
    return;
  }

  float pos = float(axis == 0 ? this->padding().left : this->padding().top);
  float flexibleMultiplier = 0;
  const float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0) {
      // With nothing flexible the children move as one block by the alignment. GetStartOffset adds
      // the padding itself, so it is taken out of the total first.
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - padding);
    } else if (GetTotalFlexibleSize(axis) > 0) {
      // Room per unit of flexible size: a surplus of 60 over a total of 3 gives 20, so a child
      // with flexible 2 grows by 40.
      flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
  }
  float minMaxLerp = 0;
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
    // How far children go from minimum to preferred: totals of 100 and 200 in a group of 150 give
    // 0.5. Below the total minimum it stays 0, so children overflow rather than shrink further.
    // The test above avoids dividing by zero.
    minMaxLerp = Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
  }
  for (int k = 0; k < count; ++k) {
    RectTransform& child = *childAt(k);
    float min, preferred, flexible;
    GetChildSizes(child, axis, min, preferred, flexible);
    const float scale = scale_[axis] ? Get(child.localScale(), axis) : 1.0f;
    const float childSize = Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
    if (control_[axis]) {
      SetChildAlongAxis(child, axis, pos, childSize, scale);
    } else {
      const float offsetInCell = (childSize - Get(child.sizeDelta(), axis)) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell, scale);
    }
    // The child's scale affects the room it takes, but the spacing is added unscaled.
    pos += childSize * scale + spacing_;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // The base call gathers the child list that CalcAlongAxis walks, so it has to come first.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}

void HorizontalOrVerticalLayoutGroup::Reflect(Reflector& r) {
  LayoutGroup::Reflect(r);
  r.Field("spacing", spacing_);
  r.Field("childForceExpandWidth", forceExpand_[0]);
  r.Field("childForceExpandHeight", forceExpand_[1]);
  r.Field("childControlWidth", control_[0]);
  r.Field("childControlHeight", control_[1]);
  r.Field("childScaleWidth", scale_[0]);
  r.Field("childScaleHeight", scale_[1]);
  r.Field("reverseArrangement", reverse_);
}

}  // namespace nv1
