#pragma once
// The rewarded-advert service over the advert manager. It follows the manager's readiness
// (pushed on every load event and every request, cleared when a show starts) and turns a play
// into an awaitable show: completed when the reward is earned, cancelled when the viewer closes
// the advert first or the token is cancelled, unavailable when it cannot be shown, failed when
// none is ready. Made on the main thread; its load-event handler is posted there.
//
// The event bus and the posted load-event work hold the service's state weakly, so a load event
// that arrives after Dispose (or after the service is gone) does nothing; a show under way
// still completes for its caller.
#include <memory>

#include "src/online/INv1RewardedAdService.h"
#include "src/online/IQxAd.h"

namespace nv1::game {

class Nv1QxAdManagerRewardedAdService final : public INv1RewardedAdService {
 public:
  Nv1QxAdManagerRewardedAdService();
  ~Nv1QxAdManagerRewardedAdService() override;
  Nv1QxAdManagerRewardedAdService(const Nv1QxAdManagerRewardedAdService&) = delete;
  Nv1QxAdManagerRewardedAdService& operator=(const Nv1QxAdManagerRewardedAdService&) = delete;

  int AddAvailabilityChanged(AvailabilityListener listener) override;
  void RemoveAvailabilityChanged(int listenerId) override;
  bool IsReady() const override;
  Task<void> RequestAsync(CancellationToken token) override;
  Task<Nv1RewardedAdShowResult> ShowAsync(Nv1RewardedAdRewardType rewardType, CancellationToken token) override;

  // Stops listening to the load event; a second call does nothing.
  void Dispose();
  bool isMessengerSubscribed() const;

  static QX_CORVO_TYPE MapRewardTypeToCorvoType(Nv1RewardedAdRewardType rewardType);

 private:
  class State;
  std::shared_ptr<State> state_;
};

}  // namespace nv1::game
