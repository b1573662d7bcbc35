/*
 * Runs the bank screen: a header with the player's balances, two currency tabs and a scrolling
 * list of products that can be bought. Initialize checks the prefab, binds the buttons and the
 * purchase flow's dialog and mask, then starts loading the product details. Once loaded, the
 * details are kept, and the rows are rebuilt from them on a tab change or a successful purchase
 * without asking the service again. Loading and buying are coroutines that share one cancellation
 * source, which is cancelled when the player goes back or the screen is destroyed. After each wait
 * they check for cancellation and closing before touching the screen.
 */
#include "src/city/Nv1BankViewController.h"

#include <string>

#include "engine/assets/Reflector.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1BankProductItemView.h"
#include "src/city/Nv1CityScreenRegistry.h"
#include "src/data/GameData.h"
#include "src/data/MusicManager.h"
#include "src/data/Nv1IapRewardQuote.h"
#include "src/data/QxDataManager.h"
#include "src/online/INv1IapService.h"
#include "src/online/Nv1IapUiBridge.h"
#include "src/startup/MainController.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1BankViewController] ";

// Leaves the image as it is when the reference or the sprite is missing.
void SetSpriteKeepingAspect(const Ref<Image>& image, const char* spriteName) {
  std::shared_ptr<Sprite> sprite;
  if (!image || !QxUtility::QxTryLoadUiSprite(spriteName, sprite)) return;
  image->SetSprite(sprite);
  image->SetPreserveAspect(true);
}

void PlayButtonSound() { MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0); }

}  // namespace

void Nv1BankViewController::Reflect(Reflector& r) {
  r.Field("backgroundImage", backgroundImage);
  r.Field("backButton", backButton);
  r.Field("backButtonImage", backButtonImage);
  r.Field("moneyIconImage", moneyIconImage);
  r.Field("moneyText", moneyText);
  r.Field("cpIconImage", cpIconImage);
  r.Field("cpText", cpText);
  r.Field("moneyTabButton", moneyTabButton);
  r.Field("moneyTabIconImage", moneyTabIconImage);
  r.Field("moneyTabText", moneyTabText);
  r.Field("moneyTabDisabledMask", moneyTabDisabledMask);
  r.Field("cpTabButton", cpTabButton);
  r.Field("cpTabIconImage", cpTabIconImage);
  r.Field("cpTabText", cpTabText);
  r.Field("cpTabDisabledMask", cpTabDisabledMask);
  r.Field("productScrollRect", productScrollRect);
  r.Field("productContentRoot", productContentRoot);
  r.Field("productItemTemplate", productItemTemplate);
  r.Field("loadingMask", loadingMask);
  r.Field("dialogView", dialogView);
}

// Registers the screen under its template name with a function that unpacks a request into
// Initialize, so the opener needs no knowledge of this class. Initialize's result is handed back
// to the registry.
void Nv1BankViewController::RegisterCityScreen() {
  Nv1CityScreenRegistry::Register<Nv1BankViewController>(
      TemplateName, [](Nv1BankViewController& bank, const Nv1CityScreenRequest& request) {
        return bank.Initialize(request.initialTab, request.iapService, request.onClosed);
      });
}

// The refresh and bind methods use these references unchecked, so Initialize must see this hold
// before calling them.
bool Nv1BankViewController::HasAllReferences() const {
  return backgroundImage && backButton && backButtonImage && moneyIconImage && moneyText && cpIconImage && cpText &&
         moneyTabButton && moneyTabIconImage && moneyTabText && moneyTabDisabledMask && cpTabButton && cpTabIconImage &&
         cpTabText && cpTabDisabledMask && productScrollRect && productContentRoot && productItemTemplate &&
         loadingMask && dialogView;
}

// Returns false, after logging, when the prefab or the service is unusable. By then initialized is
// false again, so the tab, list, purchase and back handlers do nothing.
bool Nv1BankViewController::Initialize(Nv1BankCurrencyType initialCurrencyType, std::shared_ptr<INv1IapService> service,
                                       Action closed) {
  iapService = std::move(service);
  onClosed = std::move(closed);
  isCloseNotified = false;
  initialized = false;
  currentCurrencyType = initialCurrencyType;
  if (!HasAllReferences()) {
    Log::Error(std::string(kTag) + "prefab 静态引用不完整。", sceneObject());
    return false;
  }
  // Rows are added under productContentRoot while the scroll view moves its own content; if the
  // two differed, the list would not scroll.
  if (productScrollRect->content() != productContentRoot.get()) {
    Log::Error(std::string(kTag) + "商品滚动视图的 content 未绑定到商品内容根节点。", sceneObject());
    return false;
  }
  if (!iapService) {
    Log::Error(std::string(kTag) + "未注入 INv1IapService。", sceneObject());
    return false;
  }
  initialized = true;
  BindButtons();
  dialogView->Initialize();
  // The mask is the scene object; the flow's indicator shows and hides it through the bridge.
  Ref<SceneObject> mask = loadingMask;
  // The callback holds the mask reference rather than this controller, and tests it on each call.
  Nv1IapUiBridge::Bind(dialogView.get(), [mask](bool visible) {
    if (mask) mask->SetActive(visible);
  });
  // The template sits in the scene as a model only. Its copies are switched on one by one in
  // RefreshProductItems.
  productItemTemplate->sceneObject()->SetActive(false);
  // A tab's mask only darkens it: were it to catch taps, the other tab could not be reached.
  for (SceneObject* mask : {moneyTabDisabledMask.get(), cpTabDisabledMask.get()})
    for (Graphic* graphic : mask->GetComponentsInChildren<Graphic>(true)) graphic->SetRaycastTarget(false);
  // Header and tabs are filled before loading starts, so they are already right while the list is
  // still empty.
  RefreshStaticContent();
  RefreshHeader();
  RefreshTabVisuals();
  // Stops the load or purchase of an earlier Initialize before a new source takes its place.
  CancelLifetimeTasks();
  lifetimeCancellation = std::make_shared<CancellationTokenSource>();
  // The coroutine gets its own share of the source, which stays alive even after the member is
  // cleared.
  StartRoutine(LoadProductDetailsAsync(lifetimeCancellation));
  return true;
}

void Nv1BankViewController::BindButtons() {
  // Keeps a repeated Initialize from connecting a handler twice.
  UnbindButtons();
  backButton->onClick().AddListener(this, &Nv1BankViewController::HandleBackButtonClicked);
  moneyTabButton->onClick().AddListener(this, &Nv1BankViewController::HandleMoneyTabClicked);
  cpTabButton->onClick().AddListener(this, &Nv1BankViewController::HandleCpTabClicked);
}

// Tests each button, since OnDestroy comes here even when Initialize refused an incomplete prefab.
void Nv1BankViewController::UnbindButtons() {
  if (backButton) backButton->onClick().RemoveListener(this, &Nv1BankViewController::HandleBackButtonClicked);
  if (moneyTabButton) moneyTabButton->onClick().RemoveListener(this, &Nv1BankViewController::HandleMoneyTabClicked);
  if (cpTabButton) cpTabButton->onClick().RemoveListener(this, &Nv1BankViewController::HandleCpTabClicked);
}

// ---- content ----

void Nv1BankViewController::RefreshStaticContent() {
  SetSpriteKeepingAspect(backButtonImage, "bt_back");
  SetSpriteKeepingAspect(moneyIconImage, "icon_coin");
  SetSpriteKeepingAspect(cpIconImage, "icon_pow");
  moneyTabText->SetText(QxGameLocaleString::GetLocaleString("MONEY_STR"));
  cpTabText->SetText(QxGameLocaleString::GetLocaleString("PWR_STR"));
}

void Nv1BankViewController::RefreshHeader() {
  // Plain digits: the header is a counter, not a list amount.
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // Without player data both counters show 0.
  moneyText->SetText(std::to_string(gameData ? gameData->money() : 0));
  cpText->SetText(std::to_string(gameData ? gameData->cp() : 0));
}

void Nv1BankViewController::RefreshTabVisuals() {
  const bool money = currentCurrencyType == Nv1BankCurrencyType::Money;
  // The suffix _1 is the picture of the chosen tab and _2 that of the other. On the Money tab this
  // gives "icon_bank_money_1" with "icon_bank_pwr_2", and only the Cp tab is darkened.
  SetSpriteKeepingAspect(moneyTabIconImage, money ? "icon_bank_money_1" : "icon_bank_money_2");
  SetSpriteKeepingAspect(cpTabIconImage, money ? "icon_bank_pwr_2" : "icon_bank_pwr_1");
  moneyTabDisabledMask->SetActive(!money);
  cpTabDisabledMask->SetActive(money);
}

void Nv1BankViewController::HandleMoneyTabClicked() { SwitchTab(Nv1BankCurrencyType::Money); }
void Nv1BankViewController::HandleCpTabClicked() { SwitchTab(Nv1BankCurrencyType::Cp); }

void Nv1BankViewController::SwitchTab(Nv1BankCurrencyType type) {
  if (!initialized) return;
  PlayButtonSound();
  // Tapping the open tab still clicks, but keeps the rows and the scroll position.
  if (type == currentCurrencyType) return;
  currentCurrencyType = type;
  RefreshTabVisuals();
  // Before loading has finished there are no details, so this leaves the list empty; the load then
  // builds it for whichever tab is current by that time.
  RefreshProductItems();
}

void Nv1BankViewController::ClearProductItems() {
  for (const Ref<Nv1BankProductItemView>& item : activeProductItems) {
    if (!item) continue;
    // Switched off at once, so an old row takes no room in the layout rebuilt right after, even if
    // its destruction takes effect later.
    item->sceneObject()->SetActive(false);
    Object::Destroy(item->sceneObject());
  }
  activeProductItems.clear();
}

// Builds the list anew from loadedProductDetails for the current tab. The reward quotes are asked
// for again each time, so a first-purchase bonus that has been used up disappears after a
// purchase.
void Nv1BankViewController::RefreshProductItems() {
  if (!initialized) return;
  ClearProductItems();
  std::shared_ptr<GameData> gameData = MainController::GameData();
  const bool cp = currentCurrencyType == Nv1BankCurrencyType::Cp;
  for (const Nv1IapProductDetails& details : loadedProductDetails) {
    const std::shared_ptr<const IAPInfo>& row = details.IapInfo();
    // A product belongs to a tab when it grants that currency. One with money 500 and cp 0 appears
    // under Money only; one with both above 0 appears under both.
    if (!row || (cp ? row->cp : row->money) <= 0) continue;
    auto* item = QxUtility::QxInstantiateUiPrefab(productItemTemplate.get(), productContentRoot->sceneObject());
    if (!item) continue;
    item->sceneObject()->SetName("Product_" + row->productIdentity);
    // The copy is taken from the switched-off template, so it has to be turned on itself.
    item->sceneObject()->SetActive(true);
    std::optional<Nv1IapRewardQuote> quote;
    if (gameData) quote = gameData->GetIapRewardQuote(row->id);
    // A row that refuses its product is destroyed and left out of activeProductItems; the
    // remaining products are still shown.
    if (!item->Initialize(details, currentCurrencyType, quote,
                          [this](const Nv1IapProductDetails& requested) { HandlePurchaseRequested(requested); })) {
      Object::Destroy(item->sceneObject());
      continue;
    }
    activeProductItems.emplace_back(item);
  }
  // The scroll position is a fraction of the content's size, so the new rows are laid out before
  // it is set. Any leftover movement is stopped first, or it would carry the fresh list away from
  // its start.
  LayoutRebuilder::ForceRebuildLayoutImmediate(*productContentRoot);
  productScrollRect->StopMovement();
  productScrollRect->SetNormalizedPosition({0, 1});
}

void Nv1BankViewController::SetLoadingMaskVisible(bool visible) {
  if (loadingMask) loadingMask->SetActive(visible);
}

void Nv1BankViewController::ShowNotice(const std::string& message) {
  if (dialogView) dialogView->ShowNotice(QxGameLocaleString::GetLocaleString("STR_TIPS"), message);
}

// ---- loading ----

Task<void> Nv1BankViewController::LoadProductDetailsAsync(std::shared_ptr<CancellationTokenSource> source) {
  CancellationToken token = source->Token();
  SetLoadingMaskVisible(true);
  bool cancelled = false;
  try {
    std::vector<Nv1IapProductDetails> details =
        co_await iapService->LoadProductDetailsAsync(QxDataManager::ShareDataManager()->iapArray, token);
    // Cancellation may have come during the wait, even when the service returned normally. The
    // details are stored only after both this and the closing test.
    token.ThrowIfCancellationRequested();
    if (IsClosing()) co_return;
    loadedProductDetails = std::move(details);
    RefreshProductItems();
  } catch (const OperationCanceledError&) {
    // A cancelled load leaves the mask alone, because a newer Initialize may already have started
    // another load that needs it up.
    cancelled = true;
  } catch (const std::exception& e) {
    if (IsClosing()) co_return;
    // The player gets a general notice and the exception text goes to the log only. The list stays
    // as it was.
    Log::Error(std::string(kTag) + "加载 IAP 商品详情失败：" + e.what(), sceneObject());
    ShowNotice(QxGameLocaleString::GetLocaleString("LOAD_IAP_FAILURE_TIPS"));
  }
  if (!cancelled && !IsClosing()) SetLoadingMaskVisible(false);
}

// ---- purchase ----

void Nv1BankViewController::HandlePurchaseRequested(const Nv1IapProductDetails& productDetails) {
  // Only one purchase runs at a time. The missing source also refuses taps that come after the
  // back button has cancelled everything.
  if (!initialized || isPurchasePending || !lifetimeCancellation || isDestroying) return;
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (gameData && productDetails.IapInfo()) {
    std::string refusalKey;
    // The player's data may refuse the purchase before the service is involved; refusalKey then
    // names the text to show. Without player data this check is skipped.
    if (!gameData->TryValidateIapPurchaseBeforeBuy(static_cast<int64_t>(productDetails.IapInfo()->id), refusalKey)) {
      ShowNotice(QxGameLocaleString::GetLocaleString(refusalKey));
      return;
    }
  }
  // Pending from here, so a second tap in the same frame is ignored too.
  isPurchasePending = true;
  StartRoutine(PurchaseAsync(productDetails, lifetimeCancellation));
}

// Takes the product by value: the row that owns the original may be destroyed by a tab change
// during the wait, and the service is given a pointer to this copy.
Task<void> Nv1BankViewController::PurchaseAsync(Nv1IapProductDetails productDetails,
                                                std::shared_ptr<CancellationTokenSource> source) {
  CancellationToken token = source->Token();
  isPurchasePending = true;
  try {
    Nv1IapPurchaseResult result = co_await iapService->PurchaseAsync(&productDetails, token);
    token.ThrowIfCancellationRequested();
    if (IsClosing()) {
      isPurchasePending = false;
      co_return;
    }
    switch (result.Status()) {
      case Nv1IapPurchaseStatus::Succeeded:
        // The purchase flow has shown its own success tip.
        RefreshHeader();
        // Rebuilt as well as the header, since the purchase may have changed the quotes of the
        // rows.
        RefreshProductItems();
        break;
      case Nv1IapPurchaseStatus::Cancelled: break;
      case Nv1IapPurchaseStatus::Unavailable:
      case Nv1IapPurchaseStatus::Failed:
        // The service's own message is preferred, with the general failure text standing in when
        // it is empty.
        ShowNotice(result.Message().empty() ? QxGameLocaleString::GetLocaleString("LOAD_IAP_FAILURE_TIPS")
                                            : result.Message());
        break;
    }
  } catch (const OperationCanceledError&) {
  } catch (const std::exception& e) {
    if (!IsClosing()) {
      Log::Error(std::string(kTag) + "IAP 购买流程失败：" + e.what(), sceneObject());
      ShowNotice(QxGameLocaleString::GetLocaleString("LOAD_IAP_FAILURE_TIPS"));
    }
  }
  // Reached after success, failure and cancellation alike, so that the next tap is accepted again.
  isPurchasePending = false;
  // Being destroyed: the bridge is unbound and the mask goes with the screen.
  if (IsClosing()) co_return;
  // Clears the flow's indicator and then the mask itself, whichever of the two had put it up.
  Nv1IapUiBridge::HideLoading();
  SetLoadingMaskVisible(false);
}

// ---- leaving ----

void Nv1BankViewController::CancelLifetimeTasks() {
  // Taken out of the member before Cancel, so whatever runs in response already finds no source
  // and cannot start a purchase with it. A second call does nothing.
  std::shared_ptr<CancellationTokenSource> source = std::move(lifetimeCancellation);
  lifetimeCancellation = nullptr;
  if (source) source->Cancel();
}

// Saves, cancels the running work, tells the opener and only then destroys the screen.
void Nv1BankViewController::HandleBackButtonClicked() {
  if (!initialized || isCloseNotified) return;
  PlayButtonSound();
  MainController::SaveGameData();
  CancelLifetimeTasks();
  isCloseNotified = true;
  // Moved to a local so that the callback runs at most once and OnDestroy finds nothing left to
  // clear.
  Action closed = std::move(onClosed);
  onClosed = nullptr;
  if (closed) closed();
  Object::Destroy(sceneObject());
}

// Also covers a screen destroyed without the back button: the work is cancelled here too, but
// onClosed is dropped without being called.
void Nv1BankViewController::OnDestroy() {
  isDestroying = true;
  UnbindButtons();
  CancelLifetimeTasks();
  onClosed = nullptr;
  iapService = nullptr;
  // Ends the binding made in Initialize, so the purchase flow no longer reaches for this dialog
  // and mask.
  if (dialogView) Nv1IapUiBridge::Unbind(dialogView.get());
  loadedProductDetails.clear();
  activeProductItems.clear();
}

}  // namespace nv1::game
