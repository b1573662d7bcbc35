/*
 * Decides whether to show the rate popup, builds it and stores the player's answer. Initialize
 * turns the stored settings into static flags, which ReviewFor then tests in turn. It has to run
 * before ReviewFor, and before SetCanRate too, because it overwrites isCanRate. ReviewFor and
 * Preview both build the popup through CreateRateView, but only ReviewFor consults and updates the
 * prompt count and the time. The popup's answers go straight to the stored settings, where the
 * next ReviewFor call reads them.
 */
#include "src/ui/CloudReview.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/StoredSettings.h"
#include "src/app/DateTimeUtility_DateTime.h"
#include "src/startup/MainController.h"
#include "src/app/QxUtility.h"
#include "engine/assets/PackageSettings.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/UrlOpener.h"
#include "src/app/QxGameLocaleString.h"
#include "src/ui/Nv1MainMenuModalBackgroundLayout.h"
#include "src/ui/Nv1RateViewController.h"

namespace nv1::game {

namespace {

// Whether the local calendar day of `seconds` is the day of `nowSeconds` or a later one. A time
// beyond the calendar's range counts as later (or earlier) by its sign against now.
bool IsTodayOrLater(double seconds, double nowSeconds) {
  try {
    // Floor rounds towards the past on both sides of 1970, where a plain cast would round towards
    // zero: -0.0005 s is -0.5 ms and becomes -1, not 0. Date() then drops the time of day, so only
    // whole local days are compared.
    const DateTime day = DeviceTimeZone::ToLocalMilliseconds(static_cast<int64_t>(std::floor(seconds * 1000.0))).Date();
    const DateTime today = DeviceTimeZone::ToLocalMilliseconds(static_cast<int64_t>(std::floor(nowSeconds * 1000.0))).Date();
    return day >= today;
  } catch (const ArgumentOutOfRangeError&) {
    return seconds > nowSeconds;
  }
}

// Saves at once, so the value is already written when the next step leaves the app, as opening the
// store link does.
void SaveInt(std::string_view key, int value) {
  StoredSettings::SetInt(std::string(key), value);
  StoredSettings::Save();
}

// The round-trip text of a double, invariant culture.
std::string ExactText(double value) {
  // Seventeen significant digits are enough to read any finite double back unchanged; 0.1 is
  // written as 0.10000000000000001.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// Builds the popup in stages and returns null at the first that fails. Once the copy exists, each
// failing stage destroys it, so no half-made popup stays under uiLayer.
Nv1RateViewController* CreateRateView(SceneObject* uiLayer, RectTransform* safeViewport, bool showNeverButton,
                                      std::function<void()> ownerOnClosed) {
  auto prefab = QxUtility::QxLoadUiPrefab(CloudReview::RateViewPrefabName);
  if (!prefab) {
    Log::Error("[CloudReview] 无法加载 Nv1RateView prefab。");
    return nullptr;
  }
  // Both components are checked on the template, which is why the copy's pointers are used below
  // without a null test.
  if (!prefab->GetComponent<Nv1RateViewController>() || !prefab->GetComponent<Nv1MainMenuModalBackgroundLayout>()) {
    Log::Error("[CloudReview] Nv1RateView prefab 缺少控制器或安全视口适配器。");
    return nullptr;
  }
  SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), uiLayer);
  if (!copy) return nullptr;
  auto* layout = copy->GetComponent<Nv1MainMenuModalBackgroundLayout>();
  if (!layout->Initialize(safeViewport) || !layout->RefreshLayout()) {
    Log::Error("[CloudReview] Nv1RateView 安全视口适配契约初始化失败。");
    Object::Destroy(copy);
    return nullptr;
  }
  auto* view = copy->GetComponent<Nv1RateViewController>();
  auto text = [](std::string_view key) { return QxGameLocaleString::GetLocaleString(key); };
  auto rateNow = [] {
    // Going to the store also sets the never key, so ReviewFor does not ask this player again.
    SaveInt(CloudReview::NeverRateKey, 1);
    const std::string id = PackageSettings::GetString(std::string(CloudReview::ApplicationIdSetting)).value_or("");
    UrlOpener::Open(std::string(CloudReview::StoreLinkPrefix) + id);
  };
  auto never = [] { SaveInt(CloudReview::NeverRateKey, 1); };
  // The empty callback stores nothing, so that answer leaves later runs free to ask again. None of
  // the three answer callbacks captures anything, so they can outlive this call.
  if (!view->Initialize(text("RATE_TITLE_STR"), text("RATE_DETAILS_STR"), text("RATE_NOW_STR"), text("RATE_LATER_STR"),
                        text("RATE_DONT_STR"), showNeverButton, std::move(ownerOnClosed), rateNow, [] {}, never)) {
    Object::Destroy(copy);
    return nullptr;
  }
  return view;
}

}  // namespace

Nv1RateViewController* CloudReview::ReviewFor(SceneObject* uiLayer, RectTransform* safeViewportRect,
                                              std::function<void()> ownerOnClosed) {
  if (!isInitialized) {
    Log::Error("[CloudReview] 尚未初始化，无法显示评分提醒。");
    return nullptr;
  }
  if (!isCanRate || isRateRemindThisTime) return nullptr;
  // The chance is used up here, before the remaining checks, so a stored never or a popup that
  // cannot be made also ends asking for this run. A call refused because isCanRate is false leaves
  // the chance open.
  isRateRemindThisTime = true;
  if (StoredSettings::GetInt(std::string(NeverRateKey), 0) != 0) return nullptr;
  if (!uiLayer || !safeViewportRect) {
    Log::Error("[CloudReview] 主菜单设计挂载层或安全视口为空。");
    return nullptr;
  }
  // The count before this prompt picks the form. The first time it reads 0, stores 1 and shows two
  // buttons without saving a time; the second time it reads 1, stores 2, shows the never button
  // and saves the time.
  const int remind = StoredSettings::GetInt(std::string(RateRemindTimeKey), 0);
  SaveInt(RateRemindTimeKey, remind + 1);
  Nv1RateViewController* view = CreateRateView(uiLayer, safeViewportRect, remind != 0, std::move(ownerOnClosed));
  if (!view) return nullptr;
  if (remind != 0) {
    lastRateTime = MainController::GetCurrentTime();
    StoredSettings::SetString(std::string(LastRateTimeKey), ExactText(lastRateTime));
    StoredSettings::Save();
  }
  return view;
}

// Needs no Initialize and leaves the prompt count, the saved time and this run's chance as they
// were.
Nv1RateViewController* CloudReview::Preview(SceneObject* uiLayer, RectTransform* safeViewportRect, bool threeButtons,
                                            std::function<void()> ownerOnClosed) {
  if (!uiLayer || !safeViewportRect) {
    Log::Error("[CloudReview] 主菜单设计挂载层或安全视口为空。");
    return nullptr;
  }
  return CreateRateView(uiLayer, safeViewportRect, threeButtons, std::move(ownerOnClosed));
}

void CloudReview::Initialize() {
  isInitialized = true;
  isCanRate = StoredSettings::GetInt(std::string(CanRateKey), 0) != 0;
  isRateRemindThisTime = false;
  const std::string stored = StoredSettings::GetString(std::string(LastRateTimeKey), "");
  const auto parsed = QxUtility::ParseNumber<double>(stored, QxUtility::NumberStyle::Float);
  if (!parsed) {
    // Text that does not parse counts as no earlier prompt, and this run keeps its chance.
    lastRateTime = 0;
    return;
  }
  lastRateTime = *parsed;
  // Far outside the calendar the millisecond count itself would overflow: compare directly.
  constexpr double kCalendarLimit = 3.0e11;  // seconds, beyond year 9999 either way
  const double now = MainController::GetCurrentTime();
  if (lastRateTime != 0) {
    // A prompt saved at 09:00 blocks a restart at 20:00 the same day, but not one on the next day.
    // A saved time ahead of the clock, as after the clock was set back, blocks too.
    isRateRemindThisTime = std::fabs(lastRateTime) > kCalendarLimit ? lastRateTime > now : IsTodayOrLater(lastRateTime, now);
  }
}

// Resets only the static state; the stored settings keep their values.
void CloudReview::ResetForTests() {
  isInitialized = false;
  isCanRate = false;
  isRateRemindThisTime = false;
  lastRateTime = 0;
}

}  // namespace nv1::game
