#pragma once
// The advertising service as the game binds to it for rewarded video adverts: start the
// service, load one rewarded advert for a unit id, ask whether a loaded advert can still be
// shown, show it with a reward callback, destroy it. The service may call back on any thread of
// its own; callers move the work onto the main thread themselves.
#include <functional>
#include <memory>
#include <string>

namespace nv1 {

// One loaded rewarded advert.
class RewardedAdvert {
 public:
  // What the advert reports while it lives; each may run on any thread.
  struct Events {
    std::function<void()> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> fullScreenContentOpened;
    std::function<void()> fullScreenContentClosed;
    std::function<void()> fullScreenContentFailed;
  };

  virtual ~RewardedAdvert() = default;
  // Loaded, not yet shown, not expired and not destroyed.
  virtual bool CanShowAd() const = 0;
  // Main thread. `rewardEarned` runs (on any thread) when the viewer has earned the reward; the
  // closed event follows. An advert that cannot be shown raises the failed event instead.
  virtual void Show(std::function<void()> rewardEarned) = 0;
  virtual void Destroy() = 0;
  // Main thread, before Show.
  virtual void SetEvents(Events events) = 0;
};

class AdvertService {
 public:
  using LoadCompleted = std::function<void(const std::string& error, std::shared_ptr<RewardedAdvert> advert)>;

  virtual ~AdvertService() = default;
  // `completed` may run on any thread.
  virtual void Initialize(std::function<void()> completed) = 0;
  // Main thread. `completed` (on any thread) gets an advert, or an error text and none.
  virtual void LoadRewardedAd(const std::string& unitId, LoadCompleted completed) = 0;
};

}  // namespace nv1
