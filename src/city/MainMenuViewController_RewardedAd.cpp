// The street map's rewarded-advert offer: the button shown on the live map once stage 103 is
// passed and an advert is ready, the request sequence that asks for one every 3 s until it is,
// the show, and the reward (10 CP with a notice, or an item in the warehouse shown on the
// trophy card). At most two adverts per visit, the first of the drawn kind, then the other.
//
// The button lives on the projection root, above the design root where the city's screens
// open: while any screen, popup or notice is open it is hidden, and it comes back when they
// close.
#include "src/city/MainMenuViewController.h"

#include "engine/assets/Template.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Waits.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1MainMenuRewardedAdView.h"
#include "src/data/GameData.h"
#include "src/data/Nv1ReadyViewRequest.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemInfo.h"
#include "src/data/QxStage.h"
#include "src/online/Nv1QxAdManagerRewardedAdService.h"
#include "src/online/Nv1RewardedAdRewardUtility.h"
#include "src/startup/MainController.h"
#include "src/ui/Nv1BattleTrophyViewController.h"

namespace nv1::game {
namespace {
constexpr const char* kTag = "[MainMenuViewController] ";
}  // namespace

// With the feature switched off, both the service and the cancellation source stay null, and the
// later methods take that as having nothing to do. The one source covers the request sequence and
// the show alike, so a single cancel ends both.
void MainMenuViewController::CreateRewardedAdService() {
  if (!isRewardedAdEnabled) return;
  rewardedAdService = std::make_shared<Nv1QxAdManagerRewardedAdService>();
  rewardedAdCancellation = std::make_shared<CancellationTokenSource>();
}

bool MainMenuViewController::SubscribeRewardedAdService() {
  // Switched off counts as success, since there is nothing to listen to. False comes back only
  // when the feature is on and CreateRewardedAdService has not run first.
  if (!isRewardedAdEnabled) return true;
  if (!rewardedAdService) {
    Log::Error(std::string(kTag) + "INv1RewardedAdService 尚未初始化。", sceneObject());
    return false;
  }
  // The listener holds a Ref and tests it on each call, so a change reported after the menu is
  // destroyed does nothing.
  Ref<MainMenuViewController> self(this);
  rewardedAdListenerId = rewardedAdService->AddAvailabilityChanged([self](bool ready) {
    if (self) self->HandleRewardedAdAvailabilityChanged(ready);
  });
  return true;
}

// The listener goes first, so that disposing the service cannot call back into a menu that is
// closing. Each part is guarded by its own null test, so this can also run with the feature off or
// a second time.
void MainMenuViewController::DisposeRewardedAdService() {
  if (rewardedAdService) {
    rewardedAdService->RemoveAvailabilityChanged(rewardedAdListenerId);
    if (auto* own = dynamic_cast<Nv1QxAdManagerRewardedAdService*>(rewardedAdService.get())) own->Dispose();
  }
  if (rewardedAdCancellation) {
    // Cancelling comes before disposing: it is what makes a waiting request or show throw
    // OperationCanceledError and end.
    rewardedAdCancellation->Cancel();
    rewardedAdCancellation->Dispose();
    rewardedAdCancellation = nullptr;
  }
  rewardedAdService.reset();
  rewardedAdView.reset();
}

bool MainMenuViewController::IsRewardedAdUnlocked() const {
  const auto data = QxDataManager::ShareDataManager();
  const auto stage = data ? data->GetStageById(RewardedAdUnlockStageId) : nullptr;
  // With no data manager, or no such stage in the data, the offer counts as locked.
  return stage && stage->IsStagePass();
}

bool MainMenuViewController::IsRewardedAdCovered() const {
  // This is wider than HasMainMenuModal: it adds the language selection and a start button already
  // pressed, which hide the button although they are not counted as modals there.
  return HasMainMenuModal() || HasPresentedViewController() || activeSocialView || activeCreditsView ||
         activeRateView || activeRewardedAdTrophyView || activeLanguageSelectionView ||
         (battleStartDialogView && battleStartDialogView->IsVisible()) || isStartButtonPress;
}

void MainMenuViewController::HandleRewardedAdAvailabilityChanged(bool ready) {
  if (!rewardedAdView) return;
  // The button's state is worked out afresh from every condition on each call, so a caller only
  // has to report readiness. An advert that becomes ready under an open screen stays hidden until
  // RefreshRewardedAdCover calls here again.
  if (isRewardedAdEnabled && isRewardedAdDisplayAllowed && IsRewardedAdUnlocked() &&
      completedRewardedAdCount < MaxRewardedAdCount && !isShowingRewardedAd && !IsRewardedAdCovered()) {
    if (ready)
      rewardedAdView->Show(currentRewardedAdType);
    else
      rewardedAdView->HideAll();
    return;
  }
  rewardedAdView->HideAll();
}

void MainMenuViewController::RefreshRewardedAdCover() {
  const bool covered = IsRewardedAdCovered();
  // Only a change of state goes further, so repeated calls while a screen stays open cost just the
  // test. On a change the service is asked for its present readiness, because it may have altered
  // while the button was covered.
  if (covered == wasRewardedAdCovered) return;
  wasRewardedAdCovered = covered;
  HandleRewardedAdAvailabilityChanged(rewardedAdService && rewardedAdService->IsReady());
}

Task<void> MainMenuViewController::RequestRewardedAdAsync() {
  if (!isRewardedAdEnabled || !rewardedAdService || !rewardedAdView || !rewardedAdCancellation ||
      completedRewardedAdCount >= MaxRewardedAdCount) {
    if (rewardedAdView) rewardedAdView->HideAll();
    co_return;
  }
  // One sequence runs at a time. A second caller leaves at once and relies on the loop already
  // running, which would otherwise be doubled and send two requests per interval.
  if (isRequestingRewardedAd) co_return;
  isRequestingRewardedAd = true;
  const CancellationToken token = rewardedAdCancellation->Token();
  // The service outlives a destroyed menu for as long as this sequence holds it.
  std::shared_ptr<INv1RewardedAdService> service = rewardedAdService;
  Ref<MainMenuViewController> self(this);
  try {
    while (self && completedRewardedAdCount < MaxRewardedAdCount) {
      try {
        co_await service->RequestAsync(token);
      } catch (const OperationCanceledError&) {
        // Cancellation is passed on ahead of the general handler, so that it ends the loop instead
        // of being logged and retried as a failed request.
        throw;
      } catch (const std::exception& e) {
        // A failure that arrives after cancelling is treated as cancelling, before the view or the
        // scene object is touched.
        if (token.IsCancellationRequested()) throw OperationCanceledError();
        if (rewardedAdView) rewardedAdView->HideAll();
        Log::Warning(std::string(kTag) + "激励广告请求失败，3 秒后重试：" + e.what(), sceneObject());
      }
      // A request may also return normally after the menu was closed, so the token is tested
      // before the next line uses the menu's members.
      token.ThrowIfCancellationRequested();
      HandleRewardedAdAvailabilityChanged(service->IsReady());
      if (service->IsReady()) break;
      co_await WaitForUnscaledSeconds(RewardedAdRetryDelay, token);
      // An advert may become ready during the wait. For example, a request fails, the network
      // delivers 2 s later, and the loop ends after the 3 s wait without a second request; the
      // availability listener has the button to show.
      if (service->IsReady()) break;
    }
  } catch (const OperationCanceledError&) {
    // The screen is gone: quietly.
  }
  // Reached after success and after cancelling alike. If the flag stayed set, no later call could
  // start a new sequence.
  if (self) isRequestingRewardedAd = false;
}

void MainMenuViewController::HandleRewardedAdButtonClicked(Nv1RewardedAdRewardType kind) {
  // A click is checked again rather than relied on: the kind must still be the one on offer, and
  // no show may be running.
  if (!isRewardedAdEnabled || kind != currentRewardedAdType || isShowingRewardedAd || !IsRewardedAdUnlocked()) return;
  if (!rewardedAdService || !rewardedAdService->IsReady()) return;
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // A full warehouse is reported before the advert plays, so the player does not watch one for an
  // item that has no room. CP needs no room and skips this test.
  if (kind == Nv1RewardedAdRewardType::Equipment && gameData && gameData->IsWarehouseFull()) {
    ShowRewardedAdWarehouseFullNotice();
    return;
  }
  StartRoutine(ShowRewardedAdAsync(kind));
}

void MainMenuViewController::ShowRewardedAdWarehouseFullNotice() {
  Nv1DialogView* dialog = EnsureRewardedAdDialogView();
  // A notice already on screen is left as it is, so repeated clicks do not restart it.
  if (!dialog || dialog->IsVisible()) return;
  dialog->ShowNotice(QxGameLocaleString::GetLocaleString("CV_STORAGE_FULL_VIEW_TITLE"),
                     QxGameLocaleString::GetLocaleString("CV_STORAGE_FULL_VIEW_DETAILS"));
}

Task<void> MainMenuViewController::ShowRewardedAdAsync(Nv1RewardedAdRewardType kind) {
  if (!rewardedAdService || !rewardedAdView || !rewardedAdCancellation) co_return;
  // Set before the first wait: from here further clicks are refused, and
  // HandleRewardedAdAvailabilityChanged keeps the button hidden even if the service reports ready.
  isShowingRewardedAd = true;
  rewardedAdView->HideAll();
  const CancellationToken token = rewardedAdCancellation->Token();
  std::shared_ptr<INv1RewardedAdService> service = rewardedAdService;
  Ref<MainMenuViewController> self(this);
  bool requestAgain = false;
  try {
    const Nv1RewardedAdShowResult result = co_await service->ShowAsync(kind, token);
    // The menu may have been destroyed while the advert played, so no member is used before this
    // test.
    if (!self) co_return;
    if (result.Status() != Nv1RewardedAdShowStatus::Completed) {
      Log::Warning(std::string(kTag) + "激励广告未完成：" + result.Message(), sceneObject());
      if (rewardedAdView) rewardedAdView->HideAll();
    } else {
      HandleRewardedAdCompleted(kind);
      // A completed advert uses up one of the visit's adverts whatever the reward step was able to
      // give. With a limit of two and CP first, the count goes 0 to 1 and the kind turns to
      // equipment, so another request follows; the second makes it 2, and no more are asked for.
      ++completedRewardedAdCount;
      currentRewardedAdType = kind == Nv1RewardedAdRewardType::Energy ? Nv1RewardedAdRewardType::Equipment
                                                                      : Nv1RewardedAdRewardType::Energy;
    }
    // A completed advert asks for the next one; an advert that did not complete asks again too,
    // since its network may have nothing loading (its loads are throttled) and the offer would
    // otherwise never come back in this visit.
    requestAgain = completedRewardedAdCount < MaxRewardedAdCount;
  } catch (const OperationCanceledError&) {
  } catch (const std::exception& e) {
    if (self && rewardedAdView) rewardedAdView->HideAll();
    if (self) Log::Error(std::string(kTag) + "激励广告播放失败：" + e.what(), sceneObject());
  }
  if (!self) co_return;
  // This must be cleared before asking again, because while it is set the availability handler
  // would hide the button for the next advert.
  isShowingRewardedAd = false;
  if (requestAgain) co_await RequestRewardedAdAsync();
}

void MainMenuViewController::HandleRewardedAdCompleted(Nv1RewardedAdRewardType kind) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData) {
    Log::Warning(std::string(kTag) + "激励广告奖励跳过：GameData 未就绪。", sceneObject());
    return;
  }
  if (kind == Nv1RewardedAdRewardType::Energy) {
    gameData->GrantCP(Nv1RewardedAdRewardUtility::RewardCpAmount);
    // The CP is granted and saved before the notice is queued, so the reward does not depend on
    // the notice being shown.
    MainController::SaveGameData();
    gameData->EnqueueReadyMessage(std::make_shared<Nv1ReadyMessage>(
        "", QxGameLocaleString::FormatLocaleInteger("STR_TAPJOY_GET_PWR", Nv1RewardedAdRewardUtility::RewardCpAmount)));
    TryShowNextReadyViewPopup();
    return;
  }
  // The same test was made at the click, but the warehouse is read again here because the reward
  // comes only after the whole advert.
  if (gameData->IsWarehouseFull()) {
    Log::Warning("----MainMenuViewController.HandleRewardedAdCompleted---- 2026-07-29 Kf 仓库已满，装备奖励跳过",
                 sceneObject());
    ShowRewardedAdWarehouseFullNotice();
    return;
  }
  // The draw may give no item; that is logged and ends without a notice or a save.
  std::shared_ptr<QxItem> item = Nv1RewardedAdRewardUtility::GetRewardItemForAd(gameData.get());
  if (!item) {
    Log::Warning(std::string(kTag) + "激励广告装备奖励为空（进度或掉率未命中）。", sceneObject());
    return;
  }
  auto owned = std::make_shared<QxItemInfo>(item, item->identifyPrice == 0);
  // A negative result means that the item was not stored. Only a stored item is saved and shown on
  // the card, so the card never announces something the player does not have.
  if (gameData->AutoInsertToItemList(owned) >= 0) {
    MainController::SaveGameData();
    ShowRewardedAdEquipmentTrophy(owned);
    return;
  }
  Log::Warning(std::string(kTag) + "激励广告装备入仓失败。", sceneObject());
  ShowRewardedAdWarehouseFullNotice();
}

void MainMenuViewController::ShowRewardedAdEquipmentTrophy(std::shared_ptr<QxItemInfo> itemInfo) {
  // One card at a time. The item is already stored and saved when this is called, so leaving early
  // here or below loses only the display, not the reward.
  if (!itemInfo || activeRewardedAdTrophyView) return;
  std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(Nv1BattleTrophyViewController::PrefabName);
  if (!prefab) {
    Log::Error(std::string(kTag) + "无法加载 Nv1BattleTrophyView prefab。", sceneObject());
    return;
  }
  SceneObject* created = QxUtility::QxInstantiateUiPrefab(prefab.get(), SafeAreaLayer(), false);
  if (!created) return;
  auto* trophy = created->GetComponent<Nv1BattleTrophyViewController>();
  if (!trophy) {
    Log::Error(std::string(kTag) + "Nv1BattleTrophyView prefab 缺少 Nv1BattleTrophyViewController。", sceneObject());
    Object::Destroy(created);
    return;
  }
  // Recorded before the set-up, so the card already counts as a cover for the advert button and as
  // a blocker for ready notices.
  activeRewardedAdTrophyView = Ref<Nv1BattleTrophyViewController>(trophy);
  // A card whose set-up fails is not shown at all: it is destroyed and forgotten, so it cannot
  // hold the map and the notices back.
  if (!trophy->Initialize(std::move(itemInfo), [this] { HandleRewardedAdTrophyClosed(); },
                          "STR_REWARDED_AD_GET_ITEM_TITLE")) {
    activeRewardedAdTrophyView.reset();
    Object::Destroy(created);
    return;
  }
  trophy->Show();
}

// Emptying the reference is enough to bring the button back: the next RefreshRewardedAdCover finds
// the map uncovered and updates it.
void MainMenuViewController::HandleRewardedAdTrophyClosed() { activeRewardedAdTrophyView.reset(); }

}  // namespace nv1::game
