#pragma once
// RectTransform: a Transform placed by a rectangle relative to its parent's rectangle.
//   size          = parent size * (anchorMax - anchorMin) + sizeDelta
//   rect          = (-pivot * size, size) in the object's own space
//   local x, y    = parent rect min + parent size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// A parent without a RectTransform counts as a rectangle of size zero at its origin.
// Every change is applied at once down the subtree, and components whose rectangle changed
// get OnRectTransformDimensionsChange.
#include <array>

#include "engine/core/Transform.h"

namespace nv1 {

class RectTransform final : public Transform {
  NV1_COMPONENT(RectTransform)

 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() = default;
  RectTransform* AsRectTransform() override { return this; }

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
  Vector2 offsetMax() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_); }
  Rect rect() const { return rect_; }

  void SetAnchorMin(Vector2 value);
  void SetAnchorMax(Vector2 value);
  void SetPivot(Vector2 value);
  void SetAnchoredPosition(Vector2 value);
  void SetSizeDelta(Vector2 value);
  // Moves one edge group, keeping the other: sizeDelta and anchoredPosition change together.
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  // Makes the rectangle this size along one axis with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetLocalPosition(Vector3 position) override;

  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

 protected:
  void OnParentChanged(bool worldPositionStays, const Affine2D& world, float worldZ, float worldZScale) override;
  void CopyPlacementFrom(const Transform& other) override;

 private:
  friend class SceneObject;
  Rect ParentRect() const;
  Vector2 AnchorReference(const Rect& parentRect) const;
  // Recomputes rect and local position from the parent and passes a change down the subtree.
  void Recalculate();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  Rect rect_{-50, -50, 100, 100};
};

}  // namespace nv1
