// The crossing bar's routes: which screen each button opens, how a screen is made from its
// interface template and what it is given, the rule of one screen at a time (the talent screen
// may open over the gang screen, the bank over the shop, gang or talent screen), the slide-in of
// a full-screen screen with the pause of the map's animations behind it, and what the menu does
// when each screen closes.
#include <string>

#include "engine/assets/PackageSettings.h"
#include "engine/assets/Template.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/UrlOpener.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/data/MusicManager.h"
#include "src/app/QxUtility.h"
#include "src/startup/MainController.h"
#include "src/battle/QxChar.h"
#include "src/city/MainMenuViewController.h"

#include "src/city/Nv1DebugMenuViewController.h"
#include "src/ui/Nv1BattleTrophyViewController.h"
#include "src/city/Nv1CityScreenRegistry.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/city/QxStageInfo.h"
#include "src/data/GameData.h"
#include "src/data/QxHero.h"
#include "src/ui/Nv1CreditsViewController.h"
#include "src/ui/Nv1DialogView.h"
#include "src/ui/Nv1MainMenuModalBackgroundLayout.h"
#include "src/ui/Nv1ModalPresentationUtility.h"
#include "src/ui/Nv1RateViewController.h"
#include "src/ui/Nv1ReadyMessagePopupController.h"
#include "src/ui/Nv1RefundRewardPopupController.h"
#include "src/ui/Nv1SafeAreaProjectionLayer.h"
#include "src/ui/Nv1SocialViewController.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[MainMenuViewController] ";

// A callback into the menu that does nothing once the menu is gone (a screen may outlive it by
// a frame when the scene ends).
template <class... Args>
std::function<void(Args...)> Call(MainMenuViewController* menu, void (MainMenuViewController::*method)(Args...)) {
  // The lambda keeps a Ref instead of the raw pointer; that is what lets the test inside see that
  // the menu has been destroyed.
  Ref<MainMenuViewController> self(menu);
  return [self, method](Args... args) {
    if (self) (self.get()->*method)(std::move(args)...);
  };
}

}  // namespace

SceneObject* MainMenuViewController::DesignLayer() const {
  // Full screens and centred popups are created under this layer. It is null until the design root
  // exists.
  return mainMenuDesignRoot ? mainMenuDesignRoot->sceneObject() : nullptr;
}

SceneObject* MainMenuViewController::SafeAreaLayer() const {
  // The reward card is created under this layer instead of the design layer.
  return safeAreaProjectionLayer ? safeAreaProjectionLayer->sceneObject() : nullptr;
}

// ---- the bar's clicks ----------------------------------------------------------------------

void MainMenuViewController::OnCrossingMenuButtonClicked(Nv1CrossingMenuButton button) {
  // This first switch only sorts the clicks. The bank has its own sound and leaves here, and an
  // unknown value is logged and dropped before any sound is played.
  switch (button) {
    case Nv1CrossingMenuButton::Bank:
      MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
      ShowBankView(Nv1BankCurrencyType::Money);
      return;
    case Nv1CrossingMenuButton::Gang:
    case Nv1CrossingMenuButton::Shop:
    case Nv1CrossingMenuButton::Train:
    case Nv1CrossingMenuButton::Fame:
    case Nv1CrossingMenuButton::Social: break;
    default:
      Log::Warning(std::string(kTag) + "收到未知菜单按钮类型：" + std::to_string(static_cast<int>(button)) + "。",
                   sceneObject());
      return;
  }
  QxChar::PlaySound(MUSIC_MAINMENU_BUTTON);
  switch (button) {
    case Nv1CrossingMenuButton::Gang: ShowGangView(); break;
    case Nv1CrossingMenuButton::Shop: ShowShopView(); break;
    case Nv1CrossingMenuButton::Train: ShowTrainView(); break;
    case Nv1CrossingMenuButton::Fame: ShowFameView(); break;
    // Only Social can reach the default, since the first switch has let through just five values
    // and the other four are named above.
    default: ShowSocialView(); break;
  }
}

// ---- what holds the map --------------------------------------------------------------------

bool MainMenuViewController::HasPresentedViewController() const {
  // Only the five full-screen screens count here, not popups or dialogs. The map's animations are
  // paused by this answer, so a screen added here also stops them.
  return activeFameView.IsOpen() || activeGangView.IsOpen() || activeShopView.IsOpen() || activeTalentView.IsOpen() ||
         activeBankView.IsOpen();
}

bool MainMenuViewController::HasReadyViewBlockingModal() const {
  // These block notices in every case, so they are tested before the exception for the talent
  // screen. With the talent screen alone, or over the gang screen, the answer is false; once the
  // bank opens over it, the answer is true again.
  if (activeFameUnlockPopup.IsOpen() || activeReadyMessagePopup || activeRefundRewardPopup ||
      activeRewardedAdTrophyView || (battleStartDialogView && battleStartDialogView->IsVisible()))
    return true;
  // The talent screen's own notices show over it, with the gang screen beneath or not.
  if (activeTalentView.IsOpen() && !activeBankView.IsOpen()) return false;
  return HasPresentedViewController() || activeSocialView || activeCreditsView;
}

bool MainMenuViewController::HasMainMenuModal() const {
  // The talent and gang screens are named again because HasReadyViewBlockingModal answers false
  // while the talent screen is on top, and a new screen must still be refused then. The rate view
  // and the debug menu hold back screens but not notices.
  return HasReadyViewBlockingModal() || activeRateView || activeTalentView.IsOpen() || activeGangView.IsOpen() ||
         activeDebugMenu;
}

// ---- opening the screens -------------------------------------------------------------------

bool MainMenuViewController::OpenFullScreen(std::string_view templateName, std::string_view controllerName,
                                            Nv1CityScreenBinding& field, const Nv1CityScreenRequest& request) {
  // Returns true only when the screen is set up and recorded in the given field. On every failure
  // the copy, if one was made, is destroyed and the field is left empty, so callers can simply
  // return.
  const std::string name(templateName);
  std::shared_ptr<Template> prefab = Nv1CityScreenRegistry::LoadTemplate(templateName);
  if (!prefab) {
    Log::Error(std::string(kTag) + "无法加载 " + name + " prefab。", sceneObject());
    return false;
  }
  // The template itself is tested for its controller before anything is copied, so a wrong
  // template fails with nothing to destroy.
  if (!Nv1CityScreenRegistry::Bind(templateName, prefab->root()).IsOpen()) {
    Log::Error(std::string(kTag) + name + " prefab 缺少 " + std::string(controllerName) + "。", sceneObject());
    return false;
  }
  SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), DesignLayer(), false);
  if (!copy) return false;
  // Bound a second time, because the callbacks kept in the field must belong to the copy on screen
  // and not to the template.
  Nv1CityScreenBinding binding = Nv1CityScreenRegistry::Bind(templateName, copy);
  if (!binding.IsOpen() || !InitializeFixedModalBackgroundLayout(copy)) {
    Object::Destroy(copy);
    return false;
  }
  // The field is filled before the set-up, so anything the screen triggers while it initialises
  // already finds it open in checks such as HasMainMenuModal.
  field = binding;
  if (!binding.initialize || !binding.initialize(request)) {
    // A screen that cannot set itself up is not left inert in its field, where it would hold
    // the map for the rest of the visit.
    Log::Error(std::string(kTag) + name + " 初始化失败，已销毁。", sceneObject());
    field = {};
    Object::Destroy(copy);
    // Must follow the emptying of the field, since the pause is worked out from which fields are
    // open.
    RefreshMainMenuFlashPlaybackState();
    return false;
  }
  // The slide starts only after a successful set-up, so a screen that is destroyed above never has
  // an animation running on it.
  StartModalPresentation(copy);
  RefreshMainMenuFlashPlaybackState();
  return true;
}

void MainMenuViewController::ShowGangView() {
  if (HasMainMenuModal()) return;
  Nv1CityScreenRequest request;
  // Each callback goes through Call, so the screen can keep them beyond the menu's life. The close
  // callback is what empties the field; until it is raised, the gang screen holds back the other
  // screens.
  request.onClosed = Call(this, &MainMenuViewController::HandleGangViewClosed);
  request.onTrainingRequested = Call(this, &MainMenuViewController::HandleGangTrainingRequested);
  request.onEquipmentTutorialAdvanced = Call(this, &MainMenuViewController::HandleGangEquipmentTutorialAdvanced);
  request.onBankRequested = Call(this, &MainMenuViewController::HandleBankViewRequested);
  if (!OpenFullScreen("Nv1GangView", "Nv1GangViewController", activeGangView, request)) return;
  RefreshFameTutorialHint();
}

void MainMenuViewController::ShowShopView() {
  // The pointer is used up by the click itself, even when an open modal then keeps the shop from
  // opening.
  ConsumeShopNoticePointer();
  if (HasMainMenuModal()) return;
  Nv1CityScreenRequest request;
  request.onClosed = Call(this, &MainMenuViewController::HandleShopViewClosed);
  request.onBankRequested = Call(this, &MainMenuViewController::HandleBankViewRequested);
  if (!OpenFullScreen("Nv1ShopView", "Nv1ShopViewController", activeShopView, request)) return;
  RefreshFameTutorialHint();
}

void MainMenuViewController::ShowTrainView() {
  ConsumeTrainingNoticePointer();
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || gameData->heroArray.empty()) return;
  std::shared_ptr<QxHero> hero = gameData->GetHeroById(gameData->lastTpHeroId);
  // The hero of lastTpHeroId is preferred, but one that is not found or has not joined gives way
  // to the first joined hero. If nobody has joined, no screen opens.
  if (!hero || !hero->isJoin) hero = gameData->GetFirstJoinHero();
  if (hero) ShowTalentView(std::move(hero));
}

void MainMenuViewController::ShowTalentView(std::shared_ptr<QxHero> hero) {
  // It may open over the gang screen; the bank's state is not consulted.
  if (!hero || activeTalentView.IsOpen() || activeShopView.IsOpen() || activeFameView.IsOpen() ||
      activeFameUnlockPopup.IsOpen() || activeReadyMessagePopup || activeRefundRewardPopup || activeSocialView ||
      activeCreditsView || activeRateView)
    return;
  Nv1CityScreenRequest request;
  // The hero can be moved away here because the guard above has already tested it and nothing
  // below reads it.
  request.hero = std::move(hero);
  request.onClosed = Call(this, &MainMenuViewController::HandleTalentViewClosed);
  request.onBankRequested = Call(this, &MainMenuViewController::HandleBankViewRequested);
  OpenFullScreen("Nv1TalentView", "Nv1TalentViewController", activeTalentView, request);
}

void MainMenuViewController::ShowFameView() {
  if (HasMainMenuModal()) return;
  Nv1CityScreenRequest request;
  request.onClosed = Call(this, &MainMenuViewController::HandleFameViewClosed);
  if (!OpenFullScreen("Nv1FameView", "Nv1FameViewController", activeFameView, request)) return;
  // Marked as read only once the screen is really open, and before the indicator is refreshed, so
  // a failed opening keeps the notice and a successful one is reflected at once.
  if (std::shared_ptr<GameData> gameData = MainController::GameData()) gameData->MarkAchievementNoticeRead();
  RefreshFameNewIndicator();
  RefreshFameTutorialHint();
}

void MainMenuViewController::ShowBankView(Nv1BankCurrencyType initialTab) {
  if (activeBankView.IsOpen()) return;
  // The shop, gang and talent screens make HasMainMenuModal true themselves, so they are excepted
  // by name. With the shop open the bank goes on to open over it; with only the social popup open
  // it is refused.
  if (HasMainMenuModal() && !activeShopView.IsOpen() && !activeGangView.IsOpen() && !activeTalentView.IsOpen())
    return;
  // Tested before any template is loaded, because the bank screen is handed this service in its
  // request.
  if (!iapService) {
    Log::Error(std::string(kTag) + "INv1IapService 尚未初始化。", sceneObject());
    return;
  }
  Nv1CityScreenRequest request;
  request.initialTab = initialTab;
  request.iapService = iapService;
  request.onClosed = Call(this, &MainMenuViewController::HandleBankViewClosed);
  if (!OpenFullScreen("Nv1BankView", "Nv1BankViewController", activeBankView, request)) return;
  RefreshFameTutorialHint();
}

template <class C>
C* MainMenuViewController::CreateCenteredPopup(std::string_view templateName, std::string_view controllerName) {
  // The popup comes back placed but not initialised, and it is in no field yet: the caller has to
  // record it, initialise it and destroy it if that fails. Null means that nothing is left behind.
  // Centred popups get no slide-in and do not pause the map.
  const std::string name(templateName);
  std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(templateName);
  if (!prefab) {
    Log::Error(std::string(kTag) + "无法加载 " + name + " prefab。", sceneObject());
    return nullptr;
  }
  // As with the full screens, the template is tested before the copy is made. This also means that
  // the component returned at the end is expected to be found on the copy.
  if (!prefab->GetComponent<C>()) {
    Log::Error(std::string(kTag) + name + " prefab 缺少 " + std::string(controllerName) + "。", sceneObject());
    return nullptr;
  }
  SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), DesignLayer(), false);
  if (!copy) return nullptr;
  if (!InitializeCenteredPopupLayout(copy)) {
    Object::Destroy(copy);
    return nullptr;
  }
  return copy->GetComponent<C>();
}

void MainMenuViewController::ShowSocialView() {
  if (HasMainMenuModal()) return;
  auto* popup = CreateCenteredPopup<Nv1SocialViewController>("Nv1SocialView", "Nv1SocialViewController");
  if (!popup) return;
  // Recorded before Initialize and dropped again if that fails; a reference left behind would keep
  // counting as an open modal and refuse other screens.
  activeSocialView = Ref<Nv1SocialViewController>(popup);
  if (!popup->Initialize(Call(this, &MainMenuViewController::HandleSocialViewClosed),
                         Call(this, &MainMenuViewController::HandleSocialDiscordRequested),
                         Call(this, &MainMenuViewController::HandleSocialLeaderboardRequested),
                         Call(this, &MainMenuViewController::HandleSocialAchievementRequested),
                         Call(this, &MainMenuViewController::HandleSocialCreditsRequested))) {
    activeSocialView.reset();
    Object::Destroy(popup->sceneObject());
    return;
  }
  RefreshFameTutorialHint();
}

void MainMenuViewController::ShowCreditsView() {
  // The social popup counts as a modal here, so credits asked for from it open only if it has
  // already reported its close and activeSocialView is empty.
  if (HasMainMenuModal()) return;
  auto* popup = CreateCenteredPopup<Nv1CreditsViewController>("Nv1CreditsView", "Nv1CreditsViewController");
  if (!popup) return;
  activeCreditsView = Ref<Nv1CreditsViewController>(popup);
  if (!popup->Initialize(Call(this, &MainMenuViewController::HandleCreditsViewClosed),
                         Call(this, &MainMenuViewController::HandleCreditsMailUsRequested))) {
    activeCreditsView.reset();
    Object::Destroy(popup->sceneObject());
    return;
  }
  RefreshFameTutorialHint();
}

// ---- the screens' requests -----------------------------------------------------------------

void MainMenuViewController::HandleGangTrainingRequested(std::shared_ptr<QxHero> hero) {
  // The gang screen stays open beneath: ShowTalentView does not test for it, and
  // HandleTalentViewClosed refreshes it afterwards.
  ShowTalentView(std::move(hero));
}

void MainMenuViewController::HandleGangEquipmentTutorialAdvanced() { ClosePointerView(mainTutorialPointerView); }

void MainMenuViewController::HandleBankViewRequested(Nv1BankCurrencyType initialTab) { ShowBankView(initialTab); }

void MainMenuViewController::HandleSocialDiscordRequested() {
  // A missing setting and an empty one are treated alike: a warning is logged and nothing is
  // opened.
  const std::string url = PackageSettings::GetString(DiscordInviteUrlSetting).value_or("");
  if (url.empty()) {
    Log::Warning(std::string(kTag) + "未配置社区邀请链接 " + std::string(DiscordInviteUrlSetting) + "。", sceneObject());
    return;
  }
  UrlOpener::Open(url);
}

// The social popup never raises these two, and no game service dashboard is on this machine.
void MainMenuViewController::HandleSocialLeaderboardRequested() {}
void MainMenuViewController::HandleSocialAchievementRequested() {}

void MainMenuViewController::HandleSocialCreditsRequested() { ShowCreditsView(); }

void MainMenuViewController::HandleCreditsMailUsRequested() {
  // Without a configured address the composer is still asked for, with an empty recipient, giving
  // a URL that begins "mailto:?subject=".
  OpenMailComposer(PackageSettings::GetString(ContactMailSetting).value_or(""), MailUsSubject);
}

std::string MainMenuViewController::BuildMailComposerUrl(std::string_view recipient, std::string_view subject) {
  // Both parts are escaped separately, so a character such as & or # in the subject stays part of
  // the subject instead of ending it.
  return "mailto:" + UrlOpener::EscapeDataString(recipient) + "?subject=" + UrlOpener::EscapeDataString(subject);
}

void MainMenuViewController::OpenMailComposer(std::string_view recipient, std::string_view subject) {
  UrlOpener::Open(BuildMailComposerUrl(recipient, subject));
}

// ---- closing -------------------------------------------------------------------------------

void MainMenuViewController::ForgetFullScreen(Nv1CityScreenBinding& field) {
  // The slide is cancelled first, so that it does not go on moving a screen that is closing. The
  // pause is refreshed last because it reads the fields: when the bank closes over the shop, the
  // shop is still open and the map stays paused. The screen's object is not destroyed here.
  CancelModalPresentation();
  field = {};
  RefreshMainMenuFlashPlaybackState();
}

void MainMenuViewController::HandleFameViewClosed() {
  ForgetFullScreen(activeFameView);
  RefreshFameTutorialHint();
}

void MainMenuViewController::HandleGangViewClosed() {
  ForgetFullScreen(activeGangView);
  RefreshFameNewIndicator();
  RefreshFameTutorialHint();
}

void MainMenuViewController::HandleShopViewClosed() {
  ForgetFullScreen(activeShopView);
  RefreshFameNewIndicator();
  RefreshFameTutorialHint();
}

void MainMenuViewController::HandleBankViewClosed() {
  // The bank's field is emptied before the screens beneath are refreshed, so they already see it
  // closed. With the talent screen over the gang screen, both are refreshed; a screen that set no
  // refreshAfterBank is skipped.
  ForgetFullScreen(activeBankView);
  // A purchase in the bank changed the money or CP the screen beneath shows.
  for (Nv1CityScreenBinding* beneath : {&activeShopView, &activeGangView, &activeTalentView})
    if (beneath->IsOpen() && beneath->refreshAfterBank) beneath->refreshAfterBank();
  RefreshFameTutorialHint();
}

void MainMenuViewController::HandleTalentViewClosed() {
  ForgetFullScreen(activeTalentView);
  // The gang screen may be showing the hero who was just trained, so it is told when it lies
  // beneath and offers a refresh.
  if (activeGangView.IsOpen() && activeGangView.refreshAfterTalent) activeGangView.refreshAfterTalent();
  RefreshFameNewIndicator();
  RefreshCrossingMenuButtons();
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // True only while the gang screen is open and its tutorial is not yet recorded as learned;
  // missing game data counts as not learned. In that case the primary pointer is left alone. With
  // the gang screen closed this is false, and the pointer is refreshed whatever the record says.
  const bool gangTutorialPending =
      activeGangView.IsOpen() && !(gameData && gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG));
  if (!gangTutorialPending) RefreshPrimaryTutorialPointer();
  RefreshFameTutorialHint();
}

void MainMenuViewController::HandleSocialViewClosed() {
  // Emptying the reference is enough for a popup: it had no slide to cancel and never paused the
  // map.
  activeSocialView.reset();
  RefreshFameTutorialHint();
}

void MainMenuViewController::HandleCreditsViewClosed() {
  activeCreditsView.reset();
  RefreshFameTutorialHint();
}

// ---- layouts, the slide-in and the map's pause ---------------------------------------------

bool MainMenuViewController::InitializeFixedModalBackgroundLayout(SceneObject* modal) {
  // A null modal is accepted and ends in the same error as a missing layout component, so callers
  // need no test of their own. The layout is measured against the safe-area layer, which must
  // therefore exist before any screen opens.
  auto* layout = modal ? modal->GetComponent<Nv1MainMenuModalBackgroundLayout>() : nullptr;
  RectTransform* viewport = safeAreaProjectionLayer ? safeAreaProjectionLayer->rectTransform() : nullptr;
  if (!layout || !viewport) {
    Log::Error(std::string(kTag) + "固定 modal 缺少 Nv1MainMenuModalBackgroundLayout 或安全可视区域。", modal);
    return false;
  }
  return layout->Initialize(viewport);
}

bool MainMenuViewController::InitializeCenteredPopupLayout(SceneObject* modal) {
  if (!InitializeFixedModalBackgroundLayout(modal)) return false;
  // A popup's input layer has to match the viewport before it is shown, so the layout is refreshed
  // at once and a failure refuses the popup. The component can be used without a test because the
  // call above has just found it.
  if (!modal->GetComponent<Nv1MainMenuModalBackgroundLayout>()->RefreshLayout()) {
    Log::Error(std::string(kTag) + "居中弹窗透明输入层未能匹配当前安全视口。", modal);
    return false;
  }
  return true;
}

void MainMenuViewController::StartModalPresentation(SceneObject* modal) {
  // A missing object or rectangle costs only the slide: the error is logged and the screen stays
  // open where it was placed.
  if (!modal) {
    Log::Error(std::string(kTag) + "modal 实例为空，无法播放入场动画。", sceneObject());
    return;
  }
  RectTransform* rect = modal->rectTransform();
  if (!rect) {
    Log::Error(std::string(kTag) + modal->name() + " 根节点没有 RectTransform，无法播放入场动画。", modal);
    return;
  }
  // Only one slide is tracked at a time, so the previous one is cancelled before its source is
  // replaced.
  CancelModalPresentation();
  auto source = std::make_shared<CancellationTokenSource>();
  // The field is set before the routine starts, so the routine finds its own source there when it
  // ends, however soon that is, and can clear it.
  modalPresentationCancellation = source;
  StartRoutine(PlayOwnedModalPresentationAsync(rect, std::move(source)));
}

Task<void> MainMenuViewController::PlayOwnedModalPresentationAsync(RectTransform* modal,
                                                                    std::shared_ptr<CancellationTokenSource> source) {
  try {
    co_await Nv1ModalPresentationUtility::PlayPresentationAsync(modal, source->Token());
  } catch (const OperationCanceledError&) {
    // Another screen's slide or the screen's close: silent.
  } catch (const std::exception& e) {
    Log::Error(std::string(kTag) + "全屏 modal 入场动画失败：" + e.what(), sceneObject());
  }
  // The field is cleared only if it still holds this slide's source. If screen B opened while A
  // was sliding, the field already holds B's source; A's routine then leaves it in place, and B
  // can still be cancelled.
  if (modalPresentationCancellation == source) modalPresentationCancellation = nullptr;
  // Each routine disposes its own source, after the last use of its token, whether the slide
  // finished, failed or was cancelled.
  source->Dispose();
}

void MainMenuViewController::RefreshMainMenuFlashPlaybackState() {
  // The pause is computed from the open screens and not toggled, so repeated calls are harmless
  // and closing the upper of two screens does not restart the map.
  const bool paused = HasPresentedViewController();
  for (QxActorFlashGo* go : {logoGo.get(), mapOpenGo.get(), startButtonGo.get()})
    if (go && !go->IsDisposed()) go->SetPlaybackPausedBySourceRule(paused);
  // The stage markers follow the same state as the logo, map and start button; entries without an
  // animation, or with one already disposed, are passed over.
  for (const std::unique_ptr<QxStageInfo>& info : stageInfoArray)
    if (info && info->flashGo && !info->flashGo->IsDisposed()) info->flashGo->SetPlaybackPausedBySourceRule(paused);
}

}  // namespace nv1::game
