/*
 * Turns the settings into a local advert service or into none. CreateFromSettings reads the choice
 * first and the five options only for "local", and builds the service once all of them have proved
 * readable. InstallFromSettings passes a created service on to QxAd_Corvo.
 */
#include "src/online/Nv1LocalAdvertPlatform.h"

#include "engine/core/Log.h"
#include "src/online/Nv1ServiceSettings.h"
#include "src/online/QxAd_Corvo.h"
#include "src/ui/Nv1LocalAdvertView.h"

namespace nv1::game {

namespace {
constexpr const char* kChoiceSetting = "NV1_ADVERTS";
constexpr const char* kLoadSetting = "NV1_LOCAL_ADVERT_LOAD_SECONDS";
constexpr const char* kLifetimeSetting = "NV1_LOCAL_ADVERT_LIFETIME_SECONDS";
constexpr const char* kWatchSetting = "NV1_LOCAL_ADVERT_WATCH_SECONDS";
constexpr const char* kOutcomeSetting = "NV1_LOCAL_ADVERT_OUTCOME";
constexpr const char* kLoadsSetting = "NV1_LOCAL_ADVERT_LOADS";
constexpr const char* kTag = "[QxAd_Corvo] ";
}  // namespace

std::shared_ptr<LocalAdvertService> Nv1LocalAdvertPlatform::CreateFromSettings() {
  // ReadChoice yields the position of the matching name, so the order of the names in each list
  // carries meaning.
  const auto choice = Nv1ServiceSettings::ReadChoice(kChoiceSetting, {"none", "local"});
  if (!choice) {
    Log::Error(std::string(kTag) + "unknown advertising service in the setting " + kChoiceSetting +
               "; the game runs without adverts");
    return nullptr;
  }
  // Position 0 is "none", a deliberate choice, so nothing is logged.
  if (*choice == 0) return nullptr;
  const auto load = Nv1ServiceSettings::ReadSeconds(kLoadSetting, "1");
  const auto lifetime = Nv1ServiceSettings::ReadSeconds(kLifetimeSetting, "0");
  const auto watch = Nv1ServiceSettings::ReadSeconds(kWatchSetting, "5");
  const auto outcome = Nv1ServiceSettings::ReadChoice(kOutcomeSetting, {"reward", "close", "fail"});
  const auto loads = Nv1ServiceSettings::ReadChoice(kLoadsSetting, {"succeed", "fail"});
  // The first unreadable option in this order ends the setup, so with two bad settings only the
  // earlier one is named.
  for (const auto& [ok, setting] : {std::pair{load.has_value(), kLoadSetting},
                                    std::pair{lifetime.has_value(), kLifetimeSetting},
                                    std::pair{watch.has_value(), kWatchSetting},
                                    std::pair{outcome.has_value(), kOutcomeSetting},
                                    std::pair{loads.has_value(), kLoadsSetting}}) {
    if (ok) continue;
    Log::Error(std::string(kTag) + "the setting " + setting + " is not understood; the game runs without adverts");
    return nullptr;
  }
  LocalAdvertOptions options;
  options.loadLatencySeconds = *load;
  options.lifetimeSeconds = *lifetime;
  options.watchSeconds = *watch;
  // The position is cast directly: the order "reward", "close", "fail" must stay that of the
  // LocalAdvertOutcome values.
  options.outcome = static_cast<LocalAdvertOutcome>(*outcome);
  options.loadsSucceed = *loads == 0;
  // The service gets its screen through this callback and so needs no knowledge of the view.
  return std::make_shared<LocalAdvertService>(options, [](LocalAdvertService::Presentation presentation) {
    return Nv1LocalAdvertView::Present(std::move(presentation));
  });
}

void Nv1LocalAdvertPlatform::InstallFromSettings() {
  // With no service created, SetService is not called and whatever QxAd_Corvo holds stays as it
  // is.
  if (auto service = CreateFromSettings()) QxAd_Corvo::SetService(std::move(service));
}

}  // namespace nv1::game
