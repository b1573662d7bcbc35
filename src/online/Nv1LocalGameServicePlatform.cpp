/*
 * Backs the game's sign-in, score and achievement calls with a LocalGameService and shows its
 * records as lists inside the game. InstallFromSettings decides whether such a platform exists at
 * all and hands it to QxSNSGameCenter. From then on sign-in and reports are forwarded to service_
 * with their callbacks, while the two list screens read the stored entries back, name them through
 * DisplayName and pass text rows to the dashboard view.
 */
#include "src/online/Nv1LocalGameServicePlatform.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "engine/assets/PackageSettings.h"
#include "engine/core/Log.h"
#include "src/app/QxGameLocaleString.h"
#include "src/data/QxDataManager.h"
#include "src/online/Nv1ServiceSettings.h"
#include "src/ui/Nv1GameServiceDashboardView.h"

namespace nv1::game {

namespace {

constexpr const char* kChoiceSetting = "NV1_GAME_SERVICE";
constexpr const char* kSignInSetting = "NV1_LOCAL_GAME_SERVICE_SIGN_IN";
constexpr const char* kReportsSetting = "NV1_LOCAL_GAME_SERVICE_REPORTS";
constexpr const char* kDelaySetting = "NV1_LOCAL_GAME_SERVICE_DELAY_SECONDS";

// "succeed" or "fail"; nothing for anything else.
std::optional<bool> ReadOutcome(const char* setting) {
  // ReadChoice gives a position, and 0 is "succeed". An empty result stays empty, so the caller
  // can tell an unreadable setting from a chosen "fail".
  const auto choice = Nv1ServiceSettings::ReadChoice(setting, {"succeed", "fail"});
  return choice ? std::optional<bool>(*choice == 0) : std::nullopt;
}

std::string FormatPercent(double percent) {
  char text[16];
  // Rounds to a whole number: 66.7 gives "67%". The doubled percent sign prints one, and snprintf
  // cuts text that would overrun the buffer.
  std::snprintf(text, sizeof text, "%.0f%%", percent);
  return text;
}

}  // namespace

Nv1LocalGameServicePlatform::Nv1LocalGameServicePlatform(std::string dataFolder, LocalGameServiceOptions options)
    : service_(std::move(dataFolder), std::move(options)) {}

void Nv1LocalGameServicePlatform::Authenticate(std::function<void(bool, std::string)> completed) {
  service_.Authenticate(std::move(completed));
}

void Nv1LocalGameServicePlatform::ReportScore(int64_t score, const std::string& leaderboardId,
                                              std::function<void(bool)> completed) {
  service_.ReportScore(score, leaderboardId, std::move(completed));
}

void Nv1LocalGameServicePlatform::ReportProgress(const std::string& achievementId, double percentComplete,
                                                 std::function<void(bool)> completed) {
  service_.ReportProgress(achievementId, percentComplete, std::move(completed));
}

void Nv1LocalGameServicePlatform::ShowLeaderboardUI() {
  // The rows are text built at the moment of the call, so an empty service gives an empty list,
  // not an error.
  std::vector<Nv1GameServiceDashboardView::Row> rows;
  for (const auto& entry : service_.Leaderboards())
    rows.emplace_back(DisplayName(entry.leaderboardId), std::to_string(entry.bestScore));
  // The method returns nothing, so a view that cannot be shown is reported by an exception the
  // caller has to handle.
  if (!Nv1GameServiceDashboardView::Show("SOCIAL_LEADERBOARD", rows))
    throw std::runtime_error("the leaderboard list cannot be shown");
}

void Nv1LocalGameServicePlatform::ShowAchievementsUI() {
  std::vector<Nv1GameServiceDashboardView::Row> rows;
  for (const auto& entry : service_.Achievements())
    rows.emplace_back(DisplayName(entry.achievementId), FormatPercent(entry.percentComplete));
  // As with the leaderboards, a failed Show reaches the caller as an exception.
  if (!Nv1GameServiceDashboardView::Show("SOCIAL_ACHIEVEMENTS", rows))
    throw std::runtime_error("the achievement list cannot be shown");
}

std::string Nv1LocalGameServicePlatform::DisplayName(const std::string& id) {
  // The two leaderboards have fixed ids with localised names; any other id is looked up among the
  // achievements.
  if (id == "com.qxgames.nv.arena") return QxGameLocaleString::GetLocaleString("GAME_SERVICE_BOARD_ARENA");
  if (id == "com.qxgames.nv.gang") return QxGameLocaleString::GetLocaleString("GAME_SERVICE_BOARD_GANG");
  // Null rows and rows with an empty name are passed over, so the player sees the raw id instead
  // of a blank line. The same happens when there is no data manager.
  if (const auto data = QxDataManager::ShareDataManager())
    for (const auto& title : data->achievementArray)
      if (title && title->gcAchiId == id && !title->name.empty()) return title->name;
  return id;
}

void Nv1LocalGameServicePlatform::InstallFromSettings(const std::string& dataFolder) {
  const std::string choice = PackageSettings::GetString(kChoiceSetting, "none");
  // Having no service is the default and a normal state, so this return is silent, unlike the one
  // for an unknown choice.
  if (choice == "none") return;
  if (choice != "local") {
    Log::Error(std::string("[QxSNSGameCenter] unknown game service in the setting ") + kChoiceSetting +
               "; the game runs without one");
    return;
  }
  const auto signIn = ReadOutcome(kSignInSetting);
  const auto reports = ReadOutcome(kReportsSetting);
  const auto delay = Nv1ServiceSettings::ReadSeconds(kDelaySetting, "0");
  // Each option is checked before any is used; the first unreadable one is logged and ends the
  // setup, which makes the dereferences further down valid.
  for (const auto& [ok, setting] : {std::pair{signIn.has_value(), kSignInSetting},
                                    std::pair{reports.has_value(), kReportsSetting},
                                    std::pair{delay.has_value(), kDelaySetting}}) {
    if (ok) continue;
    Log::Error(std::string("[QxSNSGameCenter] the setting ") + setting +
               " is not understood; the game runs without a game service");
    return;
  }
  LocalGameServiceOptions options;
  options.signInSucceeds = *signIn;
  options.reportsSucceed = *reports;
  options.answerDelaySeconds = *delay;
  // SetPlatform is reached only with a complete set of options, so the earlier returns leave the
  // current platform untouched.
  QxSNSGameCenter::SetPlatform(std::make_shared<Nv1LocalGameServicePlatform>(dataFolder, std::move(options)));
}

}  // namespace nv1::game
