/*
 * Moves the content by two paths that share the bounds, the velocity and the drag state. Drag
 * events place the content from where the drag began; LateUpdate measures the velocity while
 * dragging and uses it to coast or spring back after release. Both correct the position with
 * CalculateOffset, which reads the stored boxes, so UpdateBounds has to run first and again after
 * each move. The normalised position is worked out from the same two boxes, in the view's local
 * space.
 */
#include "engine/ui/ReflectedEnums.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace nv1 {
namespace {

// At gives a reference for writing one axis, Get a copy for reading it; axis 0 is x, any other y.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// How far content dragged past an edge by overStretching actually moves: less and less as it
// goes, never more than the view's size.
float RubberDelta(float overStretching, float viewSize) {
  // For a view of 100, an overshoot of 100 gives (1 - 1 / 1.55) * 100, about 35. The absolute
  // value keeps the curve the same both ways and the sign is put back at the end.
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target (velocity carried between frames).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // A cheap approximation of exp(-x), which stays between 0 and 1 for any positive step, so a long
  // frame does not make the spring blow up.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float originalTo = target;
  target = current - change;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // The step has reached or passed the target: stop on it with zero velocity instead of swinging
  // back. The division needs dt above zero, which LateUpdate checks before calling.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = (output - originalTo) / dt;
  }
  return output;
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport_.get()) return v;
  return rectTransform();
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = ViewRect();
  if (!view) return;
  const Rect vr = view->rect();
  viewBounds_ = {vr.position(), vr.position() + vr.size()};
  RectTransform* content = content_.get();
  if (!content) {
    contentBounds_ = {};
    return;
  }
  const Affine2D toView = view->WorldToLocalMatrix();
  // Starts inside out, so the first corner replaces both ends.
  Box b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
        {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  for (const Vector3& corner : content->GetWorldCorners()) {
    const Vector2 p = toView.Apply(corner.xy());
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  // A content smaller than the view counts as the view's size, grown around its pivot.
  const Vector2 pivot = content->pivot();
  const Vector2 viewSize = viewBounds_.size();
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = Get(viewSize, axis) - Get(b.size(), axis);
    if (excess > 0) {
      // For a view from 0 to 100 and content from 60 to 100 with pivot 1, the excess is 60 and the
      // center 80 - 60 * 0.5 = 50. The box becomes 0 to 100: the edge at the pivot stays where it
      // was.
      const float center = (Get(b.min, axis) + Get(b.max, axis)) * 0.5f - excess * (Get(pivot, axis) - 0.5f);
      At(b.min, axis) = center - Get(viewSize, axis) * 0.5f;
      At(b.max, axis) = center + Get(viewSize, axis) * 0.5f;
    }
  }
  contentBounds_ = b;
}

// Returns what must be added, once the content has moved by delta, to close a gap between its edge
// and the view's. With the view at 0 to 100 and content at 0 to 300, a delta of 20 leaves a gap of
// 20 on the left and gives -20. UpdateBounds makes the content at least as large as the view, so
// at most one edge per axis has a gap. Gaps within 0.001 count as rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  Vector2 min = contentBounds_.min + delta, max = contentBounds_.max + delta;
  if (horizontal_) {
    const float maxOffset = viewBounds_.max.x - max.x, minOffset = viewBounds_.min.x - min.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical_) {
    const float maxOffset = viewBounds_.max.y - max.y, minOffset = viewBounds_.min.y - min.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* content = content_.get();
  if (!content) return;
  const Vector2 current = content->anchoredPosition();
  // A locked axis keeps its present value whatever the caller worked out for it.
  if (!horizontal_) position.x = current.x;
  if (!vertical_) position.y = current.y;
  if (position != current) {
    content->SetAnchoredPosition(position);
    UpdateBounds();
  }
}

// Pressing stops a coasting content, before it is known whether a drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content_ || !ViewRect()) return;
  UpdateBounds();
  pointerStartLocalCursor_ = {0, 0};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*ViewRect(), e.position, e.pressEventCamera(),
                                                           pointerStartLocalCursor_);
  contentStartPosition_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDrag(PointerEventData& e) {
  // OnDisable clears the drag flag, so a drag cut off that way stays ignored until a new one
  // begins.
  if (!dragging_ || !isActiveAndEnabled() || !content_ || !ViewRect()) return;
  Vector2 cursor;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*ViewRect(), e.position, e.pressEventCamera(), cursor))
    return;
  UpdateBounds();
  // Measured from the start of the drag, not from the last event, so the resistance past an edge
  // does not add up over events.
  Vector2 position = contentStartPosition_ + (cursor - pointerStartLocalCursor_);
  // The bounds already include the present position, so only the remaining movement is passed.
  const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    // The offset has put the content back on the edge; this lets it out again by the damped
    // amount. Pulled 100 past the left edge of a view of 100, it ends about 35 past it.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* content = content_.get();
  if (!content) return;
  // The content or the view may have changed size since the last frame, even without a drag.
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset({0, 0});
  if (dt > 0) {
    if (!dragging_ && (offset != Vector2{0, 0} || velocity_ != Vector2{0, 0})) {
      Vector2 position = content->anchoredPosition();
      for (int axis = 0; axis < 2; ++axis) {
        // The spring takes an axis only while it is out of bounds; within bounds the same axis
        // coasts.
        if (movementType_ == MovementType::Elastic && Get(offset, axis) != 0) {
          float speed = Get(velocity_, axis);
          const float from = Get(content->anchoredPosition(), axis);
          At(position, axis) = SmoothDamp(from, from + Get(offset, axis), speed, elasticity_, dt);
          // Speeds below 1 unit per second become zero, so the motion ends instead of creeping on.
          if (std::fabs(speed) < 1) speed = 0;
          At(velocity_, axis) = speed;
        } else if (inertia_) {
          // The power makes the slowdown independent of frame rate: at 0.135, two steps of half a
          // second each keep about 0.367 of the speed, together 0.135.
          At(velocity_, axis) *= std::pow(decelerationRate_, dt);
          if (std::fabs(Get(velocity_, axis)) < 1) At(velocity_, axis) = 0;
          At(position, axis) += Get(velocity_, axis) * dt;
        } else {
          At(velocity_, axis) = 0;
        }
      }
      // The bounds still describe the place before this step, hence the difference.
      if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_) {
      const Vector2 newVelocity = (content->anchoredPosition() - prevPosition_) / dt;
      // Blends towards the newest speed, by 16% for a frame of 0.016 s, so one jerky frame does
      // not decide the speed at release.
      velocity_ = Vector2::Lerp(velocity_, newVelocity, std::min(1.0f, dt * 10));
    }
  }
  // Saved last and in every frame with a content, so the next difference covers exactly one step.
  prevPosition_ = content->anchoredPosition();
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {0, 0};
}

float ScrollRect::NormalizedPosition(int axis) {
  UpdateBounds();
  const float contentSize = Get(contentBounds_.size(), axis), viewSize = Get(viewBounds_.size(), axis);
  const float viewMin = Get(viewBounds_.min, axis), contentMin = Get(contentBounds_.min, axis);
  // Nothing is hidden here, and the division below would be by zero or nearly so.
  if (contentSize <= viewSize || Approximately(contentSize, viewSize)) return viewMin > contentMin ? 1.0f : 0.0f;
  // With the view at 0 to 100 and content at -50 to 250, this is 50 / 200 = 0.25.
  return (viewMin - contentMin) / (contentSize - viewSize);
}

float ScrollRect::horizontalNormalizedPosition() { return NormalizedPosition(0); }
float ScrollRect::verticalNormalizedPosition() { return NormalizedPosition(1); }

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* content = content_.get();
  if (!content || !ViewRect()) return;
  // Pending layout changes could alter the content's size, which the target depends on.
  LayoutRebuilder::RebuildLayoutsUnder(*content->sceneObject());
  UpdateBounds();
  const float hidden = Get(contentBounds_.size(), axis) - Get(viewBounds_.size(), axis);
  // With 200 hidden and the view starting at 0, a value of 1 puts the content's minimum at -200,
  // so its far edge meets the view's.
  const float targetMin = Get(viewBounds_.min, axis) - value * hidden;
  // The content moves in its parent's space; the view may be scaled relative to it.
  Vector2 shiftInView;
  At(shiftInView, axis) = targetMin - Get(contentBounds_.min, axis);
  const Affine2D viewToWorld = ViewRect()->LocalToWorldMatrix();
  Vector2 shift = viewToWorld.ApplyVector(shiftInView);
  if (Transform* parent = content->parent()) shift = parent->WorldToLocalMatrix().ApplyVector(shift);
  Vector2 anchored = content->anchoredPosition();
  // Tiny shifts are not written, so setting the same value again does not move the content.
  if (std::fabs(Get(shift, axis)) > 0.01f) {
    At(anchored, axis) += Get(shift, axis);
    content->SetAnchoredPosition(anchored);
    At(velocity_, axis) = 0;
    UpdateBounds();
  }
}

void ScrollRect::Reflect(Reflector& r) {
  r.Field("content", content_);
  r.Field("viewport", viewport_);
  r.Field("horizontal", horizontal_);
  r.Field("vertical", vertical_);
  r.Field("movementType", movementType_, kMovementTypeMembers);
  r.Field("elasticity", elasticity_);
  r.Field("inertia", inertia_);
  r.Field("decelerationRate", decelerationRate_);
}

}  // namespace nv1
