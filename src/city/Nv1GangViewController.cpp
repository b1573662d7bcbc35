/*
 * Coordinates the gang screen: it holds the current hero, turns taps from the sub-views into
 * changes of the shared GameData and pushes the outcome back into the views. Initialize checks
 * references, layout and data in that order before it sets initialized, which the tap handlers
 * test first. Actions that cost money go through a confirm dialog, then try to spend, and change
 * the data only when that succeeds. A cancellable routine plays button hints while the screen is
 * open, and the back button saves, notifies the opener once and destroys the screen.
 */
#include "src/city/Nv1GangViewController.h"

#include <array>

#include "engine/assets/Reflector.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/data/MusicManager.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/startup/MainController.h"
#include "src/battle/QxChar.h"
#include "src/city/Nv1CityScreenRegistry.h"
#include "src/city/Nv1ContractEquality.h"
#include "src/city/Nv1GangItemSlotView.h"
#include "src/city/Nv1GangItemTipView.h"
#include "src/city/Nv1GangRoleChooseView.h"
#include "src/city/Nv1GangRolePropertiesView.h"
#include "src/city/Nv1GangRoleView.h"
#include "src/city/Nv1GangUpgradeItemView.h"
#include "src/city/Nv1GangWarehouseView.h"
#include "src/data/GameData.h"
#include "src/data/QxHero.h"
#include "src/data/QxItemInfo.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1GangViewController] ";

// One row of the screen's layout contract: a top-left anchored element.
struct ContractRow {
  const char* name;
  Vector2 anchoredPosition;
  Vector2 size;
};

// The search resumes behind the inserted text, so a value that contains the token is not expanded
// again and the loop ends. from must not be empty, as an empty string is found at each position.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

bool FillsParent(const RectTransform* rect) {
  return rect && contract::Same(rect->anchorMin(), Vector2{0, 0}) && contract::Same(rect->anchorMax(), Vector2{1, 1}) &&
         contract::Same(rect->anchoredPosition(), Vector2{0, 0}) && contract::Same(rect->sizeDelta(), Vector2{0, 0});
}

// A null rect counts as a mismatch, so RectOf can hand over an unbound reference without a
// separate check.
bool MatchesTopLeft(const RectTransform* rect, Vector2 position, Vector2 size) {
  const Vector2 topLeft{0, 1};
  return rect && contract::Same(rect->anchorMin(), topLeft) && contract::Same(rect->anchorMax(), topLeft) &&
         contract::Same(rect->pivot(), topLeft) && contract::Same(rect->anchoredPosition(), position) &&
         contract::Same(rect->sizeDelta(), size);
}

template <class T>
RectTransform* RectOf(const Ref<T>& ref) {
  return ref ? ref->rectTransform() : nullptr;
}

}  // namespace

void Nv1GangViewController::Reflect(Reflector& r) {
  r.Field("backgroundImage", backgroundImage);
  r.Field("backButton", backButton);
  r.Field("backButtonImage", backButtonImage);
  r.Field("roleChooseView", roleChooseView);
  r.Field("roleView", roleView);
  r.Field("rolePropertiesView", rolePropertiesView);
  r.Field("warehouseView", warehouseView);
  r.Field("itemTipView", itemTipView);
  r.Field("upgradeItemView", upgradeItemView);
  r.Field("dialogView", dialogView);
  r.Field("moneyText", moneyText);
  r.Field("cpText", cpText);
  r.Field("dragIconRoot", dragIconRoot);
  r.Field("dragIconRect", dragIconRect);
  r.Field("dragIconCanvasGroup", dragIconCanvasGroup);
}

// Registers how the screen is opened and how it is refreshed after a talent change. The argument
// order needs care: onClosed and onEquipmentTutorialAdvanced fill parameters of the same type, so
// swapping them would still compile.
void Nv1GangViewController::RegisterCityScreen() {
  Nv1CityScreenRegistry::Register<Nv1GangViewController>(
      TemplateName,
      [](Nv1GangViewController& gang, const Nv1CityScreenRequest& request) {
        return gang.Initialize(request.onClosed, request.onTrainingRequested, request.onEquipmentTutorialAdvanced,
                               request.onBankRequested);
      },
      [](Nv1GangViewController& gang) { gang.RefreshAfterTalent(); });
}

// Returns false with initialized still false when a check fails; the callbacks are already stored
// by then, but the handlers ignore taps.
bool Nv1GangViewController::Initialize(Action closed, HeroAction trainingRequested, Action equipmentTutorialAdvanced,
                                       BankAction bankRequested) {
  onClosed = std::move(closed);
  onTrainingRequested = std::move(trainingRequested);
  onEquipmentTutorialAdvanced = std::move(equipmentTutorialAdvanced);
  onBankRequested = std::move(bankRequested);
  isCloseNotified = false;
  initialized = false;
  if (!backgroundImage || !backButton || !backButtonImage || !roleChooseView || !roleView || !rolePropertiesView ||
      !warehouseView || !itemTipView || !upgradeItemView || !dialogView || !moneyText || !cpText || !dragIconRoot ||
      !dragIconRect || !dragIconCanvasGroup) {
    Log::Error(std::string(kTag) + "prefab 静态引用不完整。", sceneObject());
    return false;
  }
  // Must follow the reference check, since the validation dereferences the background image, drag
  // icon rect and canvas group without testing them.
  if (!ValidateLayoutContract()) {
    Log::Error(std::string(kTag) + "Nv1GangView prefab 静态布局不符合源 GangViewController 契约。", sceneObject());
    return false;
  }
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || gameData->heroArray.empty()) {
    Log::Error(std::string(kTag) + "GameData 或英雄列表尚未加载。", sceneObject());
    return false;
  }
  backButton->onClick().RemoveListener(this, &Nv1GangViewController::HandleBackButtonClicked);
  backButton->onClick().AddListener(this, &Nv1GangViewController::HandleBackButtonClicked);
  std::shared_ptr<Sprite> back;
  if (QxUtility::QxTryLoadUiSprite("bt_back", back)) backButtonImage->SetSprite(back);
  currentHero = gameData->heroArray.front();
  // Set before the views are filled, because RefreshAllViews returns at once while it is false.
  // The sub-views are initialized next, as they ignore a Refresh until then.
  initialized = true;
  roleChooseView->Initialize(this, gameData->heroArray);
  roleView->Initialize(this);
  warehouseView->Initialize(this);
  upgradeItemView->Initialize(this);
  dialogView->Initialize();
  dragIconRoot->SetActive(false);
  // Starts with the item panels empty, as RefreshAllViews fills them only when a slot has the
  // focus.
  UpdateItemInfoView(nullptr);
  RefreshAllViews();
  InitializeGangTutorial();
  StartButtonAnimationLoop();
  return true;
}

// Compares the prefab with fixed positions and sizes and fails on the first difference. The
// background must not take raycasts.
bool Nv1GangViewController::ValidateLayoutContract() const {
  if (!FillsParent(rectTransform()) || !FillsParent(backgroundImage->rectTransform()) || backgroundImage->raycastTarget())
    return false;
  // y is negative below the parent's top edge: the warehouse at {510, -120} with size {530, 372}
  // spans x 510 to 1040 and y -120 to -492. Moving an element in the prefab needs the same change
  // here, or the screen refuses to open.
  const std::array<std::pair<RectTransform*, ContractRow>, 8> rows = {{
      {RectOf(backButton), {"back button", {0, 0}, {137, 90}}},
      {RectOf(roleChooseView), {"roster", {220, 0}, {696, 131}}},
      {RectOf(roleView), {"current hero panel", {94, -120}, {430, 397}}},
      {RectOf(warehouseView), {"warehouse", {510, -120}, {530, 372}}},
      {RectOf(rolePropertiesView), {"properties", {94, -500}, {399, 136}}},
      {RectOf(itemTipView), {"item tip", {492, -500}, {486, 136}}},
      {RectOf(upgradeItemView), {"identify panel", {978, -500}, {157, 138}}},
      {dragIconRect.get(), {"drag icon", {0, 0}, {76, 76}}},
  }};
  for (const auto& [rect, row] : rows)
    if (!MatchesTopLeft(rect, row.anchoredPosition, row.size)) return false;
  // The drag icon has to sit directly under the screen root and let raycasts through, or it would
  // cover the slot beneath it.
  return dragIconRect->parent() == transform() && !dragIconCanvasGroup->interactable() &&
         !dragIconCanvasGroup->blocksRaycasts();
}

// ---- views ----

void Nv1GangViewController::RefreshAllViews() {
  // The common last step after a change of hero or game data: roster, hero panel, properties,
  // warehouse and currencies are redrawn from the current state.
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!initialized || !gameData) return;
  roleChooseView->Refresh();
  roleView->Refresh(currentHero);
  rolePropertiesView->Refresh(currentHero.get());
  warehouseView->Refresh(&gameData->itemList, currentHero.get());
  RefreshCurrencyTexts();
  // Without a focused slot the item panels are left alone, so a caller that wants them changed has
  // to do that itself, as IdentifyItem does.
  if (focusedItemSlot) UpdateItemInfoView(focusedItemSlot->ItemInfo());
}

// Shows empty texts rather than zeros when no game data is loaded.
void Nv1GangViewController::RefreshCurrencyTexts() {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  moneyText->SetText(gameData ? std::to_string(gameData->money()) : std::string());
  cpText->SetText(gameData ? std::to_string(gameData->cp()) : std::string());
}

void Nv1GangViewController::UpdateItemInfoView(const std::shared_ptr<QxItemInfo>& itemInfo) {
  itemTipView->Refresh(itemInfo);
  upgradeItemView->Refresh(itemInfo);
}

void Nv1GangViewController::RefreshAfterTalent() {
  if (!initialized) return;
  // Comes before the redraw, because RefreshAllViews consults the focused slot to decide whether
  // to refill the item panels.
  ClearItemFocus();
  RefreshAllViews();
  RefreshGangTutorialAfterTalent();
}

// ---- heroes ----

void Nv1GangViewController::HandleHeroButtonClicked(const std::shared_ptr<QxHero>& hero, Nv1GangHeroButtonView*) {
  // The sound plays for a tap on any hero, but only a joined one becomes current.
  if (!initialized || !hero) return;
  QxChar::PlaySound(201);
  if (hero->isJoin) SetCurrentHero(hero);
}

void Nv1GangViewController::HandlePreviousHeroClicked() {
  if (!initialized) return;
  QxChar::PlaySound(902);
  SwitchCurrentHero(-1);
}

void Nv1GangViewController::HandleNextHeroClicked() {
  if (!initialized) return;
  QxChar::PlaySound(902);
  SwitchCurrentHero(+1);
}

// Roster taps and the arrow buttons both end here. The hero is stored first, since RefreshAllViews
// pushes currentHero to the views; a hero that has not joined is refused and nothing changes.
void Nv1GangViewController::SetCurrentHero(const std::shared_ptr<QxHero>& hero) {
  if (!hero || !hero->isJoin) return;
  currentHero = hero;
  ClearItemFocus();
  RefreshAllViews();
  RefreshGangTutorialAfterHeroChanged();
}

void Nv1GangViewController::SwitchCurrentHero(int direction) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData) return;
  // Wraps both ways: previous on the first hero reaches the last, never a negative index.
  if (std::shared_ptr<QxHero> next = gameData->GetNextJoinHero(currentHero, direction)) SetCurrentHero(next);
}

// ---- battle team, bribe, extra place ----

void Nv1GangViewController::HandleJoinButtonClicked() {
  // The cases are tried in a fixed order, each ending the call: an unpaid bribe, the last team
  // member, the offer of an extra place, the plain toggle, and finally the notice that the team is
  // full.
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!initialized || !gameData || !currentHero) return;
  QxChar::PlaySound(202);
  // The screen opens on the first hero even when it is not in the gang; such a hero is neither
  // bribed nor put into the team from here.
  if (!currentHero->isJoin) return;
  // A hero whose joinPrice is 0 needs no bribe and goes straight on to the team rules.
  if (!currentHero->isPaid && currentHero->joinPrice != 0) {
    ShowBribeConfirmation();
    return;
  }
  const int inBattle = gameData->GetInBattleHeroNum();
  const int maximum = gameData->GetMaxBattleNum();
  // Keeps the team from being emptied with this button: with one hero in battle, taking that hero
  // out is refused.
  if (currentHero->isInBattle && inBattle < 2) {
    ShowNotice("GVC_TIP_AT_LEAST_1_DETAILS");
    return;
  }
  // The extra place is offered only when this hero wants in, the place is not yet bought, the team
  // is full and at least three heroes have joined.
  if (!currentHero->isInBattle && !gameData->isBuySlot && inBattle == maximum && gameData->GetJoinHeroNum() >= 3) {
    dialogView->ShowConfirm("", QxGameLocaleString::GetLocaleString("TIP_4_HERO_TO_BATTLE"), ExtraHeroSlotPrice, nullptr,
                            "", [this] { BuyExtraHeroSlot(); }, nullptr, true, Nv1DialogLayoutMode::Auto);
    return;
  }
  // Leaving is possible even with a full team; entering needs room. With a maximum of 3, a hero
  // enters at 2 in battle but at 3 falls through to the notice.
  if (inBattle < maximum || currentHero->isInBattle) {
    currentHero->isInBattle = !currentHero->isInBattle;
    // Only the roster and the join state are redrawn, so item focus and the other views stay as
    // they are.
    roleChooseView->Refresh();
    roleView->RefreshJoinState();
    return;
  }
  dialogView->ShowNotice("", FormatLocalizedInteger("GVC_TIP_MORE_THAN_3_DETAILS", maximum));
}

void Nv1GangViewController::ShowBribeConfirmation() {
  // The dialog's callback keeps this copy, so confirming pays for the hero named in the text even
  // if currentHero has changed since.
  std::shared_ptr<QxHero> hero = currentHero;
  const std::string text = FormatLocalizedText("TIP_BRIBE_DETAILS", hero->name);
  dialogView->ShowConfirm(
      QxGameLocaleString::GetLocaleString("TIP_BRIBE_TITLE"), text, hero->joinPrice, nullptr, "",
      [this, hero] { PayBribe(hero); },
      [] { MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0); }, false,
      Nv1DialogLayoutMode::Auto);
}

// If the money does not suffice, the hero stays unpaid and the bank is offered instead.
void Nv1GangViewController::PayBribe(const std::shared_ptr<QxHero>& hero) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || !hero) return;
  if (!gameData->TrySpendMoney(hero->joinPrice)) {
    ShowNotEnoughMoney(hero->joinPrice);
    return;
  }
  // Marked before the achievement check so that the check already sees the payment. The hero then
  // enters the team if there is room; otherwise the bribe still counts and the team is unchanged.
  hero->isPaid = true;
  gameData->CheckAndQueueAchievements();
  if (gameData->GetInBattleHeroNum() < gameData->GetMaxBattleNum() && !hero->isInBattle) hero->isInBattle = true;
  RefreshAllViews();
}

// A purchase does not place the current hero in the team; that takes another tap on the join
// button.
void Nv1GangViewController::BuyExtraHeroSlot() {
  if (!MainController::TryPurchaseExtraHeroSlot()) {
    ShowNotEnoughMoney(ExtraHeroSlotPrice);
    return;
  }
  RefreshCurrencyTexts();
  dialogView->ShowNotice(QxGameLocaleString::GetLocaleString("STR_TIPS"),
                         QxGameLocaleString::GetLocaleString("STR_IAP_SUCCESS"));
}

void Nv1GangViewController::ShowNotice(const std::string& textKey) {
  dialogView->ShowNotice("", QxGameLocaleString::GetLocaleString(textKey));
}

void Nv1GangViewController::ShowNotEnoughMoney(int required) {
  // required is the full price, not the missing amount. The bank callback is tested when the
  // player answers, as closing the screen may have cleared it by then.
  dialogView->ShowNotEnoughCurrency(QxGameLocaleString::GetLocaleString("CV_NO_ENOUGH_MONEY_VIEW_TITLE"),
                                    QxGameLocaleString::GetLocaleString("CV_NO_ENOUGH_TITLE_VIEW_YOU_NNED"),
                                    QxGameLocaleString::GetLocaleString("CV_NO_ENOUGH_TITLE_VIEW_DETAILS"), required,
                                    Nv1BankCurrencyType::Money, [this] {
                                      if (onBankRequested) onBankRequested(Nv1BankCurrencyType::Money);
                                    });
}

// ---- identification ----

void Nv1GangViewController::HandleIdentifyButtonClicked(const std::shared_ptr<QxItemInfo>& itemInfo) {
  if (!initialized || !itemInfo || !itemInfo->item || itemInfo->isIdentify) return;
  std::shared_ptr<Sprite> icon;
  if (!QxUtility::QxTryLoadUiSprite(itemInfo->item->GetIconSpriteName(), icon)) icon = nullptr;
  // The price is written into the text here, and -1 stands in the place where the bribe dialog
  // passes its price. A missing icon is passed as null and does not stop the dialog.
  dialogView->ShowConfirm(
      QxGameLocaleString::GetLocaleString("TIP_IDENTIFY_TITLE"),
      FormatLocalizedInteger("TIP_IDENTIFY_TITLE_DETAILS", itemInfo->item->identifyPrice), -1, icon,
      itemInfo->item->name, [this, itemInfo] { IdentifyItem(itemInfo); },
      [] { MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0); }, false,
      Nv1DialogLayoutMode::ItemIdentify, itemInfo->item->starLevel);
}

void Nv1GangViewController::IdentifyItem(const std::shared_ptr<QxItemInfo>& itemInfo) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // Checked again on confirmation because the item may have changed while the dialog was open; an
  // item identified by then is not paid for a second time.
  if (!gameData || !itemInfo || !itemInfo->item || itemInfo->isIdentify) return;
  if (!gameData->TrySpendMoney(itemInfo->item->identifyPrice)) {
    ShowNotEnoughMoney(itemInfo->item->identifyPrice);
    return;
  }
  // Flag and counter are updated before the achievement check, which would otherwise work with the
  // old numbers.
  itemInfo->isIdentify = true;
  gameData->identifyNum += 1;
  gameData->CheckAndQueueAchievements();
  RefreshAllViews();
  // Needed even after the full refresh, which skips the item panels when no slot has focus. The
  // item is now identified, so this also hides the price and the identify button.
  UpdateItemInfoView(itemInfo);
}

// ---- training ----

void Nv1GangViewController::HandleTrainingButtonClicked() {
  if (!initialized) return;
  QxChar::PlaySound(903);
  // Without a bound callback the tap is only logged, since there is no training screen to open.
  if (!onTrainingRequested) {
    Log::Error(std::string(kTag) + "天赋训练界面尚未绑定。", sceneObject());
    return;
  }
  onTrainingRequested(currentHero);
}

// ---- texts ----

std::string Nv1GangViewController::FormatLocalizedText(const std::string& key, const std::string& value) {
  // Both placeholder forms take the same value. The doubled percent sign is reduced last, so a
  // percent sign made that way cannot be read as the start of a placeholder: "%@ 50%%" with "A"
  // becomes "A 50%".
  std::string text = QxGameLocaleString::GetLocaleString(key);
  text = ReplaceAll(std::move(text), "%@", value);
  text = ReplaceAll(std::move(text), "%s", value);
  return ReplaceAll(std::move(text), "%%", "%");
}

std::string Nv1GangViewController::FormatLocalizedInteger(const std::string& key, int value) {
  std::string text = ReplaceAll(QxGameLocaleString::GetLocaleString(key), "%d", std::to_string(value));
  return ReplaceAll(std::move(text), "%%", "%");
}

// ---- hint loop ----

void Nv1GangViewController::StartButtonAnimationLoop() {
  // Ends an earlier loop first, so a repeated Initialize does not leave two loops animating the
  // same buttons. An inactive screen starts none.
  CancelButtonAnimationLoop();
  if (!isActiveAndEnabled()) return;
  auto source = std::make_shared<CancellationTokenSource>();
  buttonAnimationCancellation = source;
  StartRoutine(ButtonAnimationLoopAsync(std::move(source)));
}

void Nv1GangViewController::CancelButtonAnimationLoop() {
  // Emptied before Cancel, so the ending routine finds no source of its own left in the member.
  std::shared_ptr<CancellationTokenSource> source = std::move(buttonAnimationCancellation);
  buttonAnimationCancellation = nullptr;
  if (source) source->Cancel();
}

Task<void> Nv1GangViewController::ButtonAnimationLoopAsync(std::shared_ptr<CancellationTokenSource> source) {
  CancellationToken token = source->Token();
  try {
    int tick = 0;
    for (;;) {
      // Restarts from zero each tick, so the part of a frame beyond the tick duration is dropped
      // and not carried over.
      float elapsed = 0;
      while (elapsed < ButtonAnimationTickDuration) {
        co_await NextFrame(token);
        elapsed += Time::unscaledDeltaTime();
      }
      ++tick;
      // A cycle of three ticks: the identify button at 1, 4, 7, the training button at 2, 5, 8,
      // and a pause at 3, 6, 9.
      if (tick % 3 == 1 && upgradeItemView) upgradeItemView->PlayIdentifyButtonAnimation();
      if (tick % 3 == 2 && roleView) roleView->PlayTrainingButtonAnimation();
    }
  } catch (const OperationCanceledError&) {
  } catch (const std::exception& e) {
    // Any other exception is logged and ends the hints, while the screen itself stays usable.
    Log::Error(std::string(kTag) + "按钮提示动画序列异常：" + e.what(), sceneObject());
  }
  source->Dispose();
  // Leaves the member alone when a restarted loop has already put its own source there.
  if (buttonAnimationCancellation == source) buttonAnimationCancellation = nullptr;
}

// ---- closing ----

void Nv1GangViewController::HandleBackButtonClicked() {
  // The second test covers another tap that arrives after closing has begun.
  if (!initialized || isCloseNotified) return;
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  CancelButtonAnimationLoop();
  // Saved before the opener is notified, so whatever it does next starts from stored data.
  MainController::SaveGameData();
  NotifyClosedOnce();
  Object::Destroy(sceneObject());
}

void Nv1GangViewController::NotifyClosedOnce() {
  if (isCloseNotified) return;
  // The flag is set and the callback moved out before the call, so a callback that leads back here
  // finds nothing left to invoke.
  isCloseNotified = true;
  Action closed = std::move(onClosed);
  onClosed = nullptr;
  onBankRequested = nullptr;
  if (closed) closed();
}

// Drops the callbacks without calling them: a screen destroyed by other means than the back button
// does not report itself closed.
void Nv1GangViewController::ForgetCallbacks() {
  onClosed = nullptr;
  onTrainingRequested = nullptr;
  onBankRequested = nullptr;
  onEquipmentTutorialAdvanced = nullptr;
}

void Nv1GangViewController::OnDisable() { ClearDragState(); }

// Also runs for a screen that failed Initialize, hence the check on the button. The hint loop is
// cancelled here so that it does not go on using a destroyed screen.
void Nv1GangViewController::OnDestroy() {
  if (backButton) backButton->onClick().RemoveListener(this, &Nv1GangViewController::HandleBackButtonClicked);
  ClearDragState();
  CloseGangTutorialPointer();
  CancelButtonAnimationLoop();
  ForgetCallbacks();
}

}  // namespace nv1::game
