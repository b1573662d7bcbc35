#pragma once
// Sets the process's time zone (a POSIX TZ string, so no zone database is needed) for one
// test and restores the previous one afterwards.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace nv1::game::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) ::setenv("TZ", previous_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  // Eight hours east of universal time, no daylight saving.
  static constexpr const char* kUtcPlus8 = "CST-8";
  static constexpr const char* kUtc = "UTC0";
  // Five hours west, no daylight saving.
  static constexpr const char* kUtcMinus5 = "EST5";
  // One hour east with summer time from the last Sunday of March to the last of October.
  static constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

 private:
  std::optional<std::string> previous_;
};

}  // namespace nv1::game::testing
