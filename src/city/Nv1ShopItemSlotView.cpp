/*
 * Fills one slot from an item and passes pointer events to the owning shop screen. Initialize
 * stores the crown's template position and size, so it has to run before Refresh, whose star step
 * puts the crown back to them. Refresh keeps the item that the drag handlers, the halo and
 * OnEnable test through HasItem. A level above 3 starts a crown loop whose cancellation source
 * doubles as the sign that it runs; a new refresh, disabling or destroying the slot cancels it.
 */
#include "src/city/Nv1ShopItemSlotView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/city/Nv1ShopViewController.h"
#include "src/data/QxHero.h"
#include "src/data/QxItemInfo.h"

namespace nv1::game {
namespace {

constexpr EnumMember kSlotKindMembers[] = {{"Shop", 0}, {"Warehouse", 1}, {"Equipment", 2}};
constexpr EnumMember kEquipPosMembers[] = {{"EQUIP_POS_HAND", 1}, {"EQUIP_POS_NECKLACE", 2}, {"EQUIP_POS_RING", 3}};

constexpr const char* kTag = "[Nv1ShopItemSlotView] ";

// Positions and sizes of the slot's parts agree when they are within 0.01 units.
bool Near(Vector2 a, Vector2 b) { return (a - b).SqrLength() <= 0.01f * 0.01f; }
// Compares squared lengths, so two points count as the same when less than 0.00001 units apart,
// far stricter than Near.
bool Same(Vector2 a, Vector2 b) { return (a - b).SqrLength() < 1e-10f; }

bool IsTopLeft(const RectTransform* rect) {
  const Vector2 topLeft{0, 1};
  return Same(rect->anchorMin(), topLeft) && Same(rect->anchorMax(), topLeft) && Same(rect->pivot(), topLeft);
}

template <class T>
RectTransform* RectOf(const Ref<T>& ref) {
  return ref ? ref->rectTransform() : nullptr;
}

}  // namespace

void Nv1ShopItemSlotView::Reflect(Reflector& r) {
  r.Field("slotKind", slotKind, kSlotKindMembers);
  r.Field("dataIndex", dataIndex);
  r.Field("heroRowIndex", heroRowIndex);
  r.Field("equipmentPosition", equipmentPosition, kEquipPosMembers);
  r.Field("itemImage", itemImage);
  r.Field("identifyIndicator", identifyIndicator);
  r.Field("incompatibleOverlay", incompatibleOverlay);
  r.Field("highlightRoot", highlightRoot);
  r.Field("starImages", starImages);
  r.Field("crownImage", crownImage);
  r.Field("canvasGroup", canvasGroup);
}

bool Nv1ShopItemSlotView::HasItem() const { return itemInfo && itemInfo->item; }

// A triangle wave with a period of two halves. At 0.75 s, 0.75 / 0.5 = 1.5 lies past the peak and
// gives 2 - 1.5 = 0.5; at 1.25 s the remainder is 0.5 on the way up again. Negative times count as
// 0.
float Nv1ShopItemSlotView::CrownProgress(float elapsed) {
  const float t = std::fmod(std::max(elapsed, 0.0f) / CrownAnimationHalfDuration, 2.0f);
  return t <= 1 ? t : 2 - t;
}

void Nv1ShopItemSlotView::Initialize(Nv1ShopViewController* ownerController) {
  owner = ownerController;
  // The size test comes first, so begin() + 3 is not formed on a shorter list. Stars after the
  // third are not checked.
  const bool starsComplete = starImages.size() >= 3 && std::all_of(starImages.begin(), starImages.begin() + 3,
                                                                   [](const Ref<Image>& s) { return static_cast<bool>(s); });
  if (!itemImage || !identifyIndicator || !incompatibleOverlay || !highlightRoot || !starsComplete || !crownImage ||
      !canvasGroup)
    Log::Error(std::string(kTag) + "prefab 静态引用不完整: " + sceneObject()->name(), sceneObject());
  const std::string missing = highlight.Capture(highlightRoot.get());
  if (!missing.empty())
    Log::Error(std::string(kTag) + "Highlight 缺少 " + missing + ": " + sceneObject()->name(), sceneObject());
  // The base look must be read while the crown is at rest: the animation and RestoreCrownBaseLook
  // both work from these two values, and a swollen size taken here would become the new rest size.
  crownRect = RectOf(crownImage);
  if (crownRect) {
    crownBaseAnchoredPosition = crownRect->anchoredPosition();
    crownBaseSize = crownRect->sizeDelta();
  }
  if (!ValidateLayoutContract())
    Log::Error(std::string(kTag) + "prefab 静态布局不符合源 QxUIItemButton 契约: " + sceneObject()->name(), sceneObject());
  SetHighlighted(false);
}

bool Nv1ShopItemSlotView::ValidateLayoutContract() const {
  const RectTransform* own = rectTransform();
  if (!own || !Same(own->sizeDelta(), {76, 76}) || !Same(own->pivot(), {0, 1}) || !Same(own->anchorMin(), {0, 1}) ||
      !Same(own->anchorMax(), {0, 1}))
    return false;
  struct Part {
    const RectTransform* rect;
    Vector2 topLeft;
    Vector2 size;
  };
  auto star = [this](size_t i) { return starImages.size() > i ? RectOf(starImages[i]) : nullptr; };
  // Offsets run down and right from the slot's top-left corner, while anchored y grows upwards,
  // hence the negated y in the comparison. The first star, at -8, sits 8 units above the slot's
  // top and must have an anchored y of +8.
  const std::array<Part, 8> parts = {{
      {RectOf(itemImage), {4, 4}, {68, 68}},
      {identifyIndicator ? identifyIndicator->rectTransform() : nullptr, {20.15f, 20.15f}, {35.7f, 35.7f}},
      {incompatibleOverlay ? incompatibleOverlay->rectTransform() : nullptr, {4, 4}, {68, 68}},
      {highlightRoot ? highlightRoot->rectTransform() : nullptr, {2, 2}, {70, 70}},
      {star(0), {56, -8}, {29, 26}},
      {star(1), {56, 14}, {29, 26}},
      {star(2), {56, 36}, {29, 26}},
      {crownRect ? crownRect.get() : nullptr, {52, -6}, {37.1f, 21}},
  }};
  for (const Part& part : parts) {
    if (!part.rect) continue;  // a missing part is logged as such
    if (!IsTopLeft(part.rect) || !Near(part.rect->anchoredPosition(), {part.topLeft.x, -part.topLeft.y}) ||
        !Near(part.rect->sizeDelta(), part.size))
      return false;
  }
  return true;
}

// Without a comparison hero the overlay stays off whatever the item is. A null item, or one
// without a definition, empties the slot.
void Nv1ShopItemSlotView::Refresh(std::shared_ptr<QxItemInfo> item, const QxHero* comparisonHero) {
  itemInfo = std::move(item);
  const bool filled = HasItem();
  if (itemImage) {
    Nv1GangWidgetUtility::SetActive(itemImage->sceneObject(), filled);
    std::shared_ptr<Sprite> sprite;
    // When the icon can't be loaded the image is still shown and keeps the sprite it had.
    if (filled && QxUtility::QxTryLoadUiSprite(itemInfo->item->GetIconSpriteName(), sprite)) itemImage->SetSprite(sprite);
  }
  Nv1GangWidgetUtility::SetActive(identifyIndicator.get(), filled && !itemInfo->isIdentify);
  Nv1GangWidgetUtility::SetActive(incompatibleOverlay.get(),
                                  comparisonHero && filled && !itemInfo->item->IsItemForHero(comparisonHero));
  RefreshStars(filled ? itemInfo->item->starLevel : 0);
}

// Level 2 shows the first two stars, level 4 or more hides the stars and shows the crown, and 0
// hides both. The old animation is stopped and undone first, so that the crown also rests at its
// base size when no new one starts.
void Nv1ShopItemSlotView::RefreshStars(int level) {
  CancelCrownAnimation();
  RestoreCrownBaseLook();
  for (size_t i = 0; i < starImages.size(); ++i)
    if (starImages[i])
      Nv1GangWidgetUtility::SetActive(starImages[i]->sceneObject(), static_cast<int>(i) < level && level <= 3);
  if (crownImage) Nv1GangWidgetUtility::SetActive(crownImage->sceneObject(), level > 3);
  // An inactive slot doesn't start the routine here; OnEnable does it once the slot is shown.
  if (level > 3 && isActiveAndEnabled()) StartCrownAnimation();
}

// ---- crown ----

void Nv1ShopItemSlotView::StartCrownAnimation() {
  if (!crownRect) return;
  CancelCrownAnimation();
  auto source = std::make_shared<CancellationTokenSource>();
  // The member shares the source with the routine, which compares the two at its end to see
  // whether it is still the current animation.
  crownAnimationCancellation = source;
  StartRoutine(PlayCrownAsync(std::move(source)));
}

void Nv1ShopItemSlotView::CancelCrownAnimation() {
  // The member is emptied before Cancel, so IsCrownAnimating is already false for whatever the
  // cancellation sets off.
  std::shared_ptr<CancellationTokenSource> source = std::move(crownAnimationCancellation);
  crownAnimationCancellation = nullptr;
  if (source) source->Cancel();
}

void Nv1ShopItemSlotView::RestoreCrownBaseLook() {
  if (!crownRect) return;
  crownRect->SetAnchoredPosition(crownBaseAnchoredPosition);
  crownRect->SetSizeDelta(crownBaseSize);
}

Task<void> Nv1ShopItemSlotView::PlayCrownAsync(std::shared_ptr<CancellationTokenSource> source) {
  CancellationToken token = source->Token();
  try {
    float elapsed = 0;
    const float half = CrownAnimationExpansion / 2;
    for (;;) {
      token.ThrowIfCancellationRequested();
      const float p = CrownProgress(elapsed);
      if (crownRect) {
        // The crown hangs by its top-left corner, so growing by 8p needs a shift of 4p left and up
        // to keep the centre still. At p = 1 a 37.1 x 21 crown at (52, 6) becomes 45.1 x 29 at
        // (48, 10), with its centre at (70.55, -4.5) both times.
        crownRect->SetAnchoredPosition({crownBaseAnchoredPosition.x - half * p, crownBaseAnchoredPosition.y + half * p});
        crownRect->SetSizeDelta({crownBaseSize.x + CrownAnimationExpansion * p, crownBaseSize.y + CrownAnimationExpansion * p});
      }
      elapsed += Time::unscaledDeltaTime();
      co_await NextFrame(token);
    }
  } catch (const OperationCanceledError&) {
    // Refreshing the stars or disabling the slot puts the crown back.
  }
  source->Dispose();
  // A restart may already have stored a newer source; clearing that one would leave its loop
  // running with nothing to cancel it.
  if (crownAnimationCancellation == source) crownAnimationCancellation = nullptr;
}

// ---- highlight ----

void Nv1ShopItemSlotView::SetHighlighted(bool highlighted) { highlight.SetShown(highlighted); }

bool Nv1ShopItemSlotView::IsHighlightVisible() const { return highlight.IsShown(); }

void Nv1ShopItemSlotView::PlayHighlightHalo() {
  if (HasItem()) highlight.PlayHalo(*this, HighlightHaloDuration);
}

// ---- pointer ----

void Nv1ShopItemSlotView::OnPointerClick(PointerEventData& /*eventData*/) {
  // Taps on an empty slot are forwarded too, unlike the start of a drag.
  if (owner) owner->HandleItemSlotClicked(this);
}

void Nv1ShopItemSlotView::OnBeginDrag(PointerEventData& eventData) {
  if (!HasItem()) return;
  // The dragged slot stops catching raycasts, so the pointer can find the slot beneath it as the
  // drop target.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
  if (owner) owner->HandleItemDragStarted(this, eventData);
}

void Nv1ShopItemSlotView::OnDrag(PointerEventData& eventData) {
  if (!HasItem()) return;
  if (owner) owner->HandleItemDragging(eventData);
}

void Nv1ShopItemSlotView::OnEndDrag(PointerEventData& /*eventData*/) {
  // There is no HasItem test here: a drop may have emptied this slot, and it must still catch
  // raycasts again and report the end of the drag.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(true);
  if (owner) owner->HandleItemDragEnded(this);
}

void Nv1ShopItemSlotView::OnDrop(PointerEventData& /*eventData*/) {
  if (owner) owner->HandleItemDropped(this);
}

// ---- lifetime ----

void Nv1ShopItemSlotView::OnEnable() {
  // Resumes the crown that OnDisable stopped, or that RefreshStars left alone while the slot was
  // inactive.
  if (HasItem() && itemInfo->item->starLevel > 3) StartCrownAnimation();
}

void Nv1ShopItemSlotView::OnDisable() {
  highlight.Stop();
  CancelCrownAnimation();
  // A slot hidden in mid-drag would otherwise stay deaf to the pointer when shown again.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(true);
  // Follows the cancellation, so the loop has no later frame in which to swell the crown again.
  RestoreCrownBaseLook();
  highlight.SetShown(false);
}

void Nv1ShopItemSlotView::OnDestroy() {
  highlight.Stop();
  CancelCrownAnimation();
}

}  // namespace nv1::game
