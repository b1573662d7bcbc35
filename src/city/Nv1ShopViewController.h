#pragma once
// The shop screen ("Nv1ShopView" on the city's 1136 x 640 design layer): the 20 stock slots on
// the left; on the right the battle-team tab (up to 4 hero rows with their hand, necklace and
// ring slots and comparison columns) and the warehouse tab (24 slots); below them the item tip
// and the transaction box with the price and a buy or sell button. The player buys, sells and
// moves items by tapping an item and the transaction button or by drag and drop, and buys the
// extra battle-team place. Every buy and sale is confirmed in the screen's dialog and checked
// again when confirmed (the state may have changed under an open dialog, through the bank).
//
// Drops (source kind -> target kind):
//   stock -> warehouse       buy into that warehouse place (its occupant moves to the first
//                            free place)
//   stock -> equipment       buy onto that hero's place (what was worn goes to the warehouse);
//                            an unidentified item is refused with a notice
//   warehouse -> stock       sell
//   warehouse -> warehouse   swap the two places
//   equipment -> stock       sell what the hero wears
// Everything else is ignored. The player state is changed in place and saved when the player
// leaves (the extra place saves at once).
//
// Initialize checks the template's references and the player state; on a failure it logs and
// the screen stays inert until its owner destroys it. A layout that differs from the contract
// only warns.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "src/city/Nv1ShopItemSlotKind.h"
#include "src/data/EQUIP_POS.h"
#include "src/ui/Nv1DialogView.h"

namespace nv1 {
class Button;
class Image;
class PointerEventData;
class RectTransform;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1GangItemTipView;
class Nv1ShopHeroRowView;
class Nv1ShopItemSlotView;
class QxHero;
class QxItemInfo;

class Nv1ShopViewController final : public Component {
  NV1_COMPONENT(Nv1ShopViewController)
 public:
  static constexpr int MaxDisplayedHeroCount = 4;
  static constexpr float SourceTitleToCostSpacing = 4.0f;
  static constexpr float SourceIconToValueSpacing = 4.0f;
  static constexpr float SourceTransactionButtonBottomSpacing = 4.0f;
  static constexpr int SourceTransactionPriceFontSize = 24;
  static constexpr int SourceMinimumTransactionPriceFontSize = 4;
  static constexpr float GridHighlightHaloDuration = 0.2f;  // seconds
  static constexpr float GridHighlightHaloStartScale = 1.4f;
  static constexpr int ExtraHeroSlotPrice = 2499;
  static constexpr int ShopSlotCount = 20;
  static constexpr int WarehouseSlotCount = 24;

  static constexpr Color TransactionBuyBackgroundColor = Color::FromBytes(61, 139, 55, 255);
  static constexpr Color TransactionSellBackgroundColor = Color::FromBytes(229, 20, 11, 255);
  static constexpr Color TransactionBuyTextColor = Color::FromBytes(255, 221, 63, 255);
  static constexpr Color TransactionSellTextColor = Color::FromBytes(255, 255, 255, 255);
  static constexpr Color GridHighlightBaseColor = Color::FromBytes(255, 255, 255, 255);

  using Action = std::function<void()>;
  using BankAction = std::function<void(Nv1BankCurrencyType)>;

  // Set in the template.
  Ref<Image> backgroundImage;
  Ref<Button> backButton;
  Ref<Image> backButtonImage;
  Ref<Button> bankButton;
  Ref<Image> bankButtonImage;
  Ref<Image> moneyIconImage;
  Ref<Image> cpIconImage;
  Ref<RectTransform> shoppingPanelRect;
  Ref<Image> shopTitleImage;
  Ref<RectTransform> teamAndStorageRootRect;
  Ref<Button> teamTabButton;
  Ref<Image> teamTabImage;
  Ref<Button> warehouseTabButton;
  Ref<Image> warehouseTabImage;
  Ref<SceneObject> teamRoot;
  Ref<SceneObject> warehouseRoot;
  Ref<Image> shoppingGridHighlightImage;
  Ref<Image> teamGridHighlightImage;
  Ref<Image> warehouseGridHighlightImage;
  std::vector<Ref<Nv1ShopItemSlotView>> shopSlots;       // 20
  std::vector<Ref<Nv1ShopItemSlotView>> warehouseSlots;  // 24
  std::vector<Ref<Nv1ShopHeroRowView>> heroRows;         // 4
  Ref<Button> extraHeroSlotButton;
  Ref<Text> extraHeroSlotLabel;
  Ref<Text> moneyText;
  Ref<Text> cpText;
  Ref<Nv1GangItemTipView> itemTipView;
  Ref<RectTransform> transactionRoot;
  Ref<Button> transactionButton;
  Ref<Image> transactionButtonImage;
  Ref<Text> transactionButtonText;
  Ref<Image> transactionPriceTitleImage;
  Ref<Image> transactionPriceIconImage;
  Ref<Text> transactionPriceText;
  Ref<Nv1DialogView> dialogView;
  Ref<Image> dragItemImage;
  Ref<RectTransform> dragItemRect;
  Ref<RectTransform> designRoot;

  static constexpr const char* TemplateName = "Nv1ShopView";
  // The city's route to this screen (Nv1CityScreenRegistry), made once at start-up.
  static void RegisterCityScreen();

  // False, logging why, when the template or the player state is not usable; the screen then
  // does nothing.
  bool Initialize(Action onClosed, BankAction onBankRequested);
  bool IsInitialized() const { return initialized; }
  // The money and CP texts again, after the bank shown over the screen has closed.
  void RefreshAfterBank();

  Nv1ShopItemSlotView* SelectedSlot() const { return selectedSlot.get(); }
  Nv1ShopItemSlotView* DropPreviewSlot() const { return dropPreviewSlot.get(); }
  Nv1ShopItemSlotView* ActiveDragSource() const { return activeDragSource.get(); }
  bool IsTeamTabShown() const;

  // ---- buttons ----
  void HandleBackClicked();
  void HandleBankClicked();
  void ShowTeamTab();
  void ShowWarehouseTab();
  void HandleTransactionButtonClicked();
  void HandleExtraHeroSlotClicked();

  // ---- item slots ----
  void HandleItemSlotClicked(Nv1ShopItemSlotView* slot);
  void HandleItemDragStarted(Nv1ShopItemSlotView* slot, PointerEventData& eventData);
  void HandleItemDragging(PointerEventData& eventData);
  void HandleItemDragEnded(Nv1ShopItemSlotView* slot);
  void HandleItemDropped(Nv1ShopItemSlotView* target);

  // ---- trades (true when a confirmation opened or the move was made) ----
  // The pairs of slot kinds a drop acts on.
  static bool IsAcceptedDrop(Nv1ShopItemSlotKind source, Nv1ShopItemSlotKind target);
  bool RequestBuyToWarehouse(Nv1ShopItemSlotView* source, int targetIndex, bool deferValidationUntilConfirmation,
                             bool showWarehouseBeforeValidation);
  bool RequestBuyToEquipment(Nv1ShopItemSlotView* source, Nv1ShopItemSlotView* target);
  bool RequestSell(Nv1ShopItemSlotView* source, bool isExplicitTransaction);
  bool MoveWarehouseToWarehouse(Nv1ShopItemSlotView* source, Nv1ShopItemSlotView* target);
  // What an item sells for: a quarter of its price when identified, 1 when not.
  static int SellPriceOf(const QxItemInfo& itemInfo);

  // ---- the transaction box ----
  // Sets the price text to the largest size from 24 down to 4 (in steps of 2) whose preferred
  // width is below the maximum, else 24, and sizes its rectangle to the text.
  void ResizeTransactionPriceToSourceWidth(float maximumWidth);

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  bool ReferencesComplete() const;
  bool ValidateStaticLayoutContract() const;
  void BindButtons();
  void UnbindButtons();
  void LoadSprites();
  void RefreshAllViews();
  void RefreshHeroRows();
  void RefreshCurrencyTexts();
  void ApplyTabState(bool isTeamSelected, bool shouldPlaySound);
  void ClearSelectionAndDrag();
  void ClearAllHighlights();
  void SelectSlot(Nv1ShopItemSlotView* slot, bool playHalo);
  void RefreshSelectionPanel();
  void RefreshTransactionLayout();
  Nv1ShopItemSlotView* SelectedItemSlot() const;

  // ---- grid highlights ----
  Image* GridHighlightOf(Nv1ShopItemSlotKind kind) const;
  void ShowGridHighlight(Nv1ShopItemSlotView* slot, bool playHalo);
  void HideGridHighlights();
  void CancelGridHalo();
  Task<void> PlayGridHaloAsync(std::shared_ptr<CancellationTokenSource> source, Ref<Image> highlight);

  // ---- dragging ----
  void MoveDragImageToPointer(PointerEventData& eventData);
  void UpdateDropPreviewHighlight(PointerEventData* eventData);

  // ---- trades ----
  std::shared_ptr<QxHero> HeroOfRow(int rowIndex) const;
  void ConfirmBuyToWarehouse(int sourceIndex, int targetIndex, std::shared_ptr<QxItemInfo> itemInfo,
                             bool showWarehouseBeforeValidation);
  void CommitBuyToEquipment(int sourceIndex, std::shared_ptr<QxHero> hero, EQUIP_POS position,
                            std::shared_ptr<QxItemInfo> itemInfo, Ref<Nv1ShopItemSlotView> target);
  void CommitSell(Ref<Nv1ShopItemSlotView> slot, std::shared_ptr<QxItemInfo> itemInfo, bool isExplicitTransaction);
  void ShowBuyConfirmation(const QxItemInfo& itemInfo, Action yes, bool explicitTransaction);
  void PurchaseExtraHeroSlot();
  void ShowNotEnoughMoneyNotice(int requiredMoney);
  void ShowWarehouseFullNotice();
  void NotifyClosedOnce();

  Ref<Nv1ShopItemSlotView> selectedSlot;
  Ref<Nv1ShopItemSlotView> activeDragSource;
  Ref<Nv1ShopItemSlotView> dropPreviewSlot;
  std::shared_ptr<CancellationTokenSource> gridHighlightAnimationCancellation;
  bool isCurrentDropHandled = false;
  Action onClosed;
  BankAction onBankRequested;
  bool isCloseNotified = false;
  bool initialized = false;
  bool buttonsBound = false;
};

}  // namespace nv1::game
