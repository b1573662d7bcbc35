/*
 * Keeps a ready flag and a list of listeners: a request sets the flag and tells them, and a show
 * neither plays anything nor clears the flag.
 */
#include "src/online/Nv1PlaceholderRewardedAdService.h"

#include "engine/core/Errors.h"

namespace nv1::game {

int Nv1PlaceholderRewardedAdService::AddAvailabilityChanged(AvailabilityListener listener) {
  // An empty listener still uses up an id but is not stored, so removing that id later does
  // nothing.
  const int id = nextListenerId_++;
  if (listener) listeners_[id] = std::move(listener);
  return id;
}

Task<void> Nv1PlaceholderRewardedAdService::RequestAsync(CancellationToken token) {
  token.ThrowIfCancellationRequested();
  isReady_ = true;
  // Iterates over a copy, because a listener may add or remove listeners while it runs.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(true);
  co_return;
}

Task<Nv1RewardedAdShowResult> Nv1PlaceholderRewardedAdService::ShowAsync(Nv1RewardedAdRewardType rewardType,
                                                                         CancellationToken token) {
  token.ThrowIfCancellationRequested();
  co_return Nv1RewardedAdShowResult(Nv1RewardedAdShowStatus::Unavailable,
                                    "激励广告 SDK 尚未接入，未播放 " + ToString(rewardType) + " 广告。");
}

}  // namespace nv1::game
