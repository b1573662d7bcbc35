#pragma once
// The gang screen ("Nv1GangView" on the city's 1136 x 640 design layer): the roster, the current
// hero's panel with its equipment, the stats, the 24-slot warehouse, the item tip and identify
// panel, a drag icon, the money and CP texts and the screen's own dialog. The player picks the
// current hero, recruits a hero by paying its bribe, moves heroes into and out of the battle
// team (3 places, 4 after buying the extra place), equips, unequips and moves items by tap, drag
// and drop, identifies items and asks for the talent screen. The player state is changed in
// place and saved when the player leaves (the extra place saves at once).
//
// Initialize checks the template's references and layout and the player state; on a failure it
// logs and the screen stays inert until its owner destroys it. The first visit runs the gang
// tutorial: drag item 311101 onto the current hero, choose the barmaid, open her training.
//
// Item moves (all return Nv1GangActionResult and change nothing when refused):
//   warehouse i -> hero            the item goes to its own place; what was worn there comes
//                                  back to slot i
//   hero place p -> warehouse j    slot j's item (if any) is worn at p in exchange
//   warehouse a -> warehouse b     the two entries swap
// A drop on a slot arrives before the end of the drag; a warehouse item released over the hero
// panel outside any slot is equipped at the end of the drag; the move runs once either way.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "src/city/Nv1GangActionResult.h"
#include "src/data/EQUIP_POS.h"
#include "src/ui/Nv1DialogView.h"

namespace nv1 {
class Button;
class CanvasGroup;
class Image;
class PointerEventData;
class RectTransform;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1GangHeroButtonView;
class Nv1GangItemSlotView;
class Nv1GangItemTipView;
class Nv1GangRoleChooseView;
class Nv1GangRolePropertiesView;
class Nv1GangRoleView;
class Nv1GangUpgradeItemView;
class Nv1GangWarehouseView;
class Nv1PointerTipsView;
class QxHero;
class QxItemInfo;

class Nv1GangViewController final : public Component {
  NV1_COMPONENT(Nv1GangViewController)
 public:
  enum class GangTutorialStep { None = 0, DragFirstEquipment = 1, ChooseBarmaid = 2, OpenBarmaidTraining = 3 };

  static constexpr float FirstEquipmentPointerLeftOffset = 30;
  static constexpr float FirstEquipmentPointerUpOffset = 36;
  static constexpr float FirstEquipmentBubbleHeightScale = 0.9f;
  static constexpr float PointerHorizontalQuarterOffset = 22;
  static constexpr float ButtonAnimationTickDuration = 1.0f;  // seconds
  static constexpr int ExtraHeroSlotPrice = 2499;
  static constexpr int BarmaidCharId = 3;

  using Action = std::function<void()>;
  using HeroAction = std::function<void(std::shared_ptr<QxHero>)>;
  using BankAction = std::function<void(Nv1BankCurrencyType)>;

  // Set in the template.
  Ref<Image> backgroundImage;
  Ref<Button> backButton;
  Ref<Image> backButtonImage;
  Ref<Nv1GangRoleChooseView> roleChooseView;
  Ref<Nv1GangRoleView> roleView;
  Ref<Nv1GangRolePropertiesView> rolePropertiesView;
  Ref<Nv1GangWarehouseView> warehouseView;
  Ref<Nv1GangItemTipView> itemTipView;
  Ref<Nv1GangUpgradeItemView> upgradeItemView;
  Ref<Nv1DialogView> dialogView;
  Ref<Text> moneyText;
  Ref<Text> cpText;
  Ref<SceneObject> dragIconRoot;
  Ref<RectTransform> dragIconRect;
  Ref<CanvasGroup> dragIconCanvasGroup;

  static constexpr const char* TemplateName = "Nv1GangView";
  // The city's route to this screen (Nv1CityScreenRegistry), made once at start-up.
  static void RegisterCityScreen();

  // False, logging why, when the template, its layout or the player state is not usable; the
  // screen then does nothing.
  bool Initialize(Action onClosed, HeroAction onTrainingRequested, Action onEquipmentTutorialAdvanced,
                  BankAction onBankRequested);
  bool IsInitialized() const { return initialized; }
  void RefreshAfterTalent();

  const std::shared_ptr<QxHero>& CurrentHero() const { return currentHero; }
  GangTutorialStep TutorialStep() const { return tutorialStep; }
  Nv1PointerTipsView* TutorialPointer() const;
  Nv1GangItemSlotView* FocusedItemSlot() const { return focusedItemSlot.get(); }

  // ---- called by the panels ----
  void HandleHeroButtonClicked(const std::shared_ptr<QxHero>& hero, Nv1GangHeroButtonView* button);
  void HandlePreviousHeroClicked();
  void HandleNextHeroClicked();
  void HandleJoinButtonClicked();
  void HandleTrainingButtonClicked();
  void HandleIdentifyButtonClicked(const std::shared_ptr<QxItemInfo>& itemInfo);
  void HandleBackButtonClicked();

  // ---- item slots ----
  void HandleItemSlotClicked(Nv1GangItemSlotView* slot);
  void HandleItemDragStarted(Nv1GangItemSlotView* slot, PointerEventData& eventData);
  void HandleItemDragging(PointerEventData& eventData);
  void HandleItemDropped(Nv1GangItemSlotView* target, PointerEventData& eventData);
  void HandleItemDragEnded(Nv1GangItemSlotView* slot, PointerEventData& eventData);

  // ---- item moves ----
  Nv1GangActionResult TryMoveWarehouseItemToHero(int warehouseIndex);
  Nv1GangActionResult TryMoveHeroItemToWarehouse(EQUIP_POS position, int warehouseIndex);
  Nv1GangActionResult TryMoveWarehouseItem(int sourceIndex, int targetIndex);
  Nv1GangActionResult ExecuteDropTransaction(Nv1GangItemSlotView* source, Nv1GangItemSlotView* target);
  void ClearItemFocus();

  // The key's text with "%@" and "%s" replaced by the value, then "%%" by "%".
  static std::string FormatLocalizedText(const std::string& key, const std::string& value);
  // The key's text with "%d" replaced by the value's digits, then "%%" by "%".
  static std::string FormatLocalizedInteger(const std::string& key, int value);

  void Reflect(Reflector& r) override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool ValidateLayoutContract() const;
  void RefreshAllViews();
  void RefreshCurrencyTexts();
  void UpdateItemInfoView(const std::shared_ptr<QxItemInfo>& itemInfo);
  void SetCurrentHero(const std::shared_ptr<QxHero>& hero);
  void SwitchCurrentHero(int direction);
  void ShowBribeConfirmation();
  void PayBribe(const std::shared_ptr<QxHero>& hero);
  void BuyExtraHeroSlot();
  void ShowNotice(const std::string& textKey);
  void ShowNotEnoughMoney(int required);
  void IdentifyItem(const std::shared_ptr<QxItemInfo>& itemInfo);
  void NotifyClosedOnce();
  void ForgetCallbacks();

  // The hint loop: every second the identify button, then the training button, then a pause.
  void StartButtonAnimationLoop();
  void CancelButtonAnimationLoop();
  Task<void> ButtonAnimationLoopAsync(std::shared_ptr<CancellationTokenSource> source);

  // ---- drag and drop ----
  Nv1GangItemSlotView* ResolveDropFeedbackSlot(Nv1GangItemSlotView* source, Nv1GangItemSlotView* target,
                                               const std::shared_ptr<QxItemInfo>& item, Nv1GangActionResult result);
  void HandleDropResult(Nv1GangActionResult result);
  bool TryBeginDragVisual(Nv1GangItemSlotView* source, PointerEventData& eventData);
  void UpdateDragIconPosition(PointerEventData& eventData);
  void UpdateDragHoverFeedback(PointerEventData& eventData);
  bool IsPointerOverRoleView(PointerEventData& eventData) const;
  bool TryGetDragRootLocalPoint(PointerEventData& eventData, Vector2& localPoint) const;
  void ClearDragVisualFeedback();
  void RestoreDragVisualToSourceSlot();
  void ClearDragState();
  void ShowCandidateComparison(const std::shared_ptr<QxItemInfo>& itemInfo);

  // ---- gang tutorial ----
  void ResetGangTutorialState();
  void InitializeGangTutorial();
  bool TryShowFirstEquipmentTutorial(int warehouseIndex);
  void TryAdvanceGangTutorialAfterEquipment(const std::shared_ptr<QxItemInfo>& item, Nv1GangActionResult result,
                                            bool equippedToHero);
  bool ShowChooseBarmaidTutorialPointer();
  void RefreshGangTutorialAfterHeroChanged();
  void RefreshGangTutorialAfterTalent();
  void CloseGangTutorialPointer();
  void ApplyGangTutorialInteractionState();
  // The centre of a rectangle in design units from the screen root's bottom-left corner, y up.
  bool TryGetPointerDesignPosition(RectTransform* target, Vector2& position) const;

  std::shared_ptr<QxHero> currentHero;
  Ref<Nv1GangItemSlotView> draggedSourceSlot;
  bool isCurrentDropHandled = false;
  Ref<Nv1GangItemSlotView> dragHoverSlot;
  Vector3 dragIconPointerOffset;
  Ref<Nv1GangItemSlotView> pendingDropFeedbackSlot;
  Ref<Nv1GangItemSlotView> focusedItemSlot;
  Action onClosed;
  HeroAction onTrainingRequested;
  BankAction onBankRequested;
  Action onEquipmentTutorialAdvanced;
  Ref<Nv1PointerTipsView> tutorialPointerView;
  GangTutorialStep tutorialStep = GangTutorialStep::None;
  std::shared_ptr<CancellationTokenSource> buttonAnimationCancellation;
  bool isCloseNotified = false;
  bool initialized = false;
};

}  // namespace nv1::game
