/*
 * Plays the part of an advert network: a load posts its answer to the main-thread dispatcher and
 * ends in an Advert or an error text, and showing that advert turns the presenter's result into
 * events. The service owns the state, while adverts and pending answers hold weak pointers, so an
 * advert that outlives the service can no longer be shown.
 */
#include "engine/platform/LocalAdvertService.h"

#include <atomic>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Time.h"

namespace nv1 {

struct LocalAdvertService::State {
  LocalAdvertOptions options;
  Presenter presenter;
  int loadCount = 0;
};

namespace {

double Now() { return Time::realtimeSinceStartupAsDouble(); }

void Deliver(const std::function<void()>& callback) {
  // An empty function is skipped here, since calling one on the worker would throw there and end
  // the process.
  if (callback) LocalAdvertService::RunOnWorker(callback);
}

}  // namespace

// One advert: its flags are read by the main thread and set on it, its events are raised on
// a worker.
class LocalAdvertService::Advert final : public RewardedAdvert {
 public:
  Advert(std::weak_ptr<State> service, double loadedAt) : service_(std::move(service)), loadedAt_(loadedAt) {}

  bool CanShowAd() const override {
    if (destroyed_ || shown_) return false;
    auto service = service_.lock();
    if (!service) return false;
    const double lifetime = service->options.lifetimeSeconds;
    // An advert loaded at 10 with a lifetime of 30 can be shown until just before 40.
    return lifetime <= 0 || Now() < loadedAt_ + lifetime;
  }

  void SetEvents(Events events) override { events_ = std::move(events); }

  void Destroy() override { destroyed_ = true; }

  void Show(std::function<void()> rewardEarned) override {
    auto service = service_.lock();
    // Asked before shown_ is set, because CanShowAd refuses a shown advert. A failed show uses the
    // advert up too.
    const bool showable = CanShowAd();
    shown_ = true;
    if (!service || !showable || service->options.outcome == LocalAdvertOutcome::Fail) {
      Deliver(events_.fullScreenContentFailed);
      return;
    }
    Presentation presentation;
    presentation.watchSeconds = service->options.watchSeconds;
    if (service->options.outcome == LocalAdvertOutcome::Close) presentation.closeAfterSeconds = presentation.watchSeconds / 2;
    // Copied so that the closing event still arrives if the advert is gone by then.
    const Events events = events_;
    presentation.finished = [events, rewardEarned = std::move(rewardEarned)](bool earned) {
      // The reward is delivered before the close, so a listener to the close already knows whether
      // it was earned.
      if (earned) Deliver(rewardEarned);
      Deliver(events.fullScreenContentClosed);
    };
    if (!service->presenter || !service->presenter(std::move(presentation))) {
      Log::Error("[LocalAdvertService] the advert panel cannot be shown");
      Deliver(events_.fullScreenContentFailed);
      return;
    }
    Deliver(events_.fullScreenContentOpened);
    Deliver(events_.impressionRecorded);
  }

 private:
  std::weak_ptr<State> service_;
  double loadedAt_;
  std::atomic<bool> destroyed_ = false;
  std::atomic<bool> shown_ = false;
  Events events_;
};

LocalAdvertService::LocalAdvertService(LocalAdvertOptions options, Presenter presenter)
    : state_(std::make_shared<State>()) {
  state_->options = options;
  state_->presenter = std::move(presenter);
}

LocalAdvertService::~LocalAdvertService() = default;

const LocalAdvertOptions& LocalAdvertService::options() const { return state_->options; }
int LocalAdvertService::LoadCount() const { return state_->loadCount; }

void LocalAdvertService::RunOnWorker(const std::function<void()>& action) {
  // The action must not wait for the calling thread, which is blocked until the join.
  std::thread worker(action);
  worker.join();
}

void LocalAdvertService::Initialize(std::function<void()> completed) {
  std::weak_ptr<State> alive = state_;
  MainThreadDispatcher::PostWhenDue(Now(), [alive, completed = std::move(completed)] {
    if (alive.lock()) Deliver(completed);
  });
}

void LocalAdvertService::LoadRewardedAd(const std::string& unitId, LoadCompleted completed) {
  // Counts requests, including those that later fail or are dropped.
  ++state_->loadCount;
  std::weak_ptr<State> alive = state_;
  MainThreadDispatcher::PostWhenDue(
      Now() + state_->options.loadLatencySeconds, [alive, unitId, completed = std::move(completed)] {
        auto state = alive.lock();
        if (!state || !completed) return;
        if (unitId.empty() || !state->options.loadsSucceed) {
          const std::string error = unitId.empty() ? "no advert unit id" : "no advert to fill the request";
          // Capturing by reference works because RunOnWorker returns only after the callback has
          // ended.
          RunOnWorker([&] { completed(error, nullptr); });
          return;
        }
        // The lifetime starts at the answer, not at the request.
        std::shared_ptr<RewardedAdvert> advert = std::make_shared<Advert>(alive, Now());
        RunOnWorker([&] { completed("", advert); });
      });
}

}  // namespace nv1
