/*
 * Turns an owned item into slot visuals and passes the slot's pointer events to its owner.
 * Initialize has to come first: it stores the owner, lets the highlight capture its parts and
 * collects the rectangles that a drag may move. Refresh then stores the item that HasItem tests,
 * and without one a drag neither starts nor reports movement. MoveItemVisualToDragRoot and
 * RestoreItemVisualAfterDrag are a pair joined by the detached flag and the saved parents and
 * sibling indices.
 */
#include "src/city/Nv1GangItemSlotView.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1GangViewController.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/data/QxHero.h"
#include "src/data/QxItemInfo.h"

namespace nv1::game {
namespace {

// The numbers repeat the values of Nv1GangItemSlotKind, so a change to that enum has to be made
// here too.
constexpr EnumMember kSlotKindMembers[] = {{"Warehouse", 0}, {"Equipment", 1}};
constexpr EnumMember kEquipPosMembers[] = {{"EQUIP_POS_HAND", 1}, {"EQUIP_POS_NECKLACE", 2}, {"EQUIP_POS_RING", 3}};

constexpr const char* kTag = "[Nv1GangItemSlotView] ";

template <class T>
SceneObject* ObjectOf(const Ref<T>& ref) {
  return ref ? ref->sceneObject() : nullptr;
}

}  // namespace

void Nv1GangItemSlotView::Reflect(Reflector& r) {
  r.Field("slotKind", slotKind, kSlotKindMembers);
  r.Field("warehouseIndex", warehouseIndex);
  r.Field("equipmentPosition", equipmentPosition, kEquipPosMembers);
  r.Field("itemImage", itemImage);
  r.Field("identifyIndicator", identifyIndicator);
  r.Field("incompatibleOverlay", incompatibleOverlay);
  r.Field("highlightRoot", highlightRoot);
  r.Field("starImages", starImages);
  r.Field("crownImage", crownImage);
  r.Field("canvasGroup", canvasGroup);
}

bool Nv1GangItemSlotView::HasItem() const { return itemInfo && itemInfo->item; }

void Nv1GangItemSlotView::Initialize(Nv1GangViewController* ownerController) {
  owner = ownerController;
  // The size test comes first because begin() + 3 would run past the end of a shorter list.
  const bool starsComplete = starImages.size() >= 3 && std::all_of(starImages.begin(), starImages.begin() + 3,
                                                                   [](const Ref<Image>& s) { return static_cast<bool>(s); });
  if (!itemImage || !identifyIndicator || !incompatibleOverlay || !highlightRoot || !starsComplete || !crownImage ||
      !canvasGroup)
    Log::Error(std::string(kTag) + "prefab 静态引用不完整: " + sceneObject()->name(), sceneObject());
  const std::string missing = highlight.Capture(highlightRoot.get());
  if (!missing.empty())
    Log::Error(std::string(kTag) + "Highlight 缺少 " + missing + ": " + sceneObject()->name(), sceneObject());
  auto rectOf = [](SceneObject* object) -> Ref<RectTransform> { return object ? object->rectTransform() : nullptr; };
  // A missing reference leaves a null entry rather than a shorter array, so one index means the
  // same node in all three drag arrays. A single null is enough for MoveItemVisualToDragRoot to
  // refuse.
  draggableVisualRects = {rectOf(ObjectOf(itemImage)),
                          rectOf(identifyIndicator.get()),
                          rectOf(incompatibleOverlay.get()),
                          rectOf(starImages.size() > 0 ? ObjectOf(starImages[0]) : nullptr),
                          rectOf(starImages.size() > 1 ? ObjectOf(starImages[1]) : nullptr),
                          rectOf(starImages.size() > 2 ? ObjectOf(starImages[2]) : nullptr),
                          rectOf(ObjectOf(crownImage))};
  SetHighlighted(false);
}

void Nv1GangItemSlotView::Refresh(std::shared_ptr<QxItemInfo> item, const QxHero* currentHero) {
  itemInfo = std::move(item);
  const bool hasItem = HasItem();
  if (itemImage) {
    Nv1GangWidgetUtility::SetActive(itemImage->sceneObject(), hasItem);
    std::shared_ptr<Sprite> sprite;
    if (hasItem && QxUtility::QxTryLoadUiSprite(itemInfo->item->GetIconSpriteName(), sprite)) itemImage->SetSprite(sprite);
  }
  Nv1GangWidgetUtility::SetActive(identifyIndicator.get(), hasItem && !itemInfo->isIdentify);
  Nv1GangWidgetUtility::SetActive(incompatibleOverlay.get(), hasItem && slotKind == Nv1GangItemSlotKind::Warehouse &&
                                                 !itemInfo->item->IsItemForHero(currentHero));
  // Level 0 fails both the star and the crown test, so an emptied slot loses its decoration too.
  RefreshStars(hasItem ? itemInfo->item->starLevel : 0);
}

// Stars and crown exclude each other: level 2 shows stars 0 and 1, level 3 shows stars 0 to 2, and
// level 4 hides every star and shows the crown.
void Nv1GangItemSlotView::RefreshStars(int level) {
  for (size_t i = 0; i < starImages.size(); ++i)
    if (starImages[i]) Nv1GangWidgetUtility::SetActive(starImages[i]->sceneObject(), IsStarShown(static_cast<int>(i), level));
  if (crownImage) Nv1GangWidgetUtility::SetActive(crownImage->sceneObject(), IsCrownShown(level));
}

void Nv1GangItemSlotView::SetHighlighted(bool highlighted) { highlight.SetShown(highlighted); }

bool Nv1GangItemSlotView::IsHighlightVisible() const { return highlight.IsShown(); }

void Nv1GangItemSlotView::PlayHighlightHalo() { highlight.PlayHalo(*this, HighlightHaloDuration); }

void Nv1GangItemSlotView::SetInteractionEnabled(bool enabled) {
  if (!canvasGroup) return;
  canvasGroup->SetInteractable(enabled);
  canvasGroup->SetBlocksRaycasts(enabled);
}

bool Nv1GangItemSlotView::MoveItemVisualToDragRoot(RectTransform* targetRoot) {
  // A second call while detached would save the drag root as the original parent, and the nodes
  // could no longer find their way back.
  if (isItemVisualDetachedForDrag || !targetRoot) return false;
  for (const Ref<RectTransform>& node : draggableVisualRects) {
    if (!node || !node->parent()) {
      Log::Error(std::string(kTag) + "拖拽物品可视节点不完整: " + sceneObject()->name(), sceneObject());
      return false;
    }
  }
  // All places are saved before the first node moves, because taking one child out shifts its
  // later siblings: of indices 0, 1, 2 the last two would then read 0 and 1.
  for (size_t i = 0; i < draggableVisualRects.size(); ++i) {
    draggableVisualOriginalParents[i] = draggableVisualRects[i]->parent();
    draggableVisualOriginalSiblingIndices[i] = draggableVisualRects[i]->GetSiblingIndex();
  }
  for (const Ref<RectTransform>& node : draggableVisualRects) node->SetParent(targetRoot, false);
  isItemVisualDetachedForDrag = true;
  return true;
}

void Nv1GangItemSlotView::RestoreItemVisualAfterDrag() {
  if (!isItemVisualDetachedForDrag) return;
  for (size_t i = 0; i < draggableVisualRects.size(); ++i)
    if (draggableVisualRects[i] && draggableVisualOriginalParents[i])
      draggableVisualRects[i]->SetParent(draggableVisualOriginalParents[i].get(), false);
  // Indices are set in a second pass, once the nodes are back under their parents, since an index
  // only has its old meaning when the other siblings are there to be counted.
  for (size_t i = 0; i < draggableVisualRects.size(); ++i)
    if (draggableVisualRects[i] && draggableVisualOriginalParents[i])
      draggableVisualRects[i]->SetSiblingIndex(draggableVisualOriginalSiblingIndices[i]);
  for (Ref<Transform>& parent : draggableVisualOriginalParents) parent.reset();
  isItemVisualDetachedForDrag = false;
}

void Nv1GangItemSlotView::OnPointerClick(PointerEventData& /*eventData*/) {
  if (owner) owner->HandleItemSlotClicked(this);
}

void Nv1GangItemSlotView::OnBeginDrag(PointerEventData& eventData) {
  if (!HasItem()) return;
  // With raycasts off, the pointer's hit test passes through the dragged slot and can reach the
  // one below it as the drop target.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
  if (owner) owner->HandleItemDragStarted(this, eventData);
}

void Nv1GangItemSlotView::OnDrag(PointerEventData& eventData) {
  if (!HasItem()) return;
  if (owner) owner->HandleItemDragging(eventData);
}

// Unlike the start of a drag, the end does not ask for an item: raycasts must come back even if a
// Refresh emptied the slot meanwhile.
void Nv1GangItemSlotView::OnEndDrag(PointerEventData& eventData) {
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(true);
  if (owner) owner->HandleItemDragEnded(this, eventData);
}

void Nv1GangItemSlotView::OnDrop(PointerEventData& eventData) {
  if (owner) owner->HandleItemDropped(this, eventData);
}

void Nv1GangItemSlotView::OnDisable() {
  RestoreItemVisualAfterDrag();
  highlight.Stop();
  // A slot disabled in mid-drag still has the raycast block that OnBeginDrag turned off. Copying
  // the interactable flag brings it back for an enabled slot and leaves it off for one switched
  // off by SetInteractionEnabled(false).
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(canvasGroup->interactable());
  highlight.SetShown(false);
}

void Nv1GangItemSlotView::OnDestroy() { highlight.Stop(); }

}  // namespace nv1::game
