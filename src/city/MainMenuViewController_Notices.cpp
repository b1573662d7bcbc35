// The notices the player state queues for the map (messages, new fame titles, the refund
// compensation): one at a time, over whatever screen allows them, only on the live map. A notice
// leaves the queue only once its popup is up; one that cannot be shown is tried a few frames,
// logged once and then set aside for the rest of the visit (still queued), so those behind it
// show.
#include <algorithm>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "src/app/QxUtility.h"
#include "src/startup/MainController.h"
#include "src/city/MainMenuViewController.h"
#include "src/city/Nv1CityScreenRegistry.h"
#include "src/data/GameData.h"
#include "src/data/Nv1ReadyViewRequest.h"
#include "src/ui/Nv1ReadyMessagePopupController.h"
#include "src/ui/Nv1RefundRewardPopupController.h"

namespace nv1::game {
namespace {

// Turns queued requests into popups. TryShowNextReadyViewPopup takes the first request not set
// aside, hands it to the helper for its kind, and removes it from the queue or counts the failure.
// The helpers report their new object through a reference as soon as it exists, so cleanup after a
// failure sits in that one method. Each popup is remembered in its own active member, which its
// close callback empties. InitializeRefundCompensation is a source of such requests.
constexpr const char* kTag = "[MainMenuViewController] ";

}  // namespace

// Keeps the queue's order. A request that failed but still has attempts left is returned again,
// ahead of those behind it; only at the limit is it passed over. Returns null when the queue is
// empty or everything in it is set aside.
std::shared_ptr<Nv1ReadyViewRequest> MainMenuViewController::NextReadyViewRequest() const {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData) return nullptr;
  for (const std::shared_ptr<Nv1ReadyViewRequest>& request : gameData->PendingReadyViews()) {
    bool setAside = false;
    for (const auto& [failed, attempts] : failedReadyViews)
      if (failed == request) setAside = attempts >= MaxReadyViewAttempts;
    if (request && !setAside) return request;
  }
  return nullptr;
}

// Requests are told apart by pointer, not by content, so two notices with the same text are
// counted separately.
void MainMenuViewController::CountFailedReadyView(const std::shared_ptr<Nv1ReadyViewRequest>& request) {
  for (auto& [failed, attempts] : failedReadyViews) {
    if (failed != request) continue;
    // Equality makes the warning appear once. With a limit of 3, the first failure adds the entry
    // with 1, the second makes it 2, and the third reaches 3 and logs; NextReadyViewRequest then
    // stops offering the request.
    if (++attempts == MaxReadyViewAttempts)
      Log::Warning(std::string(kTag) + "readyToShowView（类型 " + std::to_string(static_cast<int>(request->kind)) +
                       "）多次无法显示，本次暂不再显示，仍保留在队列中。",
                   sceneObject());
    return;
  }
  failedReadyViews.emplace_back(request, 1);
}

bool MainMenuViewController::TryShowNextReadyViewPopup() {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // Waiting behind another modal is not a failure: it returns before any attempt is counted, so a
  // long wait does not use up the tries.
  if (!gameData || HasReadyViewBlockingModal()) return false;
  std::shared_ptr<Nv1ReadyViewRequest> request = NextReadyViewRequest();
  if (!request) return false;
  // A request's errors are logged on its first attempt only, not every frame.
  const bool firstAttempt = std::none_of(failedReadyViews.begin(), failedReadyViews.end(),
                                         [&](const auto& entry) { return entry.first == request; });
  // Must be set before the helpers run, as ReportReadyViewError reads it.
  readyViewErrorsLogged = firstAttempt;
  SceneObject* created = nullptr;
  bool shown = false;
  switch (request->kind) {
    case Nv1ReadyViewKind::Message: shown = TryShowReadyMessagePopup(*request, created); break;
    case Nv1ReadyViewKind::Achievement: shown = TryShowAchievementPopup(*request, created); break;
    case Nv1ReadyViewKind::RefundReward: shown = TryShowRefundRewardPopup(*request, created); break;
    // An unknown kind counts as a failure like any other, so it is set aside in the end and does
    // not block the queue.
    default:
      ReportReadyViewError("未支持的 readyToShowView 类型：" + std::to_string(static_cast<int>(request->kind)) + "。");
      break;
  }
  if (!shown) {
    // A helper can fail after creating its object, for example when Initialize refuses. The
    // half-built popup is destroyed here, so the helpers must not do it themselves.
    if (created) Object::Destroy(created);
    CountFailedReadyView(request);
    return false;
  }
  // Removed by identity, not by position, so the right entry goes even if the queue changed while
  // the popup was being set up.
  gameData->TryRemoveReadyView(request);
  return true;
}

// Shared by the popups whose controller type is known here. The controller is looked for on the
// prefab first, so a prefab without it is reported and nothing is instantiated. After
// instantiation, created is set even if the result is null.
template <class C>
C* MainMenuViewController::CreateNoticePopup(std::string_view templateName, std::string_view controllerName,
                                             SceneObject*& created) {
  const std::string name(templateName);
  std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(templateName);
  if (!prefab) {
    ReportReadyViewError("无法加载 " + name + " prefab。");
    return nullptr;
  }
  if (!prefab->GetComponent<C>()) {
    ReportReadyViewError(name + " prefab 缺少 " + std::string(controllerName) + "。");
    return nullptr;
  }
  // The last child of the safe-area layer covers any open screen.
  created = QxUtility::QxInstantiateUiPrefab(prefab.get(), SafeAreaLayer(), false);
  if (!created) return nullptr;
  created->SetAsLastSibling();
  return created->GetComponent<C>();
}

bool MainMenuViewController::TryShowReadyMessagePopup(const Nv1ReadyViewRequest& request, SceneObject*& created) {
  if (!request.message) {
    ReportReadyViewError("通用 readyToShowView 缺少 Nv1ReadyMessage 数据。");
    return false;
  }
  auto* popup = CreateNoticePopup<Nv1ReadyMessagePopupController>("Nv1ReadyMessagePopup",
                                                                  "Nv1ReadyMessagePopupController", created);
  if (!popup) return false;
  // Set before Initialize, so that a popup closing during it finds the member already filled and
  // can empty it. A failed Initialize takes it back below.
  activeReadyMessagePopup = Ref<Nv1ReadyMessagePopupController>(popup);
  if (popup->Initialize(request.message, [self = Ref<MainMenuViewController>(this)] {
        if (self) self->HandleReadyMessagePopupClosed();
      }))
    return true;
  activeReadyMessagePopup.reset();
  ReportReadyViewError("Nv1ReadyMessagePopup 初始化失败，已销毁。");
  return false;
}

// Goes through the screen registry by name instead of CreateNoticePopup. Bind runs twice: on the
// prefab's root, to reject one without a controller before anything is created, and then on the
// instance that will be used.
bool MainMenuViewController::TryShowAchievementPopup(const Nv1ReadyViewRequest& request, SceneObject*& created) {
  if (!request.achievement) {
    ReportReadyViewError("新威名 readyToShowView 缺少 QxAchievement 数据。");
    return false;
  }
  constexpr std::string_view name = "Nv1FameUnlockPopup";
  std::shared_ptr<Template> prefab = Nv1CityScreenRegistry::LoadTemplate(name);
  if (!prefab) return false;
  if (!Nv1CityScreenRegistry::Bind(name, prefab->root()).IsOpen()) {
    ReportReadyViewError("Nv1FameUnlockPopup prefab 缺少控制器。");
    return false;
  }
  created = QxUtility::QxInstantiateUiPrefab(prefab.get(), SafeAreaLayer(), false);
  if (!created) return false;
  created->SetAsLastSibling();
  Nv1CityScreenBinding binding = Nv1CityScreenRegistry::Bind(name, created);
  if (!binding.IsOpen() || !binding.initialize) return false;
  activeFameUnlockPopup = binding;
  Nv1CityScreenRequest given;
  given.achievement = request.achievement;
  // The callback holds a Ref and tests it, because the popup may close after the map component has
  // gone.
  given.onClosed = [self = Ref<MainMenuViewController>(this)] {
    if (self) self->HandleFameUnlockPopupClosed();
  };
  if (binding.initialize(given)) return true;
  activeFameUnlockPopup = {};
  ReportReadyViewError("Nv1FameUnlockPopup 初始化失败，已销毁。");
  return false;
}

bool MainMenuViewController::TryShowRefundRewardPopup(const Nv1ReadyViewRequest& request, SceneObject*& created) {
  // One positive amount is enough: 0 and 50 show the popup, 0 and 0 count as a failed attempt.
  if (request.refundPwr <= 0 && request.refundMoney <= 0) {
    ReportReadyViewError("退款 readyToShowView 不包含有效补偿。");
    return false;
  }
  auto* popup = CreateNoticePopup<Nv1RefundRewardPopupController>("Nv1RefundRewardPopup",
                                                                  "Nv1RefundRewardPopupController", created);
  if (!popup) return false;
  activeRefundRewardPopup = Ref<Nv1RefundRewardPopupController>(popup);
  if (popup->Initialize(request.refundPwr, request.refundMoney, [self = Ref<MainMenuViewController>(this)] {
        if (self) self->HandleRefundRewardPopupClosed();
      }))
    return true;
  activeRefundRewardPopup.reset();
  ReportReadyViewError("Nv1RefundRewardPopup 初始化失败，已销毁。");
  return false;
}

// Silent from the second attempt on, since a failing request is tried again and would repeat the
// same error.
void MainMenuViewController::ReportReadyViewError(const std::string& message) {
  if (readyViewErrorsLogged) Log::Error(std::string(kTag) + message, sceneObject());
}

// RefreshFameTutorialHint gives up while a modal is open, so it is run again now that this one has
// closed. The member is emptied first, so the popup no longer counts as active by then.
void MainMenuViewController::HandleReadyMessagePopupClosed() {
  activeReadyMessagePopup.reset();
  RefreshFameTutorialHint();
}

void MainMenuViewController::HandleRefundRewardPopupClosed() {
  activeRefundRewardPopup.reset();
  RefreshFameTutorialHint();
}

void MainMenuViewController::HandleFameUnlockPopupClosed() { activeFameUnlockPopup = {}; }

// The isRefund flag makes this a one-time grant: it is set before the money and CP are added and
// stored in the same save, so a later call returns at once. The notice queued at the end only
// tells the player; closing or missing it changes no balance.
void MainMenuViewController::InitializeRefundCompensation() {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || gameData->isRefund) return;
  gameData->isRefund = true;
  // Both amounts are read before either is granted, so the first grant cannot influence the second
  // figure. They are queued with CP first and money second.
  const int32_t money = gameData->GetRefoundMoney();
  const int32_t cp = gameData->GetRefoundCP();
  gameData->GrantMoney(money);
  gameData->GrantCP(cp);
  MainController::SaveGameData();
  gameData->EnqueueRefundReward(cp, money);
}

}  // namespace nv1::game
