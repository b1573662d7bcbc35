#pragma once
// A fresh engine per test: no window, no devices, a fixed frame step, a manual wall clock that
// advances with the frames, the default random seed, the default log and no pending input.
// StepFrames(n) runs whole frames through the real frame loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Input.h"

namespace nv1::testing {

class EngineFixture : public ::testing::Test {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;
  // 2024-01-01 00:00:00 UTC: a fixed start so that date logic replays.
  static constexpr int64_t kStartUtcMilliseconds = 1704067200000;

 protected:
  void SetUp() override {
    ResetEverything();
    clock_ = std::make_shared<ManualWallClock>(kStartUtcMilliseconds);
    Clock::SetCurrent(clock_);
  }
  void TearDown() override { ResetEverything(); }

  // Runs n frames of frameSeconds each; the wall clock moves by the same time.
  void StepFrames(int n = 1, double frameSeconds = kFrameSeconds) {
    for (int i = 0; i < n; ++i) {
      clock_->AdvanceSeconds(frameSeconds);
      Engine::RunFrame(frameSeconds);
    }
  }

  ManualWallClock& wallClock() { return *clock_; }

 private:
  static void ResetEverything() {
    Engine::ResetForTests();
    Random::Reset();
    Clock::Reset();
    Log::Reset();
    Input::ResetForTests();
  }

  std::shared_ptr<ManualWallClock> clock_;
};

}  // namespace nv1::testing
