/*
 * Steps the engine through a counted loop of ticks, each of which advances the manual clock and
 * then either runs a frame or, while paused, only feeds the script. The constructor installs the
 * screen settings, the clock and an input hook, all of them global, before Run is called. Signals
 * reach the loop through one static variable, polled at the start of each tick.
 */
#include "engine/platform/HeadlessDriver.h"

#include <signal.h>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Input.h"

namespace nv1 {
namespace {

volatile sig_atomic_t stopSignal = 0;

// Only stores the number, as little else is allowed in a signal handler; a later signal overwrites
// an earlier one.
void RememberStop(int signal) { stopSignal = signal; }

}  // namespace

void HeadlessDriver::StopOnTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = RememberStop;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

int HeadlessDriver::StopSignal() { return stopSignal; }
void HeadlessDriver::ResetStopSignalForTests() { stopSignal = 0; }

HeadlessDriver::HeadlessDriver(Options options) : options_(std::move(options)) {
  Screen::Apply(options_.screen);
  clock_ = std::make_shared<ManualWallClock>(options_.startUtcMilliseconds ? *options_.startUtcMilliseconds
                                                                           : SystemWallClock().NowUtcMilliseconds());
  Clock::SetCurrent(clock_);
  Time::SetRealTimeSource(nullptr);
  inputHook_ = Engine::AddFramePhaseHook(FramePhase::PlatformInput, [this] {
    if (options_.script) options_.script->Deliver(tick_);
    Input::BeginFrame();
  });
}

// The hook captures this, so it must not outlive the driver.
HeadlessDriver::~HeadlessDriver() { Engine::RemoveFramePhaseHook(inputHook_); }

int HeadlessDriver::Run(int maxTicks) {
  int frames = 0;
  for (int i = 0; i < maxTicks && !Application::IsQuitRequested(); ++i) {
    if (stopSignal != 0) {
      Application::Quit();
      break;
    }
    // Counted across calls to Run and during pauses, so script ticks start at 1 and never repeat.
    ++tick_;
    clock_->AdvanceSeconds(options_.frameSeconds);
    if (Application::isPaused()) {
      // No frame runs here to fire the input hook, so the script is delivered directly.
      if (options_.script) options_.script->Deliver(tick_);
      continue;
    }
    // A frame starts only once every exchange in flight has ended (each by its time-out at the
    // latest), so a reply lands on the same frame in every run of the same input.
    HttpClient::WaitUntilIdle();
    Engine::RunFrame(options_.frameSeconds);
    ++frames;
  }
  // Paused ticks use up maxTicks but are not counted as frames: 100 ticks with 40 paused return
  // 60.
  framesRun_ += frames;
  return frames;
}

}  // namespace nv1
