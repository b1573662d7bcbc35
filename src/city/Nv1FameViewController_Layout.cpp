// The fame screen's layout contract (the rectangles and settings of its template that the list,
// the details panel and the scrolling rely on) and the scroll that brings a title's row into view.
#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/city/Nv1ContractEquality.h"
#include "src/city/Nv1FameItemView.h"
#include "src/city/Nv1FameViewController.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1FameViewController] ";

using contract::Same;

// Expected place of a rectangle that does not stretch: Matches compares the single anchor with
// both anchorMin and anchorMax, and under equal anchors sizeDelta is the size itself.
struct Placement {
  Vector2 anchor;
  Vector2 pivot;
  Vector2 position;
  Vector2 size;
};

// Anchors at opposite corners with no offset and no size difference make the rectangle equal to
// its parent's. The pivot has no effect on that, so it is not compared.
bool FillsParent(const RectTransform* rect) {
  return rect && Same(rect->anchorMin(), Vector2{0, 0}) && Same(rect->anchorMax(), Vector2{1, 1}) &&
         Same(rect->anchoredPosition(), Vector2{0, 0}) && Same(rect->sizeDelta(), Vector2{0, 0});
}

// Pass checkSize as false for a rectangle whose size is set at run time, such as the details text
// with its size fitter.
bool Matches(const RectTransform* rect, const Placement& p, bool checkSize = true) {
  return rect && Same(rect->anchorMin(), p.anchor) && Same(rect->anchorMax(), p.anchor) &&
         Same(rect->pivot(), p.pivot) && Same(rect->anchoredPosition(), p.position) &&
         (!checkSize || Same(rect->sizeDelta(), p.size));
}

// Each axis must be exactly PreferredSize when asked for and exactly Unconstrained when not. With
// horizontal false, some other fit mode would pass the first comparison, since it is not
// PreferredSize either, but fails the Unconstrained test.
bool FitsPreferred(const SceneObject* object, bool horizontal, bool vertical) {
  using Fit = ContentSizeFitter::FitMode;
  const auto* fitter = object->GetComponent<ContentSizeFitter>();
  return fitter && (fitter->horizontalFit() == Fit::PreferredSize) == horizontal &&
         (fitter->verticalFit() == Fit::PreferredSize) == vertical &&
         (horizontal || fitter->horizontalFit() == Fit::Unconstrained) &&
         (vertical || fitter->verticalFit() == Fit::Unconstrained);
}

// The scroll must move vertically only and drive the same content that the rows are put in. The
// viewport is tested for null before its components are read.
bool ScrollViewMatches(const ScrollRect& scroll, const RectTransform* content) {
  if (scroll.horizontal() || !scroll.vertical() || scroll.movementType() != ScrollRect::MovementType::Elastic ||
      scroll.content() != content || !scroll.viewport())
    return false;
  const SceneObject* viewport = scroll.viewport()->sceneObject();
  const auto* image = viewport->GetComponent<Image>();
  const auto* mask = viewport->GetComponent<Mask>();
  // The viewport's image shapes the mask and takes the pointer for dragging, so it must be opaque
  // and a raycast target; the mask then keeps it from being drawn.
  return image && image->color().a == 1 && image->raycastTarget() && mask && !mask->showMaskGraphic();
}

bool ContentRootMatches(const RectTransform& content) {
  const SceneObject* object = content.sceneObject();
  const auto* group = object->GetComponent<VerticalLayoutGroup>();
  if (!group) return false;
  const RectOffset padding = group->padding();
  // The group only places the rows and leaves their sizes alone, while the fitter makes the
  // content as tall as they need. Three rows of height h give 25 + 3h + 2 * 47 + 24 = 3h + 143,
  // the height the scrolling works with.
  return padding.left == 0 && padding.right == 0 && padding.top == 25 && padding.bottom == 24 &&
         group->spacing() == 47 && group->childAlignment() == TextAnchor::UpperCenter && !group->childControlWidth() &&
         !group->childControlHeight() && !group->childForceExpandWidth() && !group->childForceExpandHeight() &&
         FitsPreferred(object, false, true);
}

}  // namespace

// HasAllReferences must have passed, as the members are dereferenced untested. Besides the
// rectangles, this checks that the background, title and panel do not take taps while the back
// button's image does.
bool Nv1FameViewController::ValidateLayoutContract() const {
  if (!FillsParent(rectTransform()) || !FillsParent(backgroundImage->rectTransform()) || backgroundImage->raycastTarget())
    return false;
  if (!Matches(backButton->rectTransform(), {{0, 1}, {0, 1}, {0, 0}, SourceBackButtonSize}) ||
      backButton->targetGraphic() != backButtonImage.get() || !backButtonImage->raycastTarget())
    return false;
  if (!Matches(titleImage->rectTransform(), {{0.5f, 1}, {0.5f, 1}, {0, -40}, SourceTitleSize}) ||
      titleImage->raycastTarget())
    return false;
  if (!Matches(detailsPanelImage->rectTransform(), {{0, 0}, {0, 0}, {115, 0}, SourceDetailsPanelSize}) ||
      detailsPanelImage->raycastTarget())
    return false;
  const Text& details = *detailsText;
  if (!Matches(details.rectTransform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {}}, false) ||
      !FitsPreferred(details.sceneObject(), true, true) || details.fontSize() != 24 ||
      details.fontStyle() != FontStyle::Bold || details.alignment() != TextAnchor::MiddleLeft ||
      !Same(details.color(), Color{0, 0, 0, 1}) || details.raycastTarget())
    return false;
  // On the 640-high layer the pieces meet without overlap: the title spans 40 to 90 from the top,
  // the list 90 to 495, and the 145-high panel fills the rest. Changing one size means changing
  // its neighbours and the constants.
  return Matches(achievementScrollRect->rectTransform(), {{0.5f, 1}, {0.5f, 1}, {0, -90}, SourceScrollRectSize}) &&
         ScrollViewMatches(*achievementScrollRect, contentRoot.get()) && ContentRootMatches(*contentRoot);
}

void Nv1FameViewController::ScrollToAchievement(const std::shared_ptr<QxAchievement>& achievement) {
  if (!achievementScrollRect || !contentRoot) return;
  ScrollRect& scroll = *achievementScrollRect;
  // With no title or no rows the list goes to its top; a title that merely has no row leaves the
  // position as it is.
  if (!achievement || itemViews.empty()) {
    scroll.SetVerticalNormalizedPosition(1);
    return;
  }
  Nv1FameItemView* row = FindItemView(achievement);
  if (!row) return;
  RectTransform* rowRect = row->rectTransform();
  RectTransform* viewport = scroll.viewport();
  if (!rowRect || !viewport) {
    Log::Error(std::string(kTag) + "威名列表缺少目标行或 Viewport " + (rowRect ? "Viewport" : "行") + " 的 RectTransform。",
               sceneObject());
    return;
  }
  // The heights and the row's bounds read below are valid only once the layout has run.
  LayoutRebuilder::ForceRebuildLayoutImmediate(*contentRoot);
  const float viewportHeight = viewport->rect().height;
  const float range = std::max(contentRoot->rect().height - viewportHeight, 0.0f);
  // The content fits in the viewport, so there is nothing to scroll and the division below would
  // be by zero.
  if (range <= std::numeric_limits<float>::denorm_min()) {
    scroll.SetVerticalNormalizedPosition(1);
    return;
  }
  // How far the content must move up for the row's lower edge to reach the viewport's.
  const Bounds bounds = RectTransformUtility::CalculateRelativeRectTransformBounds(*contentRoot, *rowRect);
  // Distance from the content's top edge to the row's lower edge, both in the content's own space,
  // so its pivot does not matter.
  const float below = contentRoot->rect().yMax() - bounds.min().y;
  const float offset = std::clamp(below - viewportHeight, 0.0f, range);
  // Position 1 is the top and 0 the bottom. With a 1000-high content, a 405-high viewport and a
  // row ending 600 down, offset is 195 of a range of 595, giving about 0.67. A row ending 300 down
  // clamps to offset 0 and the list stays at the top.
  scroll.SetVerticalNormalizedPosition(1 - offset / range);
}

}  // namespace nv1::game
