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
  void SetStartCorner(Corner c) {
    if (startCorner_ == c) return;
    startCorner_ = c;
    SetLayoutDirty();
  }
  Axis startAxis() const { return startAxis_; }
  void SetStartAxis(Axis a) {
    if (startAxis_ == a) return;
    startAxis_ = a;
    SetLayoutDirty();
  }
  Vector2 cellSize() const { return cellSize_; }
  void SetCellSize(Vector2 s) {
    if (cellSize_ == s) return;
    cellSize_ = s;
    SetLayoutDirty();
  }
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 s) {
    if (spacing_ == s) return;
    spacing_ = s;
    SetLayoutDirty();
  }
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint c) {
    if (constraint_ == c) return;
    constraint_ = c;
    SetLayoutDirty();
  }
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int n) {
    if (constraintCount_ == (n < 1 ? 1 : n)) return;
    constraintCount_ = n < 1 ? 1 : n;
    SetLayoutDirty();
  }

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
