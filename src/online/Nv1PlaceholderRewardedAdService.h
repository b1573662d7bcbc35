#pragma once
// A rewarded-advert service without adverts: a request makes it report ready, a show always
// ends unavailable. Nothing in the game makes one; it serves where no advert network exists.
#include <map>

#include "src/online/INv1RewardedAdService.h"

namespace nv1::game {

class Nv1PlaceholderRewardedAdService final : public INv1RewardedAdService {
 public:
  int AddAvailabilityChanged(AvailabilityListener listener) override;
  void RemoveAvailabilityChanged(int listenerId) override { listeners_.erase(listenerId); }
  bool IsReady() const override { return isReady_; }
  Task<void> RequestAsync(CancellationToken token) override;
  Task<Nv1RewardedAdShowResult> ShowAsync(Nv1RewardedAdRewardType rewardType, CancellationToken token) override;

 private:
  bool isReady_ = false;
  int nextListenerId_ = 1;
  std::map<int, AvailabilityListener> listeners_;
};

}  // namespace nv1::game
