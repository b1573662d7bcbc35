#pragma once
// The advert network bound to the platform's advertising service for rewarded video adverts.
// It loads one advert at a time, never starting a load sooner than 20 s of real time after the
// previous start, lists itself in the advert manager while it holds a loaded advert, shows it
// and reports the earned reward. The service calls back on its own threads; every callback's
// work is posted to the main thread, so the manager's list, the held advert, the throttle and
// the event bus are only touched there. Work posted after the network is gone is dropped.
//
// This platform has no advertising service unless one is installed (SetService): without one
// nothing loads and no advert is ever ready.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/AdvertService.h"
#include "src/online/IQxAd.h"

namespace nv1::game {

class QxAd_Corvo final : public IQxAd {
 public:
  static constexpr double LoadThrottleSeconds = 20;
  static constexpr const char* AdUnitIdSetting = "NV1_REWARDED_AD_UNIT_ID";

  QxAd_Corvo();
  ~QxAd_Corvo() override;

  static void SetService(std::shared_ptr<AdvertService> service) { service_ = std::move(service); }
  static AdvertService* Service() { return service_.get(); }

  // Captures the main thread, reads the unit id and starts the service; once it is up, an
  // advert is loaded unless a showable one is held.
  void InitAd() override;
  // An advert is held and the service says it can still be shown.
  bool IsAdReady(QX_CORVO_TYPE type) override;
  void LoadRewardedAd(QX_CORVO_TYPE type) override;
  // Without a showable advert the play ends at once as not shown.
  void PlayAd(QX_CORVO_TYPE type, std::function<void()> playCompletedCallback,
              std::function<void(QxAdPlayEnd)> playEndedCallback) override;
  int GetSortValue() override { return sortValue; }

  bool hasMainThreadContext = false;  // captured by InitAd
  double nextLoadAdTime = 0;          // real seconds since start-up before which no load starts
  int sortValue = 0;

  static void ResetForTests() { service_.reset(); }

 private:
  // A callback for the service's threads that posts the work to the main thread; dropped when
  // this network is gone by then.
  std::function<void()> OnMainThread(std::function<void()> work) const;
  void HandleLoaded(std::shared_ptr<RewardedAdvert> advert);
  void RegisterEventHandlers(RewardedAdvert& advert);
  void HandleRewardEarned();
  void HandlePlayEnded(QxAdPlayEnd end);
  void LoadWhenNoShowableAdvert();

  std::string _adUnitId;
  std::shared_ptr<RewardedAdvert> _rewardedAd;
  std::function<void()> playCompleted;
  std::function<void(QxAdPlayEnd)> playEnded;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  static inline std::shared_ptr<AdvertService> service_;
};

}  // namespace nv1::game
