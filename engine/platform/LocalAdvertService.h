#pragma once
// An advertising service of our own for machines without a platform one. A load answers after a
// latency of real time with an advert (or, when loads are set to fail, with an error); a loaded
// advert expires after its lifetime; a show hands the advert to a presenter (the game's full-
// screen panel with its countdown) and ends, as the options say, with the reward earned at the
// end of the countdown, with an early close half way, or with a failure to show. The viewer may
// also close the panel early. Whatever the end, the closed or failed event follows, so a caller
// that listens to them is never left waiting.
//
// Every answer and event is delivered from a worker thread, as a platform service does, so the
// callers' own moves to the main thread run for real; the main thread waits for that worker to
// finish before it goes on, so a seeded headless run still replays exactly. Answers due after
// the service is gone are dropped.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/AdvertService.h"

namespace nv1 {

enum class LocalAdvertOutcome { Reward, Close, Fail };

struct LocalAdvertOptions {
  double loadLatencySeconds = 1;    // real time from a load to its answer
  double lifetimeSeconds = 0;       // real time a loaded advert stays showable; 0 for ever
  double watchSeconds = 5;          // the panel's countdown to the reward
  LocalAdvertOutcome outcome = LocalAdvertOutcome::Reward;
  bool loadsSucceed = true;
};

class LocalAdvertService final : public AdvertService {
 public:
  // What the presenter is asked to show: a countdown of `watchSeconds`; when `closeAfterSeconds`
  // is 0 or more the advert closes itself that long after it opened. The presenter calls
  // `finished` once, on the main thread, with whether the countdown ran out (the reward is
  // earned). It returns false when it cannot show anything; the show then fails.
  struct Presentation {
    double watchSeconds = 0;
    double closeAfterSeconds = -1;
    std::function<void(bool earned)> finished;
  };
  using Presenter = std::function<bool(Presentation)>;

  LocalAdvertService(LocalAdvertOptions options, Presenter presenter);
  ~LocalAdvertService() override;
  LocalAdvertService(const LocalAdvertService&) = delete;
  LocalAdvertService& operator=(const LocalAdvertService&) = delete;

  void Initialize(std::function<void()> completed) override;
  void LoadRewardedAd(const std::string& unitId, LoadCompleted completed) override;

  const LocalAdvertOptions& options() const;
  int LoadCount() const;

  // Runs the action on a worker thread of the service and waits for it to end.
  static void RunOnWorker(const std::function<void()>& action);

 private:
  struct State;
  class Advert;
  std::shared_ptr<State> state_;
};

}  // namespace nv1
