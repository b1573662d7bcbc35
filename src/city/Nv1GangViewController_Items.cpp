// The gang screen's item moves, slot taps and drag and drop.
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"
#include "src/app/QxGameLocaleString.h"
#include "src/startup/MainController.h"
#include "src/battle/QxChar.h"
#include "src/city/Nv1GangItemSlotView.h"
#include "src/city/Nv1GangItemTipView.h"
#include "src/city/Nv1GangRoleView.h"
#include "src/city/Nv1GangUpgradeItemView.h"
#include "src/city/Nv1GangViewController.h"
#include "src/city/Nv1GangWarehouseView.h"
#include "src/data/GameData.h"
#include "src/data/QxHero.h"
#include "src/data/QxItemInfo.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1GangViewController] ";

// Guards each direct index into itemList in the moves below; an index outside 0 to
// MAX_WAREHOUSE_SIZE - 1 makes them return Invalid.
bool IsWarehouseIndex(int index) { return index >= 0 && index < GameData::MAX_WAREHOUSE_SIZE; }

// The hand, necklace and ring places; an item of any other place cannot be worn.
bool IsWearablePosition(EQUIP_POS position) {
  return position == EQUIP_POS::EQUIP_POS_HAND || position == EQUIP_POS::EQUIP_POS_NECKLACE ||
         position == EQUIP_POS::EQUIP_POS_RING;
}

// False for null too, so a null slot takes the same branch as an equipment slot; callers that need
// a real slot check for null separately.
bool IsWarehouseSlot(const Nv1GangItemSlotView* slot) {
  return slot && slot->SlotKind() == Nv1GangItemSlotKind::Warehouse;
}

}  // namespace

// ---- transactions ----

Nv1GangActionResult Nv1GangViewController::TryMoveWarehouseItemToHero(int warehouseIndex) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || !IsWarehouseIndex(warehouseIndex) || !currentHero) return Nv1GangActionResult::Invalid;
  std::shared_ptr<QxItemInfo> item = gameData->itemList[warehouseIndex];
  if (!item || !item->item) return Nv1GangActionResult::Invalid;
  const EQUIP_POS position = item->item->equipPos;
  // An item of no wearable place would vanish from the warehouse when worn: refused instead.
  if (!IsWearablePosition(position) || !item->item->IsItemForHero(currentHero.get()) ||
      !item->item->IsItemForPos(position))
    return Nv1GangActionResult::IncompatibleItem;
  // Tested after compatibility, so an unidentified item that this hero could not wear anyway
  // returns IncompatibleItem, and the identify notice appears only for one that would otherwise
  // fit.
  if (!item->isIdentify) return Nv1GangActionResult::UnidentifiedItem;
  // Read before SetItemForPos replaces it; afterwards the hero no longer leads to the old item,
  // and it could not go back to the warehouse slot. It is null when nothing was worn there.
  std::shared_ptr<QxItemInfo> worn = currentHero->GetItemByPos(position);
  currentHero->SetItemForPos(position, item);
  GameData::SetItemToItemInfoList(gameData->itemList, worn, warehouseIndex);
  ClearItemFocus();
  return Nv1GangActionResult::Success;
}

Nv1GangActionResult Nv1GangViewController::TryMoveHeroItemToWarehouse(EQUIP_POS position, int warehouseIndex) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || !IsWarehouseIndex(warehouseIndex) || !currentHero) return Nv1GangActionResult::Invalid;
  std::shared_ptr<QxItemInfo> worn = currentHero->GetItemByPos(position);
  if (!worn) return Nv1GangActionResult::Invalid;
  std::shared_ptr<QxItemInfo> target = gameData->itemList[warehouseIndex];
  // An occupied slot means an exchange, so its item must pass the same kind of checks as a normal
  // equip. An empty slot skips them, and the null target then simply clears the place on the hero.
  if (target) {
    if (!target->isIdentify) return Nv1GangActionResult::TargetItemUnidentified;
    if (!target->item || !target->item->IsItemForHero(currentHero.get()) || !target->item->IsItemForPos(position))
      return Nv1GangActionResult::IncompatibleItem;
  }
  currentHero->SetItemForPos(position, target);
  GameData::SetItemToItemInfoList(gameData->itemList, worn, warehouseIndex);
  ClearItemFocus();
  return Nv1GangActionResult::Success;
}

Nv1GangActionResult Nv1GangViewController::TryMoveWarehouseItem(int sourceIndex, int targetIndex) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!IsWarehouseIndex(sourceIndex) || !IsWarehouseIndex(targetIndex) || !gameData) return Nv1GangActionResult::Invalid;
  // Compared before the slot is read, so equal indices give NoChange even when that slot is empty.
  if (sourceIndex == targetIndex) return Nv1GangActionResult::NoChange;
  // Holds the source item through the first write, which overwrites its slot. With A in slot 2 and
  // B in slot 5, moving 2 to 5 writes B into 2, then A from this pointer into 5. An empty target
  // is allowed and passes null to slot 2; an empty source is refused.
  std::shared_ptr<QxItemInfo> moved = gameData->itemList[sourceIndex];
  if (!moved) return Nv1GangActionResult::Invalid;
  GameData::SetItemToItemInfoList(gameData->itemList, gameData->itemList[targetIndex], sourceIndex);
  GameData::SetItemToItemInfoList(gameData->itemList, moved, targetIndex);
  return Nv1GangActionResult::Success;
}

Nv1GangActionResult Nv1GangViewController::ExecuteDropTransaction(Nv1GangItemSlotView* source,
                                                                  Nv1GangItemSlotView* target) {
  if (!source || !target) return Nv1GangActionResult::Invalid;
  if (source == target) return Nv1GangActionResult::NoChange;
  if (IsWarehouseSlot(source)) {
    if (IsWarehouseSlot(target)) return TryMoveWarehouseItem(source->WarehouseIndex(), target->WarehouseIndex());
    // The item goes to its own place, whichever equipment slot took the drop.
    return TryMoveWarehouseItemToHero(source->WarehouseIndex());
  }
  if (IsWarehouseSlot(target)) return TryMoveHeroItemToWarehouse(source->EquipmentPosition(), target->WarehouseIndex());
  // Both slots are equipment places. Each item has its own place, so there is nothing to move
  // between them.
  return Nv1GangActionResult::NoChange;
}

// Picks the slot that flashes when the drag ends. An incompatible item gives none, any other
// refusal gives the source, and a success gives the slot where the item landed. A necklace dropped
// on the ring slot therefore flashes the necklace slot, because the move equips by equipPos and
// not by the slot hit.
Nv1GangItemSlotView* Nv1GangViewController::ResolveDropFeedbackSlot(Nv1GangItemSlotView* source,
                                                                    Nv1GangItemSlotView* target,
                                                                    const std::shared_ptr<QxItemInfo>& item,
                                                                    Nv1GangActionResult result) {
  if (result == Nv1GangActionResult::IncompatibleItem) return nullptr;
  if (result != Nv1GangActionResult::Success) return source;
  if (IsWarehouseSlot(source) && target && !IsWarehouseSlot(target) && item && item->item)
    return roleView->GetEquipmentSlot(item->item->equipPos);
  return target ? target : source;
}

void Nv1GangViewController::HandleDropResult(Nv1GangActionResult result) {
  if (result == Nv1GangActionResult::UnidentifiedItem)
    dialogView->ShowNotice("", QxGameLocaleString::GetLocaleString("TIP_UN_IDENTIFY_UN_USE"));
  // Runs for refused moves as well as successful ones.
  RefreshAllViews();
}

// ---- focus and taps ----

void Nv1GangViewController::ClearItemFocus() {
  // The moves are public and call this on success, while the panel references below are used
  // without null checks.
  if (!initialized) return;
  warehouseView->ClearHighlights();
  roleView->ClearHighlights();
  roleView->ClearComparison();
  focusedItemSlot.reset();
  UpdateItemInfoView(nullptr);
}

// Shows the comparison only for an item the current hero can use. Callers pass warehouse items
// only, so a worn item is not compared with itself.
void Nv1GangViewController::ShowCandidateComparison(const std::shared_ptr<QxItemInfo>& itemInfo) {
  if (itemInfo && itemInfo->item && itemInfo->item->IsItemForHero(currentHero.get()))
    roleView->ShowComparison(itemInfo->item.get());
}

void Nv1GangViewController::HandleItemSlotClicked(Nv1GangItemSlotView* slot) {
  if (!initialized || !slot) return;
  // Must come before the new focus is set, since it blanks the item panel and the comparison as
  // well as the highlights. A tap on an empty slot therefore ends with nothing focused and only
  // the halo played.
  ClearItemFocus();
  if (!slot->HasItem()) {
    slot->PlayHighlightHalo();
    return;
  }
  QxChar::PlaySound(203);
  focusedItemSlot = slot;
  slot->PlayHighlightHalo();
  UpdateItemInfoView(slot->ItemInfo());
  if (IsWarehouseSlot(slot)) ShowCandidateComparison(slot->ItemInfo());
}

// ---- drag and drop ----

bool Nv1GangViewController::TryGetDragRootLocalPoint(PointerEventData& eventData, Vector2& localPoint) const {
  RectTransform* root = rectTransform();
  return root &&
         RectTransformUtility::ScreenPointToLocalPointInRectangle(*root, eventData.position, eventData.pressEventCamera(),
                                                                  localPoint);
}

void Nv1GangViewController::HandleItemDragStarted(Nv1GangItemSlotView* source, PointerEventData& eventData) {
  if (!initialized || !source || !source->HasItem()) return;
  draggedSourceSlot = source;
  isCurrentDropHandled = false;
  pendingDropFeedbackSlot.reset();
  // Both clearing calls come before the panel and comparison are filled for the dragged item, or
  // they would wipe what was just shown.
  ClearItemFocus();
  ClearDragVisualFeedback();
  UpdateItemInfoView(source->ItemInfo());
  if (IsWarehouseSlot(source)) ShowCandidateComparison(source->ItemInfo());
  QxChar::PlaySound(203);
  // A failure here costs only the moving icon. The source stays recorded, so the drop and the end
  // of the drag still carry out the move.
  if (!TryBeginDragVisual(source, eventData)) {
    dragIconPointerOffset = {0, 0, 0};
    Log::Error(std::string(kTag) + "无法建立完整物品拖拽视觉: " + source->sceneObject()->name(), sceneObject());
  }
}

bool Nv1GangViewController::TryBeginDragVisual(Nv1GangItemSlotView* source, PointerEventData& eventData) {
  Vector2 finger;
  if (!TryGetDragRootLocalPoint(eventData, finger)) return false;
  const Vector3 slotPosition = transform()->InverseTransformPoint(source->transform()->position());
  dragIconRect->SetLocalPosition({slotPosition.x, slotPosition.y, dragIconRect->localPosition().z});
  const Vector3 icon = dragIconRect->localPosition();
  // Keeps the icon from jumping to the pointer. With the slot at (100, 50) and the finger at (110,
  // 45) the offset is (-10, 5), so a finger later at (200, 80) puts the icon at (190, 85).
  dragIconPointerOffset = {icon.x - finger.x, icon.y - finger.y, 0};
  if (!source->MoveItemVisualToDragRoot(dragIconRect.get())) return false;
  dragIconRoot->SetActive(true);
  dragIconRoot->SetAsLastSibling();
  return true;
}

void Nv1GangViewController::HandleItemDragging(PointerEventData& eventData) {
  if (!initialized || !draggedSourceSlot) return;
  UpdateDragIconPosition(eventData);
  UpdateDragHoverFeedback(eventData);
  std::shared_ptr<QxItemInfo> item = draggedSourceSlot->ItemInfo();
  if (IsWarehouseSlot(draggedSourceSlot.get()) && item && item->item && item->item->IsItemForHero(currentHero.get()))
    roleView->ShowEquipmentArrow(item->item->equipPos);
}

void Nv1GangViewController::UpdateDragIconPosition(PointerEventData& eventData) {
  Vector2 finger;
  if (!TryGetDragRootLocalPoint(eventData, finger)) return;
  const float z = dragIconRect->localPosition().z + dragIconPointerOffset.z;
  dragIconRect->SetLocalPosition({finger.x + dragIconPointerOffset.x, finger.y + dragIconPointerOffset.y, z});
}

bool Nv1GangViewController::IsPointerOverRoleView(PointerEventData& eventData) const {
  RectTransform* panel = roleView ? roleView->rectTransform() : nullptr;
  return panel && RectTransformUtility::RectangleContainsScreenPoint(*panel, eventData.position, eventData.pressEventCamera());
}

// Runs on each drag event and needs draggedSourceSlot to be set. A warehouse slot under the
// pointer becomes the hover slot. Otherwise, for a warehouse item, anywhere over the hero panel
// counts as hovering the item's own place, matching where a release there would equip it.
void Nv1GangViewController::UpdateDragHoverFeedback(PointerEventData& eventData) {
  Nv1GangItemSlotView* source = draggedSourceSlot.get();
  if (!IsWarehouseSlot(source)) source->SetHighlighted(true);
  // The raycast may hit a child graphic of a slot, so the slot is looked up through the parents.
  SceneObject* under = eventData.pointerCurrentRaycast.gameObject.get();
  Nv1GangItemSlotView* candidate = under ? under->GetComponentInParent<Nv1GangItemSlotView>() : nullptr;
  Nv1GangItemSlotView* hover = nullptr;
  if (IsWarehouseSlot(candidate)) {
    hover = candidate;
  } else if (IsWarehouseSlot(source) && IsPointerOverRoleView(eventData)) {
    std::shared_ptr<QxItemInfo> item = source->ItemInfo();
    if (item && item->item) hover = roleView->GetEquipmentSlot(item->item->equipPos);
  }
  // Highlights change only when the hover slot changes, not on every pointer movement.
  if (hover == dragHoverSlot.get()) return;
  if (dragHoverSlot && dragHoverSlot.get() != source) dragHoverSlot->SetHighlighted(false);
  dragHoverSlot = hover;
  if (hover) hover->SetHighlighted(true);
}

void Nv1GangViewController::HandleItemDropped(Nv1GangItemSlotView* target, PointerEventData& /*eventData*/) {
  if (!initialized || !draggedSourceSlot || !target) return;
  // Set even if the move is then refused, so HandleItemDragEnded does not try the move a second
  // time. The dragged source is kept, because that handler still needs it to restore the icon and
  // finish.
  isCurrentDropHandled = true;
  ClearDragVisualFeedback();
  Nv1GangItemSlotView* source = draggedSourceSlot.get();
  const bool equipping = IsWarehouseSlot(source) && !IsWarehouseSlot(target);
  // Taken before the transaction, because afterwards the source slot can hold a different item,
  // such as the one that was worn. The feedback and the tutorial both need the item that was
  // dragged.
  std::shared_ptr<QxItemInfo> item = source->ItemInfo();
  const Nv1GangActionResult result = ExecuteDropTransaction(source, target);
  pendingDropFeedbackSlot = ResolveDropFeedbackSlot(source, target, item, result);
  HandleDropResult(result);
  TryAdvanceGangTutorialAfterEquipment(item, result, equipping);
  QxChar::PlaySound(204);
}

// Ends every drag, whether or not a slot took the drop. An end event from a slot other than the
// recorded source is ignored.
void Nv1GangViewController::HandleItemDragEnded(Nv1GangItemSlotView* source, PointerEventData& eventData) {
  if (!initialized || !source || source != draggedSourceSlot.get()) return;
  ClearDragVisualFeedback();
  if (!isCurrentDropHandled) {
    // No slot took the drop, but a warehouse item released over the hero panel is still equipped.
    // Released elsewhere, or dragged from an equipment place, the item stays where it was.
    if (IsWarehouseSlot(source) && IsPointerOverRoleView(eventData)) {
      std::shared_ptr<QxItemInfo> item = source->ItemInfo();
      Nv1GangItemSlotView* target =
          item && item->item ? roleView->GetEquipmentSlot(item->item->equipPos) : nullptr;
      const Nv1GangActionResult result = TryMoveWarehouseItemToHero(source->WarehouseIndex());
      pendingDropFeedbackSlot = ResolveDropFeedbackSlot(source, target, item, result);
      HandleDropResult(result);
      TryAdvanceGangTutorialAfterEquipment(item, result, true);
    }
    QxChar::PlaySound(204);
    // With no drop handled, the source flashes if nothing else was chosen. After a handled drop
    // the slot may stay empty, as for an incompatible item, and then nothing flashes.
    if (!pendingDropFeedbackSlot) pendingDropFeedbackSlot = source;
  }
  // Must run before draggedSourceSlot is reset, since it uses that reference to give the item
  // visual back to its slot.
  RestoreDragVisualToSourceSlot();
  draggedSourceSlot.reset();
  isCurrentDropHandled = false;
  RefreshAllViews();
  Ref<Nv1GangItemSlotView> feedback = std::move(pendingDropFeedbackSlot);
  pendingDropFeedbackSlot.reset();
  if (feedback) {
    // Checked after the refresh, so the focus follows what the slot holds now. An empty slot still
    // plays its halo but takes no focus.
    focusedItemSlot = feedback->HasItem() ? feedback : nullptr;
    feedback->PlayHighlightHalo();
    if (focusedItemSlot) UpdateItemInfoView(focusedItemSlot->ItemInfo());
  }
}

void Nv1GangViewController::ClearDragVisualFeedback() {
  if (dragHoverSlot) dragHoverSlot->SetHighlighted(false);
  dragHoverSlot.reset();
  // An equipment source is lit by UpdateDragHoverFeedback without being the hover slot, so it has
  // to be turned off separately.
  if (draggedSourceSlot && !IsWarehouseSlot(draggedSourceSlot.get())) draggedSourceSlot->SetHighlighted(false);
  if (roleView) roleView->HideEquipmentArrows();
}

void Nv1GangViewController::RestoreDragVisualToSourceSlot() {
  if (dragIconRoot) dragIconRoot->SetActive(false);
  if (draggedSourceSlot) draggedSourceSlot->RestoreItemVisualAfterDrag();
  dragIconPointerOffset = {0, 0, 0};
}

// Abandons a drag without moving any item. A visible icon alone is enough to trigger the cleanup,
// even with no source recorded. The source is reset only after the two calls that read it.
void Nv1GangViewController::ClearDragState() {
  if (!draggedSourceSlot && !(dragIconRoot && dragIconRoot->activeSelf())) return;
  ClearDragVisualFeedback();
  RestoreDragVisualToSourceSlot();
  draggedSourceSlot.reset();
  isCurrentDropHandled = false;
  pendingDropFeedbackSlot.reset();
}

}  // namespace nv1::game
