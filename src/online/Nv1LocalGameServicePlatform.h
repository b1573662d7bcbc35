#pragma once
// The game service as this machine has it: none (the default), or the local game service of our
// own, chosen by the setting "NV1_GAME_SERVICE" ("none" or "local"). The local one's behaviour
// comes from settings too:
//   NV1_LOCAL_GAME_SERVICE_SIGN_IN         "succeed" (default) or "fail"
//   NV1_LOCAL_GAME_SERVICE_REPORTS         "succeed" (default) or "fail"
//   NV1_LOCAL_GAME_SERVICE_DELAY_SECONDS   seconds of real time before each answer (default 0)
// Its leaderboard and achievement screens are lists shown in the game.
#include <memory>
#include <string>

#include "engine/platform/LocalGameService.h"
#include "src/online/QxSNSGameCenter.h"

namespace nv1::game {

class Nv1LocalGameServicePlatform final : public IQxSNSPlatform {
 public:
  Nv1LocalGameServicePlatform(std::string dataFolder, LocalGameServiceOptions options);

  bool IsLocalUserAuthenticated() const override { return service_.IsAuthenticated(); }
  std::string LocalUserId() const override { return service_.PlayerId(); }
  void Authenticate(std::function<void(bool, std::string)> completed) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> completed) override;
  void ReportProgress(const std::string& achievementId, double percentComplete,
                      std::function<void(bool)> completed) override;
  void ShowLeaderboardUI() override;
  void ShowAchievementsUI() override;

  const LocalGameService& service() const { return service_; }

  // Installs the game service the settings choose (nothing for "none"); an unknown choice, or
  // an unreadable local option, is reported by its setting's name and leaves no service.
  static void InstallFromSettings(const std::string& dataFolder);

  // The name a player reads for a leaderboard or achievement id.
  static std::string DisplayName(const std::string& id);

 private:
  LocalGameService service_;
};

}  // namespace nv1::game
