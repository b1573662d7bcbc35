#pragma once
// A view onto a content rectangle larger than its viewport, moved by dragging. Along each
// enabled axis the content follows the pointer; past the edges it moves less and less
// (elastic) and springs back once released, or stops at the edge (clamped), or goes anywhere
// (unrestricted). Released with speed it coasts and slows down (inertia). All of it runs on
// unscaled time in LateUpdate.
//
// Normalised position per axis: 0 shows the content's left / bottom edge, 1 its right / top
// edge (vertical 1 is the top of a list). A content no larger than the viewport reads 1 when
// its bottom (left) edge lies below (left of) the viewport's, else 0. Setting a position
// rebuilds the content's layout first and stops any motion on that axis.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"

namespace nv1 {

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
  NV1_COMPONENT(ScrollRect)

 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  void Reflect(Reflector& r) override;
  RectTransform* content() const { return content_.get(); }
  void SetContent(RectTransform* c) { content_ = c; }
  // Null: the scroll view's own rectangle.
  RectTransform* viewport() const { return viewport_.get(); }
  void SetViewport(RectTransform* v) { viewport_ = v; }
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool v) { horizontal_ = v; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool v) { vertical_ = v; }
  MovementType movementType() const { return movementType_; }
  void SetMovementType(MovementType m) { movementType_ = m; }
  // Seconds the spring takes to bring the content back (roughly).
  float elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool v) { inertia_ = v; }
  // Fraction of the speed kept after one second of coasting.
  float decelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float r) { decelerationRate_ = Clamp01(r); }

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }

  float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
  Vector2 normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
  }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Box {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    bool operator==(const Box&) const = default;
  };

  RectTransform* ViewRect() const;
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void SetNormalizedPosition(float value, int axis);
  float NormalizedPosition(int axis);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Vector2 prevPosition_;
  Box viewBounds_, contentBounds_;
};

}  // namespace nv1
