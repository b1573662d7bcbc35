/*
 * Keeps the current wall clock in a replaceable shared pointer that starts as the system clock,
 * and does the time arithmetic for the system and manual clocks.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>

namespace nv1 {
namespace {
std::shared_ptr<WallClock>& CurrentClock() {
  static std::shared_ptr<WallClock> clock = std::make_shared<SystemWallClock>();
  return clock;
}
}  // namespace

int64_t SystemWallClock::NowUtcMilliseconds() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void ManualWallClock::AdvanceSeconds(double seconds) {
  fractionMs_ += seconds * 1000.0;
  // Only whole milliseconds move the clock. Three steps of 0.0004 s bring the fraction to 0.4,
  // 0.8, then 1.2, which adds 1 ms and keeps 0.2.
  double whole = std::floor(fractionMs_);
  nowMs_ += static_cast<int64_t>(whole);
  fractionMs_ -= whole;
}

const WallClock& Clock::Current() { return *CurrentClock(); }
void Clock::SetCurrent(std::shared_ptr<WallClock> clock) {
  // A null pointer selects the system clock, so Current always has an object to return.
  CurrentClock() = clock ? std::move(clock) : std::make_shared<SystemWallClock>();
}
void Clock::Reset() { CurrentClock() = std::make_shared<SystemWallClock>(); }

}  // namespace nv1
