#pragma once
// The rate prompt's stored state: whether the player may be asked (isCanRate) and whether this
// run has already had its one chance (isRateRemindThisTime). Start-up reads the stored settings
// once, before the player state is loaded; the player state and the battle results then set
// isCanRate directly.
#include <functional>
#include <string_view>

namespace nv1 {
class RectTransform;
class SceneObject;
}  // namespace nv1

namespace nv1::game {

class Nv1RateViewController;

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

  static constexpr std::string_view RateViewPrefabName = "Nv1RateView";
  static constexpr std::string_view StoreLinkPrefix = "market://details?id=";
  static constexpr std::string_view ApplicationIdSetting = "NV1_APPLICATION_ID";

  // Asks once per run, when the player may be asked and has not said never: the rate popup
  // under `uiLayer`, fitted to `safeViewportRect` (two buttons the first time, the never button
  // from the second prompt on, which also saves its time and so holds the prompt off for the rest
  // of that local day). Null when it does not ask or the popup cannot be made.
  static Nv1RateViewController* ReviewFor(SceneObject* uiLayer, RectTransform* safeViewportRect,
                                          std::function<void()> ownerOnClosed);

  // The developer menu's preview: the rate popup with two buttons or three, whatever the stored
  // answers say (its answers are kept as usual). Null when it cannot be made.
  static Nv1RateViewController* Preview(SceneObject* uiLayer, RectTransform* safeViewportRect, bool threeButtons,
                                        std::function<void()> ownerOnClosed);

  static void ResetForTests();
};

}  // namespace nv1::game
