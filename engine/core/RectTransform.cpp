/*
 * Keeps the cached rect and local position in step with the anchors, pivot, anchored position and
 * size delta. The setters store or derive those inputs and end in Recalculate, which recomputes
 * both results and goes on to the children when the rectangle changed. SetLocalPosition works
 * backwards, turning a position into an anchored position first. Children read their parent's
 * cached rect_, so a parent has to be brought up to date before them.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/SceneObject.h"

namespace nv1 {

Rect RectTransform::ParentRect() const {
  SceneObject* p = sceneObject() ? sceneObject()->parent() : nullptr;
  RectTransform* pr = p ? p->rectTransform() : nullptr;
  return pr ? pr->rect_ : Rect{};
}

Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
  Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return parentRect.position() + Vector2::Scale(parentRect.size(), anchor);
}

void RectTransform::Recalculate() {
  Rect parentRect = ParentRect();
  Vector2 size = Vector2::Scale(parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  Rect rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  Vector2 local = AnchorReference(parentRect) + anchoredPosition_;
  SceneObject* self = sceneObject();
  if (local.x != localPosition_.x || local.y != localPosition_.y) {
    localPosition_.x = local.x;
    localPosition_.y = local.y;
    MarkWorldDirty();
    if (self) self->SetLayoutDirty();
  }
  // The rectangle is in the object's own space, so a pure move stops here: children depend on this
  // rect, not on where it sits.
  if (rect == rect_) return;
  // Stored before the callback and the recursion, because the children's Recalculate reads it
  // through ParentRect.
  rect_ = rect;
  if (!self) return;
  self->SetLayoutDirty();
  self->SendToComponents(ComponentCallback::OnRectTransformDimensionsChange);
  for (size_t i = 0; i < self->childCount(); ++i) {
    if (RectTransform* child = self->GetChild(i)->rectTransform()) child->Recalculate();
  }
}

void RectTransform::SetAnchorMin(Vector2 value) {
  anchorMin_ = value;
  Recalculate();
}
void RectTransform::SetAnchorMax(Vector2 value) {
  anchorMax_ = value;
  Recalculate();
}
void RectTransform::SetPivot(Vector2 value) {
  pivot_ = value;
  Recalculate();
}
void RectTransform::SetAnchoredPosition(Vector2 value) {
  anchoredPosition_ = value;
  Recalculate();
}
void RectTransform::SetSizeDelta(Vector2 value) {
  sizeDelta_ = value;
  Recalculate();
}

// With pivot 0.5, size delta 100 and anchored position 0, offsetMin is -50. Setting -30 gives an
// offset of 20, a size delta of 80 and an anchored position of 10, so offsetMax stays at 50.
void RectTransform::SetOffsetMin(Vector2 value) {
  Vector2 offset = value - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += Vector2::Scale(offset, Vector2{1, 1} - pivot_);
  Recalculate();
}

void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 offset = value - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += Vector2::Scale(offset, pivot_);
  Recalculate();
}

// For a parent 200 wide with anchors 0.25 and 0.75, asking for 150 stores a size delta of 50,
// since the anchors already span 100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect parentRect = ParentRect();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - parentRect.width * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - parentRect.height * (anchorMax_.y - anchorMin_.y);
  Recalculate();
}

void RectTransform::SetLocalPosition(Vector3 position) {
  // Setting only the depth keeps the anchored position as it is: going round through the anchor
  // reference would change a fractional one in its last bits.
  if (position.x != localPosition_.x || position.y != localPosition_.y)
    anchoredPosition_ = position.xy() - AnchorReference(ParentRect());
  // Depth is handled here because Recalculate compares only x and y.
  if (position.z != localPosition_.z) {
    localPosition_.z = position.z;
    MarkWorldDirty();
  }
  Recalculate();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect& r = rect_;
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  std::array<Vector3, 4> corners = GetLocalCorners();
  for (Vector3& c : corners) c = TransformPoint(c);
  return corners;
}

void RectTransform::OnParentChanged(bool worldPositionStays, const Affine2D& world, float worldZ,
                                    float worldZScale) {
  if (worldPositionStays) {
    // The rectangle's size comes from the new parent; the placement goes through
    // SetLocalPosition, which turns it into an anchored position.
    Transform::OnParentChanged(true, world, worldZ, worldZScale);
  } else {
    Recalculate();
  }
}

void RectTransform::CopyPlacementFrom(const Transform& other) {
  Transform::CopyPlacementFrom(other);
  if (const auto* rt = dynamic_cast<const RectTransform*>(&other)) {
    anchorMin_ = rt->anchorMin_;
    anchorMax_ = rt->anchorMax_;
    pivot_ = rt->pivot_;
    anchoredPosition_ = rt->anchoredPosition_;
    sizeDelta_ = rt->sizeDelta_;
  } else {
    // The source has no anchors to copy, so this object keeps its own and works the anchored
    // position back from the local one.
    anchoredPosition_ = localPosition_.xy() - AnchorReference(ParentRect());
  }
  rect_ = Rect{-1, -1, -1, -1};  // forces the first Recalculate to announce the rectangle
  Recalculate();
}

}  // namespace nv1
