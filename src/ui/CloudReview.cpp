#include "src/ui/CloudReview.h"

#include <cmath>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/StoredSettings.h"
#include "src/app/DateTimeUtility_DateTime.h"
#include "src/app/startup/MainController.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

namespace {

// Whether the local calendar day of `seconds` is the day of `nowSeconds` or a later one. A time
// beyond the calendar's range counts as later (or earlier) by its sign against now.
bool IsTodayOrLater(double seconds, double nowSeconds) {
  try {
    const DateTime day = DeviceTimeZone::ToLocalMilliseconds(static_cast<int64_t>(std::floor(seconds * 1000.0))).Date();
    const DateTime today = DeviceTimeZone::ToLocalMilliseconds(static_cast<int64_t>(std::floor(nowSeconds * 1000.0))).Date();
    return day >= today;
  } catch (const ArgumentOutOfRangeError&) {
    return seconds > nowSeconds;
  }
}

}  // namespace

void CloudReview::Initialize() {
  isInitialized = true;
  isCanRate = StoredSettings::GetInt(std::string(CanRateKey), 0) != 0;
  isRateRemindThisTime = false;
  const std::string stored = StoredSettings::GetString(std::string(LastRateTimeKey), "");
  const auto parsed = QxUtility::ParseNumber<double>(stored, QxUtility::NumberStyle::Float);
  if (!parsed) {
    lastRateTime = 0;
    return;
  }
  lastRateTime = *parsed;
  // Far outside the calendar the millisecond count itself would overflow: compare directly.
  constexpr double kCalendarLimit = 3.0e11;  // seconds, beyond year 9999 either way
  const double now = MainController::GetCurrentTime();
  if (lastRateTime != 0) {
    isRateRemindThisTime = std::fabs(lastRateTime) > kCalendarLimit ? lastRateTime > now : IsTodayOrLater(lastRateTime, now);
  }
}

void CloudReview::ResetForTests() {
  isInitialized = false;
  isCanRate = false;
  isRateRemindThisTime = false;
  lastRateTime = 0;
}

}  // namespace nv1::game
