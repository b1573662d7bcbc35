// The shop screen's slot taps, drag and drop, buying, selling, moving and the extra place.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/city/Nv1ShopItemSlotView.h"
#include "src/city/Nv1ShopViewController.h"
#include "src/data/GameData.h"
#include "src/data/MusicManager.h"
#include "src/data/QxHero.h"
#include "src/data/QxItemInfo.h"
#include "src/startup/MainController.h"

namespace nv1::game {
namespace {

// Picking an item up by tap or drag plays the first sound. The second plays when a drag ends on
// its source slot's callback, or when a dialog opened from the transaction button is declined. The
// third plays when such a dialog is confirmed.
constexpr int kTakeItemSound = 203;
constexpr int kPutDownItemSound = 204;
constexpr int kSaleItemSound = 206;

// Both range checks reject negative indices, so -1 can stand for "no place chosen" and gets
// replaced by a free place before the lists are indexed.
bool IsShopIndex(int index) { return index >= 0 && index < GameData::MAX_SHOP_SIZE; }
bool IsWarehouseIndex(int index) { return index >= 0 && index < GameData::MAX_WAREHOUSE_SIZE; }
// A null slot matches no kind, which lets callers test this first and then use the slot without a
// separate null check.
bool IsKind(const Nv1ShopItemSlotView* slot, Nv1ShopItemSlotKind kind) { return slot && slot->SlotKind() == kind; }
std::string Text(const char* key) { return QxGameLocaleString::GetLocaleString(key); }

}  // namespace

// An entry without item data is worth 0, and an unidentified one is worth 1 whatever its real
// price. RequestSell shows this amount and CommitSell computes it again for the payment, so both
// must keep using this method.
int Nv1ShopViewController::SellPriceOf(const QxItemInfo& itemInfo) {
  if (!itemInfo.item) return 0;
  return itemInfo.isIdentify ? itemInfo.item->GetSellPrice() : 1;
}

// Direction matters: stock may go onto a hero, but a warehouse item may not, and worn items can go
// to the stock alone. The drag preview uses this table to choose which slots light up, while
// HandleItemDropped picks the action, so a new pair has to be added in both.
bool Nv1ShopViewController::IsAcceptedDrop(Nv1ShopItemSlotKind source, Nv1ShopItemSlotKind target) {
  using K = Nv1ShopItemSlotKind;
  switch (source) {
    case K::Shop: return target == K::Warehouse || target == K::Equipment;
    case K::Warehouse: return target == K::Shop || target == K::Warehouse;
    case K::Equipment: return target == K::Shop;
  }
  return false;
}

// ---- taps ----

void Nv1ShopViewController::HandleItemSlotClicked(Nv1ShopItemSlotView* slot) {
  if (!initialized || !slot) return;
  if (slot->HasItem()) {
    QxChar::PlaySound(kTakeItemSound);
    SelectSlot(slot, true);
    return;
  }
  // Tapping an empty slot drops the selection but still highlights the tapped place. The old
  // highlights go first, since clearing them afterwards would remove the new one, and the
  // selection is reset before the panel refresh so that the panel is rebuilt without the former
  // item.
  ClearAllHighlights();
  selectedSlot.reset();
  ShowGridHighlight(slot, true);
  RefreshSelectionPanel();
}

void Nv1ShopViewController::HandleTransactionButtonClicked() {
  Nv1ShopItemSlotView* slot = initialized ? SelectedItemSlot() : nullptr;
  if (!slot) return;
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  // The button has no target place, so it passes -1 and leaves all money and space checks to the
  // confirmation. ConfirmBuyToWarehouse then finds -1 out of range and takes the first free place
  // at that moment.
  if (slot->SlotKind() == Nv1ShopItemSlotKind::Shop)
    RequestBuyToWarehouse(slot, -1, true, true);
  else
    RequestSell(slot, true);
}

// ---- dragging ----

void Nv1ShopViewController::HandleItemDragStarted(Nv1ShopItemSlotView* slot, PointerEventData& eventData) {
  if (!initialized || !slot || !slot->HasItem()) return;
  // The source is remembered for the whole drag, because the later drag and drop callbacks receive
  // the pointer or the target but not the slot the item came from. The handled flag is cleared
  // here so that an earlier drop cannot influence this one.
  activeDragSource = slot;
  isCurrentDropHandled = false;
  ClearAllHighlights();
  SelectSlot(slot, false);
  QxChar::PlaySound(kTakeItemSound);
  std::shared_ptr<Sprite> icon;
  if (QxUtility::QxTryLoadUiSprite(slot->ItemInfo()->item->GetIconSpriteName(), icon)) dragItemImage->SetSprite(icon);
  dragItemImage->sceneObject()->SetActive(true);
  dragItemRect->SetAsLastSibling();
  MoveDragImageToPointer(eventData);
}

void Nv1ShopViewController::MoveDragImageToPointer(PointerEventData& eventData) {
  Vector2 local;
  // The pointer is converted from screen to design-layer coordinates, which the image's local
  // position uses. If the conversion fails the image stays where it was; its depth is kept in
  // either case.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*designRoot, eventData.position,
                                                                eventData.pressEventCamera(), local))
    return;
  dragItemRect->SetLocalPosition({local.x, local.y, dragItemRect->localPosition().z});
}

void Nv1ShopViewController::HandleItemDragging(PointerEventData& eventData) {
  if (!initialized || !activeDragSource) return;
  MoveDragImageToPointer(eventData);
  UpdateDropPreviewHighlight(&eventData);
}

// Finds the slot under the pointer and highlights it if the dragged item may be dropped there.
// Without event data or a drag source it just clears the preview.
void Nv1ShopViewController::UpdateDropPreviewHighlight(PointerEventData* eventData) {
  if (!eventData || !activeDragSource) {
    HideGridHighlights();
    dropPreviewSlot.reset();
    return;
  }
  SceneObject* under = eventData->pointerCurrentRaycast.gameObject.get();
  // The raycast may hit a child of a slot, such as its icon, so the slot is looked up through the
  // parents.
  Nv1ShopItemSlotView* candidate = under ? under->GetComponentInParent<Nv1ShopItemSlotView>() : nullptr;
  if (candidate && !IsAcceptedDrop(activeDragSource->SlotKind(), candidate->SlotKind())) candidate = nullptr;
  // Drag events arrive repeatedly over the same slot; leaving early keeps the present highlight
  // instead of hiding and showing it again each time.
  if (candidate == dropPreviewSlot.get()) return;
  HideGridHighlights();
  dropPreviewSlot = candidate;
  if (candidate) ShowGridHighlight(candidate, false);
}

// Has to run before HandleItemDragEnded, which resets the drag source this method reads. Its
// result is passed on through isCurrentDropHandled: true means that a dialog opened or a swap was
// made, while a refused or ignored drop leaves it false.
void Nv1ShopViewController::HandleItemDropped(Nv1ShopItemSlotView* target) {
  if (!initialized) return;
  HideGridHighlights();
  dropPreviewSlot.reset();
  Nv1ShopItemSlotView* source = activeDragSource.get();
  if (!source || !target || source == target) return;
  using K = Nv1ShopItemSlotKind;
  bool handled = false;
  if (source->SlotKind() == K::Shop && target->SlotKind() == K::Warehouse)
    handled = RequestBuyToWarehouse(source, target->DataIndex(), false, false);
  else if (source->SlotKind() == K::Shop && target->SlotKind() == K::Equipment)
    handled = RequestBuyToEquipment(source, target);
  else if (source->SlotKind() != K::Shop && target->SlotKind() == K::Shop &&
           IsAcceptedDrop(source->SlotKind(), target->SlotKind()))
    handled = RequestSell(source, false);
  else if (source->SlotKind() == K::Warehouse && target->SlotKind() == K::Warehouse)
    handled = MoveWarehouseToWarehouse(source, target);
  isCurrentDropHandled = handled;
}

void Nv1ShopViewController::HandleItemDragEnded(Nv1ShopItemSlotView* slot) {
  if (!initialized) return;
  HideGridHighlights();
  dropPreviewSlot.reset();
  Nv1GangWidgetUtility::SetActive(dragItemImage->sceneObject(), false);
  if (slot && slot == activeDragSource.get()) QxChar::PlaySound(kPutDownItemSound);
  // After an unhandled drop the source is selected again, this time with the halo. A handled one
  // is left alone: a warehouse swap has already selected the target, and selecting the source here
  // would override that.
  if (!isCurrentDropHandled && slot && slot->HasItem()) SelectSlot(slot, true);
  activeDragSource.reset();
  isCurrentDropHandled = false;
}

// ---- buying into the warehouse ----

void Nv1ShopViewController::ShowBuyConfirmation(const QxItemInfo& itemInfo, Action yes, bool explicitTransaction) {
  const int price = itemInfo.item->GetBuyPrice();
  std::shared_ptr<Sprite> icon;
  if (!QxUtility::QxTryLoadUiSprite(itemInfo.item->GetIconSpriteName(), icon)) icon = nullptr;
  Action no = nullptr;
  if (explicitTransaction) no = [] { QxChar::PlaySound(kPutDownItemSound); };
  dialogView->ShowConfirm(Text("CV_BUYORSELL_VIEW_BUY"),
                          Text("CV_BUYORSELL_VIEW_COST") + std::to_string(price) + Text("CV_BUYORSELL_VIEW_TO_BUY"), price,
                          icon, itemInfo.item->name, std::move(yes), std::move(no), !explicitTransaction,
                          Nv1DialogLayoutMode::ItemBuy, itemInfo.item->starLevel);
}

bool Nv1ShopViewController::RequestBuyToWarehouse(Nv1ShopItemSlotView* source, int targetIndex,
                                                  bool deferValidationUntilConfirmation,
                                                  bool showWarehouseBeforeValidation) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!initialized || !IsKind(source, Nv1ShopItemSlotKind::Shop) || !source->HasItem() ||
      !IsShopIndex(source->DataIndex()) || !gameData)
    return false;
  std::shared_ptr<QxItemInfo> item = source->ItemInfo();
  const int price = item->item->GetBuyPrice();
  // A drop is checked before the dialog opens, so a refusal shows its notice at once and returns
  // false, which makes the drag end reselect the stock slot. A button purchase skips this and
  // opens the dialog even when money or space is short.
  if (!deferValidationUntilConfirmation) {
    if (!IsWarehouseIndex(targetIndex)) targetIndex = gameData->GetEmptyIndex();
    if (gameData->money() < price) {
      ShowNotEnoughMoneyNotice(price);
      return false;
    }
    // The negative test must come first, as it protects the list access. An occupied target is
    // acceptable while another place is free, because its occupant can move there.
    if (targetIndex < 0 || (gameData->itemList[targetIndex] && gameData->IsWarehouseFull())) {
      ShowWarehouseFullNotice();
      return false;
    }
  }
  const int sourceIndex = source->DataIndex();
  ShowBuyConfirmation(
      *item,
      [this, sourceIndex, targetIndex, item, showWarehouseBeforeValidation] {
        ConfirmBuyToWarehouse(sourceIndex, targetIndex, item, showWarehouseBeforeValidation);
      },
      showWarehouseBeforeValidation);
  return true;
}

void Nv1ShopViewController::ConfirmBuyToWarehouse(int sourceIndex, int targetIndex, std::shared_ptr<QxItemInfo> itemInfo,
                                                  bool showWarehouseBeforeValidation) {
  if (!initialized) return;
  // For a button purchase the warehouse tab is shown before any check, so it stays open even if
  // the purchase is then refused.
  if (showWarehouseBeforeValidation) {
    QxChar::PlaySound(kSaleItemSound);
    ApplyTabState(false, false);
  }
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || !IsShopIndex(sourceIndex) || !itemInfo || !itemInfo->item ||
      gameData->shopItemInfoList[sourceIndex] != itemInfo)
    return;
  const int price = itemInfo->item->GetBuyPrice();
  if (gameData->money() < price) {
    ShowNotEnoughMoneyNotice(price);
    return;
  }
  if (!IsWarehouseIndex(targetIndex)) targetIndex = gameData->GetEmptyIndex();
  if (targetIndex < 0) {
    ShowWarehouseFullNotice();
    return;
  }
  // The free place for the occupant is found before any money is spent, so every refusal happens
  // while the lists are still unchanged. If the target was itself chosen by GetEmptyIndex it is
  // empty and this stays -1.
  int displacedIndex = -1;
  if (gameData->itemList[targetIndex]) {
    displacedIndex = gameData->GetEmptyIndex();
    if (displacedIndex < 0) {
      ShowWarehouseFullNotice();
      return;
    }
  }
  if (!gameData->TrySpendMoney(price)) {
    ShowNotEnoughMoneyNotice(price);
    return;
  }
  // The occupant moves before its place is overwritten, otherwise its entry would be lost. For
  // example, buying onto occupied place 5 while 9 is the first free one puts the old item in 9 and
  // the new one in 5.
  if (displacedIndex >= 0) gameData->itemList[displacedIndex] = gameData->itemList[targetIndex];
  gameData->itemList[targetIndex] = itemInfo;
  gameData->shopItemInfoList[sourceIndex] = nullptr;
  gameData->totalBuyMoneyNum += price;
  gameData->CheckAndQueueAchievements();
  // The views are rebuilt from the changed lists first, so the slot selected next already shows
  // the bought item.
  RefreshAllViews();
  SelectSlot(warehouseSlots[targetIndex].get(), true);
}

// ---- buying onto a hero ----

bool Nv1ShopViewController::RequestBuyToEquipment(Nv1ShopItemSlotView* source, Nv1ShopItemSlotView* target) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!initialized || !IsKind(source, Nv1ShopItemSlotKind::Shop) || !source->HasItem() ||
      !IsShopIndex(source->DataIndex()) || !IsKind(target, Nv1ShopItemSlotKind::Equipment) || !gameData)
    return false;
  std::shared_ptr<QxHero> hero = HeroOfRow(target->HeroRowIndex());
  if (!hero) return false;
  std::shared_ptr<QxItemInfo> item = source->ItemInfo();
  const EQUIP_POS position = target->EquipmentPosition();
  // An item for another hero or another position is refused without a notice, unlike the cases
  // below.
  if (!item->item->IsItemForHero(hero.get()) || item->item->equipPos != position) return false;
  // Stock from an older save or import may be unidentified: it is bought into the warehouse and
  // identified there before anyone wears it.
  if (!item->isIdentify) {
    dialogView->ShowNotice("", Text("TIP_UN_IDENTIFY_UN_USE"));
    return false;
  }
  const int price = item->item->GetBuyPrice();
  if (gameData->money() < price) {
    ShowNotEnoughMoneyNotice(price);
    return false;
  }
  // Space matters only when something is worn, since that item has to go to the warehouse. With a
  // bare position a full warehouse does not block the purchase.
  if (hero->GetItemByPos(position) && gameData->IsWarehouseFull()) {
    ShowWarehouseFullNotice();
    return false;
  }
  const int sourceIndex = source->DataIndex();
  Ref<Nv1ShopItemSlotView> targetRef(target);
  ShowBuyConfirmation(
      *item,
      [this, sourceIndex, hero, position, item, targetRef] {
        CommitBuyToEquipment(sourceIndex, hero, position, item, targetRef);
      },
      false);
  return true;
}

void Nv1ShopViewController::CommitBuyToEquipment(int sourceIndex, std::shared_ptr<QxHero> hero, EQUIP_POS position,
                                                 std::shared_ptr<QxItemInfo> itemInfo, Ref<Nv1ShopItemSlotView> target) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!initialized || !gameData || !hero || !IsShopIndex(sourceIndex) || !itemInfo || !itemInfo->item ||
      gameData->shopItemInfoList[sourceIndex] != itemInfo)
    return;
  const int price = itemInfo->item->GetBuyPrice();
  // Repeats the checks made at the drop, but ends silently. The notice for missing money further
  // down belongs to a failed TrySpendMoney.
  if (gameData->money() < price || !itemInfo->isIdentify || !itemInfo->item->IsItemForHero(hero.get()) ||
      itemInfo->item->equipPos != position)
    return;
  std::shared_ptr<QxItemInfo> worn = hero->GetItemByPos(position);
  int emptyIndex = -1;
  if (worn) {
    emptyIndex = gameData->GetEmptyIndex();
    if (emptyIndex < 0) {
      ShowWarehouseFullNotice();
      return;
    }
  }
  if (!gameData->TrySpendMoney(price)) {
    ShowNotEnoughMoneyNotice(price);
    return;
  }
  // The worn item was fetched before the payment and is stored before the new one takes its
  // position, so it ends up in the free place reserved above.
  if (worn) gameData->itemList[emptyIndex] = worn;
  hero->SetItemForPos(position, itemInfo);
  gameData->shopItemInfoList[sourceIndex] = nullptr;
  gameData->totalBuyMoneyNum += price;
  gameData->CheckAndQueueAchievements();
  RefreshAllViews();
  SelectSlot(target.get(), true);
}

// ---- selling ----

bool Nv1ShopViewController::RequestSell(Nv1ShopItemSlotView* source, bool isExplicitTransaction) {
  // Accepts worn and warehouse items; stock is excluded because the player does not own it yet. No
  // state changes here: the item stays in place until CommitSell runs, so declining needs no undo.
  if (!initialized || !source || !source->HasItem() || source->SlotKind() == Nv1ShopItemSlotKind::Shop) return false;
  std::shared_ptr<QxItemInfo> item = source->ItemInfo();
  const int price = SellPriceOf(*item);
  std::shared_ptr<Sprite> icon;
  if (!QxUtility::QxTryLoadUiSprite(item->item->GetIconSpriteName(), icon)) icon = nullptr;
  Action no = nullptr;
  if (isExplicitTransaction) no = [] { QxChar::PlaySound(kPutDownItemSound); };
  Ref<Nv1ShopItemSlotView> slot(source);
  dialogView->ShowConfirm(
      Text("CV_BUYORSELL_VIEW_SELL"), Text("CV_BUYORSELL_VIEW_SELL_FOR") + std::to_string(price), price, icon,
      item->item->name, [this, slot, item, isExplicitTransaction] { CommitSell(slot, item, isExplicitTransaction); },
      std::move(no), !isExplicitTransaction, Nv1DialogLayoutMode::ItemSell, item->item->starLevel);
  return true;
}

void Nv1ShopViewController::CommitSell(Ref<Nv1ShopItemSlotView> slot, std::shared_ptr<QxItemInfo> itemInfo,
                                       bool isExplicitTransaction) {
  if (!initialized) return;
  if (isExplicitTransaction) QxChar::PlaySound(kSaleItemSound);
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || !slot || !itemInfo || !itemInfo->item) return;
  if (slot->SlotKind() == Nv1ShopItemSlotKind::Equipment) {
    std::shared_ptr<QxHero> hero = HeroOfRow(slot->HeroRowIndex());
    // The row is resolved again at confirmation, and the sale ends unless its hero still wears
    // this same object. A row that now shows another hero therefore loses nothing.
    if (!hero || hero->GetItemByPos(slot->EquipmentPosition()) != itemInfo) return;
    hero->SetItemForPos(slot->EquipmentPosition(), nullptr);
  } else if (slot->SlotKind() == Nv1ShopItemSlotKind::Warehouse) {
    const int index = slot->DataIndex();
    if (!IsWarehouseIndex(index) || gameData->itemList[index] != itemInfo) return;
    // The item is removed before the money is granted. A repeated confirmation would find null
    // instead of the item, return above and pay nothing.
    gameData->itemList[index] = nullptr;
  } else {
    return;
  }
  const int price = SellPriceOf(*itemInfo);
  gameData->GrantMoney(price);
  gameData->totalSellMoneyNum += price;
  gameData->CheckAndQueueAchievements();
  // The sold item's slot is now empty, so the selection is dropped before the views and the
  // selection panel are refreshed.
  ClearSelectionAndDrag();
  RefreshAllViews();
}

// ---- moving ----

bool Nv1ShopViewController::MoveWarehouseToWarehouse(Nv1ShopItemSlotView* source, Nv1ShopItemSlotView* target) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!initialized || !gameData || !IsKind(source, Nv1ShopItemSlotKind::Warehouse) ||
      !IsKind(target, Nv1ShopItemSlotKind::Warehouse) || !IsWarehouseIndex(source->DataIndex()) ||
      !IsWarehouseIndex(target->DataIndex()))
    return false;
  // Swapping needs no free place and works with a full warehouse. An empty target simply makes it
  // a move: with an item in 3 and nothing in 7, place 7 gets the item and 3 becomes null.
  std::swap(gameData->itemList[source->DataIndex()], gameData->itemList[target->DataIndex()]);
  RefreshAllViews();
  SelectSlot(target, true);
  return true;
}

// ---- the extra place ----

void Nv1ShopViewController::HandleExtraHeroSlotClicked() {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // Once the place is owned the button does nothing, so it cannot be offered for sale again.
  if (!initialized || !gameData || gameData->isBuySlot) return;
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  dialogView->ShowConfirm("", Text("TIP_4_HERO_TO_BATTLE"), ExtraHeroSlotPrice, nullptr, "",
                          [this] { PurchaseExtraHeroSlot(); }, nullptr, true, Nv1DialogLayoutMode::Auto);
}

void Nv1ShopViewController::PurchaseExtraHeroSlot() {
  if (!initialized) return;
  // The payment and the unlocking are left to MainController; the price constant is used here for
  // display alone. A false result is answered with the missing-money notice.
  if (!MainController::TryPurchaseExtraHeroSlot()) {
    ShowNotEnoughMoneyNotice(ExtraHeroSlotPrice);
    return;
  }
  RefreshAllViews();
  dialogView->ShowNotice(Text("STR_TIPS"), Text("STR_IAP_SUCCESS"));
}

// ---- notices ----

void Nv1ShopViewController::ShowNotEnoughMoneyNotice(int requiredMoney) {
  dialogView->ShowNotEnoughCurrency(Text("CV_NO_ENOUGH_MONEY_VIEW_TITLE"), Text("CV_NO_ENOUGH_TITLE_VIEW_YOU_NNED"),
                                    Text("CV_NO_ENOUGH_TITLE_VIEW_DETAILS"), requiredMoney, Nv1BankCurrencyType::Money,
                                    [this] {
                                      // Calling an empty std::function throws, so an owner that
                                      // supplied no bank callback is allowed for here.
                                      if (onBankRequested) onBankRequested(Nv1BankCurrencyType::Money);
                                    });
}

void Nv1ShopViewController::ShowWarehouseFullNotice() {
  dialogView->ShowNotice(Text("CV_STORAGE_FULL_VIEW_TITLE"), Text("CV_STORAGE_FULL_VIEW_DETAILS"));
}

}  // namespace nv1::game
