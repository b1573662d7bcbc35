#pragma once
// The wall clock (UTC) behind an injectable interface, so tests and headless runs control it.
#include <cstdint>
#include <memory>

namespace nv1 {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Milliseconds since 1970-01-01 00:00:00 UTC.
  virtual int64_t NowUtcMilliseconds() const = 0;
};

class SystemWallClock final : public WallClock {
 public:
  int64_t NowUtcMilliseconds() const override;
};

// A clock that moves only when told to.
class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(int64_t startUtcMilliseconds = 0) : nowMs_(startUtcMilliseconds) {}
  int64_t NowUtcMilliseconds() const override { return nowMs_; }
  void Set(int64_t utcMilliseconds) { nowMs_ = utcMilliseconds; }
  void AdvanceMilliseconds(int64_t ms) { nowMs_ += ms; }
  void AdvanceSeconds(double seconds);

 private:
  int64_t nowMs_;
  double fractionMs_ = 0;  // keeps sub-millisecond steps from being lost frame after frame
};

class Clock {
 public:
  static const WallClock& Current();
  static int64_t NowUtcMilliseconds() { return Current().NowUtcMilliseconds(); }
  static void SetCurrent(std::shared_ptr<WallClock> clock);
  // Back to the system clock (tests).
  static void Reset();
};

}  // namespace nv1
