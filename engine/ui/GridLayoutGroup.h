#pragma once
// Places its children in cells of one size, filling rows (start axis horizontal) or columns
// from a start corner. Without a constraint as many cells fit across as the group's width
// allows; a fixed column or row count sets that number instead. The block of cells sits in the
// group by the child alignment.
#include "engine/core/Math.h"
#include "engine/ui/LayoutGroup.h"

namespace nv1 {

class GridLayoutGroup final : public LayoutGroup {
  NV1_COMPONENT(GridLayoutGroup)

 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  void Reflect(Reflector& r) override;
  Corner startCorner() const { return startCorner_; }
  void SetStartCorner(Corner c) { startCorner_ = c; }
  Axis startAxis() const { return startAxis_; }
  void SetStartAxis(Axis a) { startAxis_ = a; }
  Vector2 cellSize() const { return cellSize_; }
  void SetCellSize(Vector2 s) { cellSize_ = s; }
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 s) { spacing_ = s; }
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint c) { constraint_ = c; }
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int n) { constraintCount_ = n < 1 ? 1 : n; }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Vector2 cellSize_{100, 100};
  Vector2 spacing_{0, 0};
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace nv1
