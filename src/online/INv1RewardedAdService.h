#pragma once
// The awaitable rewarded-advert service the city's advert offer uses: whether an advert is
// ready, with an event when that changes (raised on the main thread), a request to load one
// and a show that completes with how it ended. A show always completes; a cancelled token fails
// a request or a show with cancellation.
#include <functional>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "src/online/Nv1RewardedAdRewardType.h"
#include "src/online/Nv1RewardedAdShowResult.h"

namespace nv1::game {

class INv1RewardedAdService {
 public:
  using AvailabilityListener = std::function<void(bool ready)>;

  virtual ~INv1RewardedAdService() = default;
  // Listeners are told apart by the id this returns.
  virtual int AddAvailabilityChanged(AvailabilityListener listener) = 0;
  virtual void RemoveAvailabilityChanged(int listenerId) = 0;
  virtual bool IsReady() const = 0;
  // Completes once the network has been asked for an advert (not when one is ready).
  virtual Task<void> RequestAsync(CancellationToken token) = 0;
  virtual Task<Nv1RewardedAdShowResult> ShowAsync(Nv1RewardedAdRewardType rewardType, CancellationToken token) = 0;
};

}  // namespace nv1::game
