#pragma once
// Runs the engine without a window: a fixed frame step (1/60 s by default), every clock stepped
// by it from the moment of launch (the wall clock included, so a seeded run replays exactly), a
// simulated screen size and safe area, and scripted input. A frame does not start while an
// HTTP exchange is in flight (HttpClient::WaitUntilIdle), so replies land on fixed frames.
//
// The run counts ticks of the frame step. While the application is paused (a scripted "pause")
// no frame runs, but the ticks and the script go on, so a scripted "resume" can end the pause.
#include <memory>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/platform/InputScript.h"

namespace nv1 {

class HeadlessDriver {
 public:
  struct Options {
    double frameSeconds = 1.0 / 60.0;
    ScreenSettings screen;
    std::optional<InputScript> script;
    // The wall clock's start; by default the system time at launch.
    std::optional<int64_t> startUtcMilliseconds;
  };

  explicit HeadlessDriver(Options options);
  ~HeadlessDriver();
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  // Runs ticks until the application asks to quit or maxTicks have passed. Returns the number
  // of frames run.
  int Run(int maxTicks);
  int framesRun() const { return framesRun_; }

  // SIGTERM and SIGINT end the run as closing a window does: the application is asked to quit
  // at the next tick, so the quit notification (and whatever it saves) still comes. StopSignal
  // is the signal that did it, 0 when none did.
  static void StopOnTerminationSignals();
  static int StopSignal();
  static void ResetStopSignalForTests();
  int tick() const { return tick_; }

 private:
  Options options_;
  std::shared_ptr<ManualWallClock> clock_;
  Engine::HookId inputHook_ = 0;
  int tick_ = 0;
  int framesRun_ = 0;
};

}  // namespace nv1
