/*
 * Provides what layout groups share: collecting children, keeping the totals for each axis and
 * turning a position into anchors, size and anchored position. CalculateLayoutInputHorizontal
 * fills the list that rectChildren reads, so it must run before children are measured or placed;
 * the vertical pass reuses that list. Derived groups store their totals, ask GetStartOffset where
 * content begins and place children with SetChildAlongAxis.
 */
#include "engine/ui/ReflectedEnums.h"
#include "engine/ui/LayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutUtility.h"

namespace nv1 {
namespace {

float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Put(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

}  // namespace

void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  SceneObject* self = sceneObject();
  for (size_t i = 0; i < self->childCount(); ++i) {
    SceneObject* child = self->GetChild(i);
    RectTransform* rt = child->rectTransform();
    if (!rt || !child->activeInHierarchy()) continue;
    bool ignored = false;
    // One active component asking to be ignored is enough to leave the child out.
    for (ILayoutIgnorer* ig : LayoutUtility::ActiveComponents<ILayoutIgnorer>(*child)) ignored = ignored || ig->ignoreLayout();
    if (!ignored) rectChildren_.emplace_back(rt);
  }
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  // A group can be told to place its children by an ancestor's rebuild before its own inputs
  // were gathered again; children destroyed since then are left out.
  std::vector<RectTransform*> out;
  out.reserve(rectChildren_.size());
  for (const Ref<RectTransform>& r : rectChildren_)
    if (RectTransform* rt = r.get()) out.push_back(rt);
  return out;
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

// Relies on anchors being numbered row by row, three to a row: value 5 is column 2 and row 1,
// giving 1 across and 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int a = int(childAlignment_);
  return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

float LayoutGroup::OwnSize(int axis) const { return Get(rectTransform()->rect().size(), axis); }

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding + float(axis == 0 ? padding_.horizontal() : padding_.vertical());
  // In a group of 200 with padding 10 on both sides, content of 100 leaves 80, so centring starts
  // it at 50. Content that is too large makes this negative, and centre or end alignment then
  // starts it before the padding.
  const float surplus = OwnSize(axis) - required;
  return float(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float scaleFactor) {
  child.SetAnchorMin({0, 1});
  child.SetAnchorMax({0, 1});
  Vector2 p = child.anchoredPosition();
  const float size = Get(child.sizeDelta(), axis);
  const float pivot = Get(child.pivot(), axis);
  // The anchored position locates the pivot, and y grows upward while pos runs down, hence the
  // negation. With pos 20, size 40, pivot 0.5 and scale 1 the result is 40 on x and -40 on y.
  Put(p, axis, axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1 - pivot) * scaleFactor);
  child.SetAnchoredPosition(p);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scaleFactor) {
  // Joining the anchors at one point makes the size delta equal the child's size, which the write
  // below depends on.
  child.SetAnchorMin({0, 1});
  child.SetAnchorMax({0, 1});
  Vector2 d = child.sizeDelta();
  Put(d, axis, size);
  child.SetSizeDelta(d);
  Vector2 p = child.anchoredPosition();
  const float pivot = Get(child.pivot(), axis);
  Put(p, axis, axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1 - pivot) * scaleFactor);
  child.SetAnchoredPosition(p);
}

void RectOffset::Reflect(Reflector& r) {
  r.Field("left", left);
  r.Field("right", right);
  r.Field("top", top);
  r.Field("bottom", bottom);
}

void LayoutGroup::Reflect(Reflector& r) {
  r.Field("padding", padding_);
  r.Field("childAlignment", childAlignment_, kTextAnchorMembers);
}

}  // namespace nv1
