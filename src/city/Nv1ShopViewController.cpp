/*
 * Runs the shop screen: stock on one side, the battle team or the warehouse on the other, and a
 * panel with the selected item's details, price and buy or sell button. Initialize checks the
 * template and the game data, wires the buttons and slots, and only then sets the initialized flag
 * that most entry points test. Data flows from GameData into the slots and hero rows, and from the
 * selected slot into the tip, the comparison columns and the transaction box. Changes of tab and
 * visits to the bank go through ClearSelectionAndDrag, which resets selection, highlights and drag
 * state together. Closing saves the game, reports once and destroys the screen.
 */
#include "src/city/Nv1ShopViewController.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/city/Nv1CityScreenRegistry.h"
#include "src/city/Nv1ContractEquality.h"
#include "src/city/Nv1GangItemTipView.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/city/Nv1ShopHeroRowView.h"
#include "src/city/Nv1ShopItemSlotView.h"
#include "src/data/GameData.h"
#include "src/data/MusicManager.h"
#include "src/data/QxHero.h"
#include "src/data/QxItemInfo.h"
#include "src/startup/MainController.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1ShopViewController] ";

template <class T>
RectTransform* RectOf(const Ref<T>& ref) {
  return ref ? ref->rectTransform() : nullptr;
}

// True for a rectangle stretched over its whole parent: anchors in opposite corners and no offset
// or extra size.
bool FillsParent(const RectTransform* rect) {
  return rect && contract::Same(rect->anchorMin(), Vector2{0, 0}) && contract::Same(rect->anchorMax(), Vector2{1, 1}) &&
         contract::Same(rect->anchoredPosition(), Vector2{0, 0}) && contract::Same(rect->sizeDelta(), Vector2{0, 0});
}

// Takes the top-left offset measured downwards and negates y for the comparison, so {100, 94}
// expects an anchored position of (100, -94). A null rectangle doesn't match.
bool MatchesTopLeft(const RectTransform* rect, Vector2 topLeft, Vector2 size) {
  const Vector2 corner{0, 1};
  return rect && contract::Same(rect->anchorMin(), corner) && contract::Same(rect->anchorMax(), corner) &&
         contract::Same(rect->pivot(), corner) && contract::Same(rect->anchoredPosition(), {topLeft.x, -topLeft.y}) &&
         contract::Same(rect->sizeDelta(), size);
}

// The count must match exactly, as the refresh loops index these lists up to the same constants.
template <class T>
bool AllPresent(const std::vector<Ref<T>>& refs, size_t count) {
  return refs.size() == count && std::all_of(refs.begin(), refs.end(), [](const Ref<T>& r) { return static_cast<bool>(r); });
}

void PlayButtonSound() { MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0); }

}  // namespace

// The strings are the keys of the template's values, so a renamed key no longer finds the value
// stored under the old name.
void Nv1ShopViewController::Reflect(Reflector& r) {
  r.Field("backgroundImage", backgroundImage);
  r.Field("backButton", backButton);
  r.Field("backButtonImage", backButtonImage);
  r.Field("bankButton", bankButton);
  r.Field("bankButtonImage", bankButtonImage);
  r.Field("moneyIconImage", moneyIconImage);
  r.Field("cpIconImage", cpIconImage);
  r.Field("shoppingPanelRect", shoppingPanelRect);
  r.Field("shopTitleImage", shopTitleImage);
  r.Field("teamAndStorageRootRect", teamAndStorageRootRect);
  r.Field("teamTabButton", teamTabButton);
  r.Field("teamTabImage", teamTabImage);
  r.Field("warehouseTabButton", warehouseTabButton);
  r.Field("warehouseTabImage", warehouseTabImage);
  r.Field("teamRoot", teamRoot);
  r.Field("warehouseRoot", warehouseRoot);
  r.Field("shoppingGridHighlightImage", shoppingGridHighlightImage);
  r.Field("teamGridHighlightImage", teamGridHighlightImage);
  r.Field("warehouseGridHighlightImage", warehouseGridHighlightImage);
  r.Field("shopSlots", shopSlots);
  r.Field("warehouseSlots", warehouseSlots);
  r.Field("heroRows", heroRows);
  r.Field("extraHeroSlotButton", extraHeroSlotButton);
  r.Field("extraHeroSlotLabel", extraHeroSlotLabel);
  r.Field("moneyText", moneyText);
  r.Field("cpText", cpText);
  r.Field("itemTipView", itemTipView);
  r.Field("transactionRoot", transactionRoot);
  r.Field("transactionButton", transactionButton);
  r.Field("transactionButtonImage", transactionButtonImage);
  r.Field("transactionButtonText", transactionButtonText);
  r.Field("transactionPriceTitleImage", transactionPriceTitleImage);
  r.Field("transactionPriceIconImage", transactionPriceIconImage);
  r.Field("transactionPriceText", transactionPriceText);
  r.Field("dialogView", dialogView);
  r.Field("dragItemImage", dragItemImage);
  r.Field("dragItemRect", dragItemRect);
  r.Field("designRoot", designRoot);
}

// Ties the template name to this class: opening passes the request's two callbacks to Initialize
// and returns its verdict, and the last hook brings the money and the panel up to date after the
// bank.
void Nv1ShopViewController::RegisterCityScreen() {
  Nv1CityScreenRegistry::Register<Nv1ShopViewController>(
      TemplateName,
      [](Nv1ShopViewController& shop, const Nv1CityScreenRequest& request) {
        return shop.Initialize(request.onClosed, request.onBankRequested);
      },
      nullptr, nullptr, [](Nv1ShopViewController& shop) { shop.RefreshAfterBank(); });
}

// ---- opening ----

bool Nv1ShopViewController::ReferencesComplete() const {
  // Much of the later code uses these references without a null test, so one missing entry is
  // enough to make Initialize give up.
  return backgroundImage && backButton && backButtonImage && bankButton && bankButtonImage && moneyIconImage &&
         cpIconImage && shoppingPanelRect && shopTitleImage && teamAndStorageRootRect && teamTabButton && teamTabImage &&
         warehouseTabButton && warehouseTabImage && teamRoot && warehouseRoot && shoppingGridHighlightImage &&
         teamGridHighlightImage && warehouseGridHighlightImage && AllPresent(shopSlots, ShopSlotCount) &&
         AllPresent(warehouseSlots, WarehouseSlotCount) && AllPresent(heroRows, MaxDisplayedHeroCount) &&
         extraHeroSlotButton && extraHeroSlotLabel && moneyText && cpText && itemTipView && transactionRoot &&
         transactionButton && transactionButtonImage && transactionButtonText && transactionPriceTitleImage &&
         transactionPriceIconImage && transactionPriceText && dialogView && dragItemImage && dragItemRect && designRoot;
}

// Missing references or game data end in false with initialized still unset, which keeps the
// guarded handlers idle. A layout that differs from the contract is only a warning.
bool Nv1ShopViewController::Initialize(Action closed, BankAction bankRequested) {
  onClosed = std::move(closed);
  onBankRequested = std::move(bankRequested);
  isCloseNotified = false;
  initialized = false;
  if (!ReferencesComplete()) {
    Log::Error(std::string(kTag) + "prefab 静态引用不完整。", sceneObject());
    return false;
  }
  if (!ValidateStaticLayoutContract())
    Log::Warning(std::string(kTag) + "prefab 静态布局不符合源 ShoppingViewController 契约，运行时将继续初始化。",
                 sceneObject());
  if (!MainController::GameData()) {
    Log::Error(std::string(kTag) + "GameData 尚未加载。", sceneObject());
    return false;
  }
  // Buttons are bound after the last check that can fail, so a refused opening adds no listeners.
  BindButtons();
  dialogView->Initialize();
  for (const Ref<Nv1ShopItemSlotView>& slot : shopSlots) slot->Initialize(this);
  for (const Ref<Nv1ShopItemSlotView>& slot : warehouseSlots) slot->Initialize(this);
  for (const Ref<Nv1ShopHeroRowView>& row : heroRows) row->Initialize(this);
  // Set before the first tab is applied, because RefreshSelectionPanel, reached through
  // ApplyTabState, returns at once while it is false.
  initialized = true;
  HideGridHighlights();
  LoadSprites();
  // Opens on the team tab without the button sound, since nobody has pressed anything yet.
  ApplyTabState(true, false);
  dragItemImage->sceneObject()->SetActive(false);
  RefreshAllViews();
  return true;
}

// Counts on ReferencesComplete having passed: the parent checks at the end use teamRoot and
// warehouseRoot directly.
bool Nv1ShopViewController::ValidateStaticLayoutContract() const {
  if (!FillsParent(RectOf(backgroundImage))) return false;
  struct Row {
    RectTransform* rect;
    Vector2 topLeft;
    Vector2 size;
  };
  // Offsets are relative to each part's own parent and describe the screen with the team tab
  // chosen, which is why the warehouse tab sits 17 units lower than the team tab.
  const Row rows[] = {
      {RectOf(backButtonImage), {0, 0}, {137, 90}},
      {RectOf(bankButtonImage), {144, 0}, {175, 86}},
      {RectOf(moneyIconImage), {988, 8}, {39, 36}},
      {RectOf(moneyText), {1030, 8}, {98, 36}},
      {RectOf(cpIconImage), {988, 54}, {38, 39}},
      {RectOf(cpText), {1030, 54}, {98, 38}},
      {shoppingPanelRect.get(), {100, 94}, {408, 541}},
      {teamAndStorageRootRect.get(), {506, 36}, {530, 460}},
      {RectOf(teamTabImage), {16, 0}, {196, 100}},
      {RectOf(warehouseTabImage), {211, 17}, {195, 83}},
      {teamRoot ? teamRoot->rectTransform() : nullptr, {0, 88}, {530, 372}},
      {warehouseRoot ? warehouseRoot->rectTransform() : nullptr, {0, 88}, {530, 372}},
      {RectOf(shoppingGridHighlightImage), {32, 80}, {76, 76}},
      {RectOf(teamGridHighlightImage), {160, 24}, {76, 76}},
      {RectOf(warehouseGridHighlightImage), {24, 16}, {76, 76}},
      {RectOf(itemTipView), {506, 490}, {372, 150}},
      {transactionRoot.get(), {878, 496}, {157, 138}},
      {RectOf(transactionPriceTitleImage), {30, 6}, {97, 28}},
      {RectOf(transactionPriceIconImage), {21, 38}, {39, 36}},
      {RectOf(transactionPriceText), {64, 38}, {72, 36}},
      {RectOf(transactionButtonImage), {2, 72}, {150, 61}},
  };
  for (const Row& row : rows)
    if (!MatchesTopLeft(row.rect, row.topLeft, row.size)) return false;
  auto parentIs = [](const Ref<Image>& image, Transform* parent) {
    return image && parent && image->transform()->parent() == parent;
  };
  // Each grid highlight must be a direct child of its panel, since ShowGridHighlight places it in
  // its parent's space and it should show and hide with that panel.
  return parentIs(shoppingGridHighlightImage, shoppingPanelRect.get()) &&
         parentIs(teamGridHighlightImage, teamRoot->transform()) &&
         parentIs(warehouseGridHighlightImage, warehouseRoot->transform());
}

void Nv1ShopViewController::BindButtons() {
  // Removing the listeners first keeps a second Initialize from registering them twice, which
  // would run each handler twice per press.
  UnbindButtons();
  backButton->onClick().AddListener(this, &Nv1ShopViewController::HandleBackClicked);
  bankButton->onClick().AddListener(this, &Nv1ShopViewController::HandleBankClicked);
  teamTabButton->onClick().AddListener(this, &Nv1ShopViewController::ShowTeamTab);
  warehouseTabButton->onClick().AddListener(this, &Nv1ShopViewController::ShowWarehouseTab);
  transactionButton->onClick().AddListener(this, &Nv1ShopViewController::HandleTransactionButtonClicked);
  extraHeroSlotButton->onClick().AddListener(this, &Nv1ShopViewController::HandleExtraHeroSlotClicked);
  buttonsBound = true;
}

// Tests each button because OnDestroy comes here too, perhaps after an Initialize that failed on
// missing references.
void Nv1ShopViewController::UnbindButtons() {
  if (backButton) backButton->onClick().RemoveListener(this, &Nv1ShopViewController::HandleBackClicked);
  if (bankButton) bankButton->onClick().RemoveListener(this, &Nv1ShopViewController::HandleBankClicked);
  if (teamTabButton) teamTabButton->onClick().RemoveListener(this, &Nv1ShopViewController::ShowTeamTab);
  if (warehouseTabButton) warehouseTabButton->onClick().RemoveListener(this, &Nv1ShopViewController::ShowWarehouseTab);
  if (transactionButton)
    transactionButton->onClick().RemoveListener(this, &Nv1ShopViewController::HandleTransactionButtonClicked);
  if (extraHeroSlotButton)
    extraHeroSlotButton->onClick().RemoveListener(this, &Nv1ShopViewController::HandleExtraHeroSlotClicked);
  buttonsBound = false;
}

void Nv1ShopViewController::LoadSprites() {
  // The back and bank buttons keep their template rectangles: their pictures are shared with
  // screens that show them at other sizes.
  std::shared_ptr<Sprite> sprite;
  // A picture that can't be loaded leaves the one already on the button.
  if (QxUtility::QxTryLoadUiSprite("bt_back", sprite)) backButtonImage->SetSprite(sprite);
  if (QxUtility::QxTryLoadUiSprite("bt_bank", sprite)) bankButtonImage->SetSprite(sprite);
  Nv1GangWidgetUtility::TrySetNativeSprite(shopTitleImage.get(), "title_shop");
  Nv1GangWidgetUtility::TrySetNativeSprite(moneyIconImage.get(), "icon_coin");
  Nv1GangWidgetUtility::TrySetNativeSprite(transactionPriceIconImage.get(), "icon_coin");
  Nv1GangWidgetUtility::TrySetNativeSprite(cpIconImage.get(), "icon_pow");
  Nv1GangWidgetUtility::TrySetNativeSprite(transactionPriceTitleImage.get(), "icon_price");
  extraHeroSlotLabel->SetText(QxGameLocaleString::GetLocaleString("EXTRA"));
}

// ---- views ----

void Nv1ShopViewController::RefreshAllViews() {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // Reached before Initialize has succeeded, the loops below could meet missing slots, so the call
  // does nothing.
  if (!initialized || !gameData) return;
  // List position and slot position are the same index. The null hero keeps the not-for-this-hero
  // overlay off in stock and warehouse.
  for (int i = 0; i < ShopSlotCount; ++i) shopSlots[i]->Refresh(gameData->shopItemInfoList[i], nullptr);
  for (int i = 0; i < WarehouseSlotCount; ++i) warehouseSlots[i]->Refresh(gameData->itemList[i], nullptr);
  RefreshHeroRows();
  RefreshCurrencyTexts();
  // Comes last because it asks the selected slot whether it still has an item: if the slot was
  // emptied just above, the price and button disappear with it.
  RefreshSelectionPanel();
}

// Leaves the slots and hero rows as they are and renews only the balances and the selection panel.
void Nv1ShopViewController::RefreshAfterBank() {
  if (!initialized) return;
  RefreshCurrencyTexts();
  RefreshSelectionPanel();
}

void Nv1ShopViewController::RefreshCurrencyTexts() {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData) return;
  moneyText->SetText(std::to_string(gameData->money()));
  cpText->SetText(std::to_string(gameData->cp()));
}

// Packs the heroes who have joined and are in battle into the rows from the top, in heroArray
// order. With such heroes at positions 0, 2 and 5, rows 0 to 2 are filled and row 3 is emptied;
// those beyond the last row are not shown.
void Nv1ShopViewController::RefreshHeroRows() {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData) return;
  int filled = 0;
  for (const std::shared_ptr<QxHero>& hero : gameData->heroArray) {
    if (filled >= MaxDisplayedHeroCount) break;
    if (hero && hero->isJoin && hero->isInBattle) heroRows[filled++]->Refresh(hero);
  }
  // The remaining rows are cleared explicitly, or a hero who left the team would stay on screen.
  for (int i = filled; i < MaxDisplayedHeroCount; ++i) heroRows[i]->Refresh(nullptr);
  // The extra place is offered while it isn't bought, more than three heroes have joined and a row
  // is free. Four joined with three in battle qualifies; with all rows filled there is nothing to
  // offer.
  const bool offered = !gameData->isBuySlot && gameData->GetJoinHeroNum() > 3 && filled < MaxDisplayedHeroCount;
  extraHeroSlotButton->SetInteractable(offered);
  Nv1GangWidgetUtility::SetActive(extraHeroSlotLabel->sceneObject(), offered);
}

// Out-of-range rows give null, including the -1 a slot holds when it belongs to no hero row.
std::shared_ptr<QxHero> Nv1ShopViewController::HeroOfRow(int rowIndex) const {
  if (!initialized || rowIndex < 0 || rowIndex >= MaxDisplayedHeroCount || !heroRows[rowIndex]) return nullptr;
  return heroRows[rowIndex]->Hero();
}

// ---- tabs ----

bool Nv1ShopViewController::IsTeamTabShown() const { return teamRoot && teamRoot->activeSelf(); }

void Nv1ShopViewController::ShowTeamTab() {
  if (initialized) ApplyTabState(true, true);
}

void Nv1ShopViewController::ShowWarehouseTab() {
  if (initialized) ApplyTabState(false, true);
}

// Choosing the tab that is already open runs in full as well: the sound plays and the selection is
// dropped.
void Nv1ShopViewController::ApplyTabState(bool isTeamSelected, bool shouldPlaySound) {
  if (shouldPlaySound) PlayButtonSound();
  teamRoot->SetActive(isTeamSelected);
  warehouseRoot->SetActive(!isTeamSelected);
  auto place = [](Image* image, const char* sprite, Vector2 position) {
    Nv1GangWidgetUtility::TrySetNativeSprite(image, sprite);
    image->rectTransform()->SetAnchoredPosition(position);
  };
  // The chosen tab sits at y 0 and the other 17 units lower, and each changes its picture with its
  // state.
  place(teamTabImage.get(), isTeamSelected ? "plate_shop_3" : "plate_shop_4", {16, isTeamSelected ? 0.0f : -17.0f});
  place(warehouseTabImage.get(), isTeamSelected ? "plate_shop_6" : "plate_shop_5", {211, isTeamSelected ? -17.0f : 0.0f});
  // The selected or dragged slot may lie on the panel just hidden, so neither is carried across.
  ClearSelectionAndDrag();
}

// ---- selection and highlights ----

void Nv1ShopViewController::ClearSelectionAndDrag() {
  // The selection is emptied before the panel is refreshed at the end; in the other order the
  // panel would still show the old item and its price.
  selectedSlot.reset();
  HideGridHighlights();
  dropPreviewSlot.reset();
  ClearAllHighlights();
  if (dragItemImage) Nv1GangWidgetUtility::SetActive(dragItemImage->sceneObject(), false);
  activeDragSource.reset();
  isCurrentDropHandled = false;
  RefreshSelectionPanel();
}

// Touches only what is lit. selectedSlot stays, so a caller that wants to drop the selection has
// to reset it as well.
void Nv1ShopViewController::ClearAllHighlights() {
  HideGridHighlights();
  for (const Ref<Nv1ShopItemSlotView>& slot : shopSlots)
    if (slot) slot->SetHighlighted(false);
  for (const Ref<Nv1ShopItemSlotView>& slot : warehouseSlots)
    if (slot) slot->SetHighlighted(false);
  for (const Ref<Nv1ShopHeroRowView>& row : heroRows)
    if (row) row->ClearHighlights();
}

// Null clears the selection. An empty slot may be stored too: it gets no halo, but the plain
// highlight doesn't ask for an item.
void Nv1ShopViewController::SelectSlot(Nv1ShopItemSlotView* slot, bool playHalo) {
  ClearAllHighlights();
  selectedSlot = slot;
  if (slot) {
    if (playHalo)
      slot->PlayHighlightHalo();
    else
      slot->SetHighlighted(true);
  }
  RefreshSelectionPanel();
}

// Treats a selected slot without an item as no selection, so callers that get a slot may use its
// item and definition without further tests.
Nv1ShopItemSlotView* Nv1ShopViewController::SelectedItemSlot() const {
  return selectedSlot && selectedSlot->HasItem() ? selectedSlot.get() : nullptr;
}

// Equipment slots, and any value not named above, use the team panel's highlight.
Image* Nv1ShopViewController::GridHighlightOf(Nv1ShopItemSlotKind kind) const {
  switch (kind) {
    case Nv1ShopItemSlotKind::Shop: return shoppingGridHighlightImage.get();
    case Nv1ShopItemSlotKind::Warehouse: return warehouseGridHighlightImage.get();
    default: return teamGridHighlightImage.get();
  }
}

void Nv1ShopViewController::ShowGridHighlight(Nv1ShopItemSlotView* slot, bool playHalo) {
  // Hides all three highlights, not just the one to be moved, so at most one grid is lit after
  // this call. A null slot therefore just switches them off.
  HideGridHighlights();
  if (!slot) return;
  Image* highlight = GridHighlightOf(slot->SlotKind());
  RectTransform* slotRect = slot->rectTransform();
  RectTransform* highlightRect = highlight ? highlight->rectTransform() : nullptr;
  Transform* parent = highlightRect ? highlightRect->parent() : nullptr;
  if (!slotRect || !highlightRect || !parent || !parent->sceneObject()->rectTransform()) {
    Log::Error(std::string(kTag) + "View 级网格高亮静态引用不完整: " + slot->sceneObject()->name(), sceneObject());
    return;
  }
  // The slot's pivot point, in the highlight's parent space, relative to the highlight's anchor
  // (both are anchored at the parent's top-left corner in the template).
  const Vector3 pivotWorld = slotRect->position();
  const Vector3 local = parent->InverseTransformPoint(pivotWorld);
  RectTransform* parentRect = parent->sceneObject()->rectTransform();
  const Rect area = parentRect->rect();
  // Finds the anchor in the parent's own coordinates. In a 530 x 372 parent with a central pivot,
  // the top-left anchor lies at (-265, 186), so a slot corner at local (-241, 170) gives an
  // anchored position of (24, -16). With the parent's pivot in its top-left corner the anchor
  // point is (0, 0) and the local point is used as it is.
  const Vector2 anchorPoint{area.x + area.width * highlightRect->anchorMin().x,
                            area.y + area.height * highlightRect->anchorMin().y};
  highlightRect->SetAnchoredPosition({local.x - anchorPoint.x, local.y - anchorPoint.y});
  highlight->sceneObject()->SetActive(true);
  // Without a halo, or on an inactive screen, the highlight simply stays at its resting scale and
  // colour, which HideGridHighlights has just set.
  if (!playHalo || !isActiveAndEnabled()) return;
  auto source = std::make_shared<CancellationTokenSource>();
  // Kept for CancelGridHalo, and compared by the routine at its end to tell whether a newer halo
  // has replaced it.
  gridHighlightAnimationCancellation = source;
  StartRoutine(PlayGridHaloAsync(std::move(source), Ref<Image>(highlight)));
}

void Nv1ShopViewController::CancelGridHalo() {
  // Taking the source out of the member first makes a second call harmless: it finds nothing to
  // cancel.
  std::shared_ptr<CancellationTokenSource> source = std::move(gridHighlightAnimationCancellation);
  gridHighlightAnimationCancellation = nullptr;
  if (source) source->Cancel();
}

void Nv1ShopViewController::HideGridHighlights() {
  // The halo has to stop before the reset, or its next frame would overwrite the scale and colour
  // restored below.
  CancelGridHalo();
  for (Image* highlight : {shoppingGridHighlightImage.get(), teamGridHighlightImage.get(), warehouseGridHighlightImage.get()}) {
    if (!highlight) continue;
    highlight->transform()->SetLocalScale({1, 1, 1});
    highlight->SetColor(GridHighlightBaseColor);
    Nv1GangWidgetUtility::SetActive(highlight->sceneObject(), false);
  }
}

// Shrinks the highlight from its start scale to 1 while it fades in from clear to its base alpha.
// A start scale of 2 would give 1.5 and half the alpha at half time.
Task<void> Nv1ShopViewController::PlayGridHaloAsync(std::shared_ptr<CancellationTokenSource> source, Ref<Image> highlight) {
  CancellationToken token = source->Token();
  try {
    float elapsed = 0;
    while (elapsed < GridHighlightHaloDuration) {
      token.ThrowIfCancellationRequested();
      // Time is added before drawing, so the first picture is already one frame into the halo.
      // Unscaled time keeps it going while the game's time is slowed or stopped.
      elapsed += Time::unscaledDeltaTime();
      const float t = std::clamp(elapsed / GridHighlightHaloDuration, 0.0f, 1.0f);
      // The image may have been destroyed while the routine waited for a frame.
      if (!highlight) break;
      const float scale = GridHighlightHaloStartScale - (GridHighlightHaloStartScale - 1) * t;
      highlight->transform()->SetLocalScale({scale, scale, scale});
      Color color = GridHighlightBaseColor;
      color.a = t * GridHighlightBaseColor.a;
      highlight->SetColor(color);
      co_await NextFrame(token);
    }
    // Sets the exact resting look, so it doesn't depend on rounding in the last step.
    if (highlight) {
      highlight->transform()->SetLocalScale({1, 1, 1});
      highlight->SetColor(GridHighlightBaseColor);
    }
  } catch (const OperationCanceledError&) {
    // Hiding the highlights puts the scale and colour back.
  }
  source->Dispose();
  // Only the current halo clears the member; one that was replaced must leave its successor's
  // source in place.
  if (gridHighlightAnimationCancellation == source) gridHighlightAnimationCancellation = nullptr;
}

// ---- the selection panel and the transaction box ----

void Nv1ShopViewController::RefreshSelectionPanel() {
  if (!initialized) return;
  Nv1ShopItemSlotView* slot = SelectedItemSlot();
  // SelectedItemSlot returns only slots with an item, so a non-null slot means that both item and
  // item->item can be used below.
  const std::shared_ptr<QxItemInfo> item = slot ? slot->ItemInfo() : nullptr;
  const bool isShop = slot && slot->SlotKind() == Nv1ShopItemSlotKind::Shop;
  // Only stock is compared with what the heroes wear. For a warehouse or equipment slot, or no
  // selection, the null takes the old comparison away.
  for (const Ref<Nv1ShopHeroRowView>& row : heroRows) row->ShowComparison(isShop ? item->item.get() : nullptr);
  itemTipView->Refresh(item);
  transactionRoot->sceneObject()->SetActive(true);
  // The box itself stays active; just its title, icon, price and button come and go with the
  // selection.
  for (SceneObject* part : {transactionPriceTitleImage->sceneObject(), transactionPriceIconImage->sceneObject(),
                            transactionPriceText->sceneObject(), transactionButton->sceneObject()})
    Nv1GangWidgetUtility::SetActive(part, slot != nullptr);
  if (!slot) return;
  transactionButtonText->SetText(
      QxGameLocaleString::GetLocaleString(isShop ? "CV_BUYORSELL_VIEW_BUY" : "CV_BUYORSELL_VIEW_SELL"));
  transactionButtonImage->SetColor(isShop ? TransactionBuyBackgroundColor : TransactionSellBackgroundColor);
  transactionButtonText->SetColor(isShop ? TransactionBuyTextColor : TransactionSellTextColor);
  // Stock shows its buying price. The other two kinds belong to the player, so they show the
  // selling price to match the button.
  transactionPriceText->SetText(std::to_string(isShop ? item->item->GetBuyPrice() : SellPriceOf(*item)));
  // Has to follow the new price text, whose measured width decides the font size and the position
  // of the row.
  RefreshTransactionLayout();
}

// Sets the font size, style and overflow before measuring, since the preferred width depends on
// them, then tries sizes two points smaller down to the minimum.
void Nv1ShopViewController::ResizeTransactionPriceToSourceWidth(float maximumWidth) {
  Text* text = transactionPriceText.get();
  if (!text) return;
  text->SetFontSize(SourceTransactionPriceFontSize);
  text->SetFontStyle(FontStyle::BoldAndItalic);
  text->SetColor({1, 1, 1, 1});
  text->SetAlignment(TextAnchor::MiddleLeft);
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  text->SetVerticalOverflow(VerticalWrapMode::Overflow);
  text->SetResizeTextForBestFit(false);
  if (text->preferredWidth() > maximumWidth) {
    bool fitted = false;
    for (int size = SourceTransactionPriceFontSize - 2; size >= SourceMinimumTransactionPriceFontSize; size -= 2) {
      text->SetFontSize(size);
      // A reduced size must be strictly narrower than the limit, while the full size is also
      // accepted when it is exactly as wide.
      if (text->preferredWidth() < maximumWidth) {
        fitted = true;
        break;
      }
    }
    // When even the smallest size is too wide, the price goes back to full size and runs past the
    // limit instead of staying tiny.
    if (!fitted) text->SetFontSize(SourceTransactionPriceFontSize);
  }
  // The rectangle takes the size of the text, which RefreshTransactionLayout then reads to centre
  // the icon and price.
  text->rectTransform()->SetSizeDelta({text->preferredWidth(), text->preferredHeight()});
}

void Nv1ShopViewController::RefreshTransactionLayout() {
  RectTransform* root = transactionRoot.get();
  RectTransform* button = RectOf(transactionButtonImage);
  if (!root || !button) {
    Log::Error(std::string(kTag) + "交易区缺少 RectTransform: " + (root ? "transactionButtonImage" : "transactionRoot"),
               sceneObject());
    return;
  }
  const float W = root->sizeDelta().x, H = root->sizeDelta().y;
  // The price may take about 60 percent of the box, rounded down to an even number: 157 units give
  // 2 * floor(47.1) = 94. This must come before the sizes are read below.
  ResizeTransactionPriceToSourceWidth(2 * std::floor(0.3f * W));
  RectTransform* title = RectOf(transactionPriceTitleImage);
  RectTransform* icon = RectOf(transactionPriceIconImage);
  RectTransform* price = RectOf(transactionPriceText);
  const Vector2 titleSize = title->sizeDelta(), iconSize = icon->sizeDelta(), priceSize = price->sizeDelta();
  title->SetAnchoredPosition({(W - titleSize.x) / 2, -6});
  // The taller of icon and price sets the row's height and the other is centred in it: a 30-unit
  // price beside a 36-unit icon is lowered by 3.
  const float rowHeight = std::max(iconSize.y, priceSize.y);
  // Centres icon, gap and price as one group and rounds the left edge down to an even unit. A
  // group of 115 in a box of 157 counts as 114, and (157 - 114) / 4 = 10.75 is floored to 10, so
  // the left edge is 20.
  const float left =
      2 * std::floor((W - 2 * std::floor((iconSize.x + SourceIconToValueSpacing + priceSize.x) / 2)) / 4);
  // Negative because y grows upwards: the row starts below the title's 6-unit margin, its height
  // and the spacing.
  const float top = -(titleSize.y + 6 + SourceTitleToCostSpacing);
  icon->SetAnchoredPosition({left, top - (rowHeight - iconSize.y) / 2});
  price->SetAnchoredPosition({left + iconSize.x + SourceIconToValueSpacing, top - (rowHeight - priceSize.y) / 2});
  const Vector2 buttonSize = button->sizeDelta();
  // The same even rounding: a button 150 wide in a box of 157 has 7 / 4 = 1.75 floored to 1, so it
  // starts at 2. Its y is counted from the box's bottom, less the bottom spacing.
  button->SetAnchoredPosition({2 * std::floor((W - buttonSize.x) / 4),
                               -2 * std::floor((H - buttonSize.y - SourceTransactionButtonBottomSpacing) / 2)});
}

// ---- bank and back ----

void Nv1ShopViewController::HandleBankClicked() {
  if (!initialized) return;
  PlayButtonSound();
  // Done before the bank is requested, so no highlight or drag picture is left behind it.
  ClearSelectionAndDrag();
  if (onBankRequested) onBankRequested(Nv1BankCurrencyType::Money);
}

void Nv1ShopViewController::HandleBackClicked() {
  // The second test ignores further presses once the closing has been reported.
  if (!initialized || isCloseNotified) return;
  PlayButtonSound();
  // The order matters: the game is saved before the opener hears of the closing, and the screen is
  // destroyed after its callback has returned.
  MainController::SaveGameData();
  NotifyClosedOnce();
  Object::Destroy(sceneObject());
}

void Nv1ShopViewController::NotifyClosedOnce() {
  if (isCloseNotified) return;
  isCloseNotified = true;
  // The flag is set and both callbacks are emptied before the call, so a callback that leads back
  // here finds nothing left to run. The local copy keeps it alive while it runs.
  Action closed = std::move(onClosed);
  onClosed = nullptr;
  onBankRequested = nullptr;
  if (closed) closed();
}

// Drops the callbacks without calling them: a screen destroyed by other means than the back button
// doesn't report itself as closed. Hiding the highlights also cancels a halo still running.
void Nv1ShopViewController::OnDestroy() {
  UnbindButtons();
  selectedSlot.reset();
  dropPreviewSlot.reset();
  activeDragSource.reset();
  HideGridHighlights();
  onClosed = nullptr;
  onBankRequested = nullptr;
}

}  // namespace nv1::game
