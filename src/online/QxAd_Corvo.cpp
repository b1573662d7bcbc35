/*
 * Carries a rewarded advert from load to show and back to the next load. A loaded advert is handed
 * to the main thread, stored, listed with the manager and announced. Its play ends in
 * HandleRewardEarned or HandlePlayEnded, and each clears both stored callbacks, so a play reports
 * a single end. Closing or failing then asks for a new load if nothing can be shown.
 */
#include "src/online/QxAd_Corvo.h"

#include "engine/assets/PackageSettings.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Time.h"
#include "src/app/QxMessenger.h"
#include "src/online/QxAdManager.h"

namespace nv1::game {

QxAd_Corvo::QxAd_Corvo() = default;
QxAd_Corvo::~QxAd_Corvo() = default;

// Wraps work that captures `this`. The first check avoids a useless post; the second, on the main
// thread, decides whether the object still exists before the work touches it.
std::function<void()> QxAd_Corvo::OnMainThread(std::function<void()> work) const {
  std::weak_ptr<bool> weak = alive;
  return [weak, work = std::move(work)] {
    if (weak.expired()) return;
    MainThreadDispatcher::Post([weak, work] {
      if (weak.lock()) work();
    });
  };
}

void QxAd_Corvo::InitAd() {
  hasMainThreadContext = MainThreadDispatcher::IsMainThread();
  // Set before Initialize, because its callback starts a load that uses this id.
  _adUnitId = PackageSettings::GetString(AdUnitIdSetting, "");
  if (!service_) return;
  service_->Initialize(OnMainThread([this] { LoadWhenNoShowableAdvert(); }));
}

bool QxAd_Corvo::IsAdReady(QX_CORVO_TYPE /*type*/) { return _rewardedAd && _rewardedAd->CanShowAd(); }

void QxAd_Corvo::LoadRewardedAd(QX_CORVO_TYPE /*type*/) {
  const double now = Time::realtimeSinceStartupAsDouble();
  if (nextLoadAdTime > now) return;
  // Stamped before the outcome is known, so a failed load also holds back the next one. After a
  // load at time T, calls before T + LoadThrottleSeconds are dropped, not queued.
  nextLoadAdTime = now + LoadThrottleSeconds;
  if (_rewardedAd && !_rewardedAd->CanShowAd()) {
    _rewardedAd->Destroy();
    _rewardedAd.reset();
    QxAdManager::Instance().RemoveIQxAd(this);
  }
  if (!service_) return;
  // Copied into the callback so that this check does not have to read the object.
  const bool captured = hasMainThreadContext;
  std::weak_ptr<bool> weak = alive;
  service_->LoadRewardedAd(_adUnitId, [this, weak, captured](const std::string& error,
                                                             std::shared_ptr<RewardedAdvert> advert) {
    if (!error.empty() || !advert) {
      Log::Error("Rewarded ad failed to load an ad with error : " + (error.empty() ? std::string("none") : error));
      return;
    }
    if (!captured) {
      Log::Error("----QxAd_Corvo.LoadRewardedAd---- 2026-07-29 Kf mainThreadContext 为空，跳过加载成功处理");
      return;
    }
    // OnMainThread is a member and reads `alive`, so the object must still exist here.
    if (weak.expired()) return;
    OnMainThread([this, advert] { HandleLoaded(advert); })();
  });
}

void QxAd_Corvo::HandleLoaded(std::shared_ptr<RewardedAdvert> advert) {
  _rewardedAd = std::move(advert);
  RegisterEventHandlers(*_rewardedAd);
  // Listing comes before the broadcast: listeners answer the event by asking the manager, which
  // would say not ready while this network is unlisted.
  QxAdManager::Instance().AddIQxAd(this);
  QxMessenger::Broadcast<QX_CORVO_TYPE>("EVENT_REWARDED_AD_LOADED", QX_CORVO_TYPE::AD_NONE);
}

void QxAd_Corvo::RegisterEventHandlers(RewardedAdvert& advert) {
  RewardedAdvert::Events events;
  events.paid = [] {};
  events.impressionRecorded = [] {};
  events.clicked = [] {};
  events.fullScreenContentOpened = [] {};
  // When the reward came first, HandleRewardEarned has already cleared playEnded, so this close
  // reports nothing and just leads to the next load.
  events.fullScreenContentClosed = OnMainThread([this] {
    HandlePlayEnded(QxAdPlayEnd::ClosedEarly);
    LoadWhenNoShowableAdvert();
  });
  events.fullScreenContentFailed = OnMainThread([this] {
    HandlePlayEnded(QxAdPlayEnd::NotShown);
    LoadWhenNoShowableAdvert();
  });
  advert.SetEvents(std::move(events));
}

void QxAd_Corvo::LoadWhenNoShowableAdvert() {
  if (!IsAdReady(QX_CORVO_TYPE::AD_NONE)) LoadRewardedAd(QX_CORVO_TYPE::AD_NONE);
}

void QxAd_Corvo::PlayAd(QX_CORVO_TYPE /*type*/, std::function<void()> playCompletedCallback,
                        std::function<void(QxAdPlayEnd)> playEndedCallback) {
  if (!IsAdReady(QX_CORVO_TYPE::AD_NONE)) {
    if (playEndedCallback) playEndedCallback(QxAdPlayEnd::NotShown);
    return;
  }
  // A play still waiting for its end is ended by this one, so no caller waits for ever.
  HandlePlayEnded(QxAdPlayEnd::NotShown);
  // Stored after the earlier play is ended, since HandlePlayEnded clears both fields, and before
  // Show, whose events use them.
  playCompleted = std::move(playCompletedCallback);
  playEnded = std::move(playEndedCallback);
  _rewardedAd->Show(OnMainThread([this] { HandleRewardEarned(); }));
}

void QxAd_Corvo::HandleRewardEarned() {
  QxAdManager::Instance().RemoveIQxAd(this);
  // Moved out and cleared before the call, so a callback that starts another play does not have
  // its new callbacks wiped afterwards.
  std::function<void()> completed = std::move(playCompleted);
  playCompleted = nullptr;
  playEnded = nullptr;
  if (completed) completed();
}

void QxAd_Corvo::HandlePlayEnded(QxAdPlayEnd end) {
  std::function<void(QxAdPlayEnd)> ended = std::move(playEnded);
  playEnded = nullptr;
  playCompleted = nullptr;
  if (ended) ended(end);
}

}  // namespace nv1::game
