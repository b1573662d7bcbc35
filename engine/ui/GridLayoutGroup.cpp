/*
 * Arranges children in a grid of equal cells, in passes that depend on each other. The calculate
 * methods report the space the grid needs, and the set methods size the children and then place
 * them. With a flexible constraint the row count comes from the group's actual width, so that
 * width must be settled before the vertical calculation runs.
 */
#include "engine/ui/ReflectedEnums.h"
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace nv1 {

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = int(rectChildren().size());
  int minColumns = 1, preferredColumns = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    // Rounds up to whole columns: 7 children in 3 rows need 3. The small subtraction keeps float
    // error in an exact quotient from adding a column.
    minColumns = preferredColumns = int(std::ceil(float(count) / float(constraintCount_) - 0.001f));
  } else {
    // Flexible grids prefer a roughly square shape, so 10 children prefer 4 columns, while the
    // minimum stays at 1.
    preferredColumns = int(std::ceil(std::sqrt(float(count))));
  }
  const float padding = float(this->padding().horizontal());
  // The last column has no gap after it, hence one spacing is taken off: 3 columns of 100 with
  // spacing 10 need 320 plus padding.
  SetLayoutInputForAxis(padding + (cellSize_.x + spacing_.x) * float(minColumns) - spacing_.x,
                        padding + (cellSize_.x + spacing_.x) * float(preferredColumns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = int(rectChildren().size());
  int minRows;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = int(std::ceil(float(count) / float(constraintCount_) - 0.001f));
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    const float width = OwnSize(0);
    // One spacing is added to the width to make up for the missing last gap. A width of 350
    // without padding, cells of 100 and spacing 10 give 360 / 110, so 3 fit across.
    const int across = std::max(
        1, int(std::floor((width - float(padding().horizontal()) + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x))));
    minRows = int(std::ceil(float(count) / float(across)));
  }
  const float space = float(padding().vertical()) + (cellSize_.y + spacing_.y) * float(minRows) - spacing_.y;
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
  // Sizes first; positions need both axes and are set in the vertical pass.
  for (RectTransform* child : rectChildren()) {
    // Both anchors share one point, so the size delta is the child's full size.
    child->SetAnchorMin({0, 1});
    child->SetAnchorMax({0, 1});
    child->SetSizeDelta(cellSize_);
  }
}

void GridLayoutGroup::SetLayoutVertical() {
  const auto& children = rectChildren();
  const int count = int(children.size());
  if (count == 0) return;
  const float width = OwnSize(0), height = OwnSize(1);
  int across = 1, down = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    across = constraintCount_;
    if (count > across) down = count / across + (count % across > 0 ? 1 : 0);
  } else if (constraint_ == Constraint::FixedRowCount) {
    down = constraintCount_;
    if (count > down) across = count / down + (count % down > 0 ? 1 : 0);
  } else {
    // A step of zero or less cannot be divided by meaningfully, so the count is treated as
    // unbounded and clamped to the number of children below.
    across = cellSize_.x + spacing_.x <= 0
                 ? INT_MAX
                 : std::max(1, int(std::floor((width - float(padding().horizontal()) + spacing_.x + 0.001f) /
                                              (cellSize_.x + spacing_.x))));
    down = cellSize_.y + spacing_.y <= 0
               ? INT_MAX
               : std::max(1, int(std::floor((height - float(padding().vertical()) + spacing_.y + 0.001f) /
                                            (cellSize_.y + spacing_.y))));
  }
  // Splits the corner value into two flags: odd values start at the right, values from 2 up start
  // at the bottom.
  const int cornerX = int(startCorner_) % 2, cornerY = int(startCorner_) / 2;
  int perMainAxis, actualX, actualY;
  // Trims the grid to the cells in use, so that alignment works on the real block. With 7
  // children, 3 across and room for 5 down, the block is 3 by 3.
  if (startAxis_ == Axis::Horizontal) {
    perMainAxis = across;
    actualX = std::clamp(across, 1, count);
    actualY = std::clamp(down, 1, int(std::ceil(float(count) / float(perMainAxis))));
  } else {
    perMainAxis = down;
    actualY = std::clamp(down, 1, count);
    actualX = std::clamp(across, 1, int(std::ceil(float(count) / float(perMainAxis))));
  }
  const float requiredX = float(actualX) * cellSize_.x + float(actualX - 1) * spacing_.x;
  const float requiredY = float(actualY) * cellSize_.y + float(actualY - 1) * spacing_.y;
  const float startX = GetStartOffset(0, requiredX), startY = GetStartOffset(1, requiredY);
  for (int i = 0; i < count; ++i) {
    int x, y;
    // Child 5 with 3 cells per line lands at column 2, row 1 when filling rows, and at column 1,
    // row 2 when filling columns.
    if (startAxis_ == Axis::Horizontal) {
      x = i % perMainAxis;
      y = i / perMainAxis;
    } else {
      x = i / perMainAxis;
      y = i % perMainAxis;
    }
    // Mirrors the index inside the used block: of 3 columns, column 0 becomes 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    SetChildAlongAxis(*children[size_t(i)], 0, startX + (cellSize_.x + spacing_.x) * float(x), cellSize_.x, 1);
    SetChildAlongAxis(*children[size_t(i)], 1, startY + (cellSize_.y + spacing_.y) * float(y), cellSize_.y, 1);
  }
}

void GridLayoutGroup::Reflect(Reflector& r) {
  LayoutGroup::Reflect(r);
  r.Field("startCorner", startCorner_, kGridCornerMembers);
  r.Field("startAxis", startAxis_, kGridAxisMembers);
  r.Field("cellSize", cellSize_);
  r.Field("spacing", spacing_);
  r.Field("constraint", constraint_, kGridConstraintMembers);
  r.Field("constraintCount", constraintCount_);
}

}  // namespace nv1
