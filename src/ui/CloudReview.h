#pragma once
// The rate prompt's stored state: whether the player may be asked (isCanRate) and whether this
// run has already had its one chance (isRateRemindThisTime). Start-up reads the stored settings
// once, before the player state is loaded; the player state and the battle results then set
// isCanRate directly.
#include <string_view>

namespace nv1::game {

class CloudReview {
 public:
  static constexpr std::string_view CanRateKey = "is_can_rate";
  static constexpr std::string_view LastRateTimeKey = "last_rate_time";
  static constexpr std::string_view NeverRateKey = "neverRate";
  static constexpr std::string_view RateRemindTimeKey = "rateRemindTime";

  static inline bool isInitialized = false;
  static inline bool isCanRate = false;
  static inline bool isRateRemindThisTime = false;
  static inline double lastRateTime = 0;  // Unix seconds of the last saved prompt

  // isCanRate from "is_can_rate" (non-zero allows); a "last_rate_time" whose local day is
  // today or later (today from MainController::GetCurrentTime) uses up this run's chance.
  // Raises nothing.
  static void Initialize();
  static void SetCanRate(bool canRate) { isCanRate = canRate; }

  static void ResetForTests();
};

}  // namespace nv1::game
