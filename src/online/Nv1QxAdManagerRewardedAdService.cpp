/*
 * Caches the manager's readiness in a shared State and turns its play callbacks into a task. A
 * load event reaches State through the messenger, moves to the main thread and asks the manager
 * again, so the flag follows the manager's answer and not the event itself. ShowAsync lowers the
 * flag, starts the play and awaits a completion source that the play callbacks and the token
 * compete to end. After a show the flag stays down until a later load event or request syncs it.
 */
#include "src/online/Nv1QxAdManagerRewardedAdService.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/TaskCompletionSource.h"
#include "src/app/QxMessenger.h"
#include "src/online/QxAdManager.h"

namespace nv1::game {

namespace {
constexpr const char* kLoadedEvent = "EVENT_REWARDED_AD_LOADED";
constexpr const char* kTag = "----Nv1QxAdManagerRewardedAdService.";
}  // namespace

class Nv1QxAdManagerRewardedAdService::State : public std::enable_shared_from_this<State> {
 public:
  bool isReady = false;
  bool isMessengerSubscribed = false;
  // Read once, on the constructing thread. When that is not the main thread, PostToMainThread runs
  // its actions in place instead of posting them.
  bool hasMainThreadContext = MainThreadDispatcher::IsMainThread();
  int nextListenerId = 1;
  std::map<int, AvailabilityListener> listeners;

  void OnRewardedAdLoaded(QX_CORVO_TYPE type) {
    std::weak_ptr<State> weak = weak_from_this();
    PostToMainThread([weak, type] {
      auto state = weak.lock();
      if (!state) return;
      Log::Info(std::string(kTag) + "OnRewardedAdLoaded---- 2026-07-29 Kf corvoType=" + ToString(type));
      state->SyncReadyFromManager();
    });
  }

  void SyncReadyFromManager() {
    const bool ready = QxAdManager::Instance().IsAdReady(QX_CORVO_TYPE::AD_NONE);
    // Comparing first keeps repeated load events from notifying listeners when nothing has
    // changed.
    if (ready != isReady) SetReady(ready);
  }

  void SetReady(bool ready) {
    isReady = ready;
    // A listener removed during this round by another one is still called in it if its turn has
    // not come.
    const auto copy = listeners;  // a listener may remove itself
    for (const auto& [id, listener] : copy) listener(ready);
  }

  void PostToMainThread(std::function<void()> action) const {
    if (!action) return;
    if (!hasMainThreadContext || MainThreadDispatcher::IsMainThread()) {
      action();
    } else {
      MainThreadDispatcher::Post(std::move(action));
    }
  }
};

Nv1QxAdManagerRewardedAdService::Nv1QxAdManagerRewardedAdService() : state_(std::make_shared<State>()) {
  QxMessenger::AddListener(kLoadedEvent, QxCallback<QX_CORVO_TYPE>(state_, &State::OnRewardedAdLoaded));
  state_->isMessengerSubscribed = true;
}

Nv1QxAdManagerRewardedAdService::~Nv1QxAdManagerRewardedAdService() { Dispose(); }

void Nv1QxAdManagerRewardedAdService::Dispose() {
  if (!state_->isMessengerSubscribed) return;
  // Removal names the same state object and method as AddListener did, so it must come before
  // state_ is replaced.
  QxMessenger::RemoveListener(kLoadedEvent, QxCallback<QX_CORVO_TYPE>(state_, &State::OnRewardedAdLoaded));
  state_->isMessengerSubscribed = false;
  // Whatever is still posted or pending holds the old state weakly: it is dropped.
  state_ = std::make_shared<State>();
}

bool Nv1QxAdManagerRewardedAdService::isMessengerSubscribed() const { return state_->isMessengerSubscribed; }

int Nv1QxAdManagerRewardedAdService::AddAvailabilityChanged(AvailabilityListener listener) {
  // The id is used up even for an empty listener, which is not stored; removing that id later
  // erases nothing.
  const int id = state_->nextListenerId++;
  if (listener) state_->listeners[id] = std::move(listener);
  return id;
}

void Nv1QxAdManagerRewardedAdService::RemoveAvailabilityChanged(int listenerId) { state_->listeners.erase(listenerId); }

bool Nv1QxAdManagerRewardedAdService::IsReady() const { return state_->isReady; }

QX_CORVO_TYPE Nv1QxAdManagerRewardedAdService::MapRewardTypeToCorvoType(Nv1RewardedAdRewardType rewardType) {
  return rewardType == Nv1RewardedAdRewardType::Equipment ? QX_CORVO_TYPE::AD_EQUIPMENT : QX_CORVO_TYPE::AD_NONE;
}

// Completes without waiting for the load it may start; a successful load shows up later through
// the load event.
Task<void> Nv1QxAdManagerRewardedAdService::RequestAsync(CancellationToken token) {
  token.ThrowIfCancellationRequested();
  state_->SyncReadyFromManager();
  if (!state_->isReady) {
    Log::Info(std::string(kTag) + "RequestAsync---- 2026-07-29 Kf LoadRewardedAd");
    QxAdManager::Instance().LoadRewardedAd(QX_CORVO_TYPE::AD_NONE);
  }
  co_return;
}

Task<Nv1RewardedAdShowResult> Nv1QxAdManagerRewardedAdService::ShowAsync(Nv1RewardedAdRewardType rewardType,
                                                                         CancellationToken token) {
  token.ThrowIfCancellationRequested();
  const std::string name = ToString(rewardType);
  // Asks the manager and not the cached flag, which is out of date if the advert expired since the
  // last sync.
  if (!QxAdManager::Instance().IsAdReady(QX_CORVO_TYPE::AD_NONE)) {
    Log::Warning(std::string(kTag) + "ShowAsync---- 2026-07-29 Kf 广告未就绪，rewardType=" + name);
    co_return Nv1RewardedAdShowResult(Nv1RewardedAdShowStatus::Failed, "激励广告尚未加载完成。");
  }
  state_->SetReady(false);
  // The network's callbacks keep the completion alive until they run; the first end wins.
  auto pending = std::make_shared<TaskCompletionSource<Nv1RewardedAdShowResult>>(true);
  // Shared because both play callbacks hold a copy of finish, and whichever runs must release the
  // same registration.
  auto registration = std::make_shared<CancellationTokenRegistration>(
      token.Register([pending] { pending->TrySetCanceled(); }));
  const QX_CORVO_TYPE type = MapRewardTypeToCorvoType(rewardType);
  Log::Info(std::string(kTag) + "ShowAsync---- 2026-07-29 Kf PlayAd corvoType=" + ToString(type) +
            ", rewardType=" + name);
  auto finish = [pending, registration](Nv1RewardedAdShowStatus status, std::string message) {
    registration->Dispose();
    pending->TrySetResult(Nv1RewardedAdShowResult(status, std::move(message)));
  };
  // PlayAd can call the ended callback before it returns, when no network is ready for the type;
  // the completion source then already holds the result when it is awaited.
  QxAdManager::Instance().PlayAd(
      type, [finish, name] { finish(Nv1RewardedAdShowStatus::Completed, "激励广告完整播放：" + name + "。"); },
      [finish, name](QxAdPlayEnd end) {
        if (end == QxAdPlayEnd::ClosedEarly)
          finish(Nv1RewardedAdShowStatus::Cancelled, "激励广告未看完即被关闭：" + name + "。");
        else
          finish(Nv1RewardedAdShowStatus::Unavailable, "激励广告无法播放：" + name + "。");
      });
  co_return co_await pending->task();
}

}  // namespace nv1::game
