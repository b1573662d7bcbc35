#pragma once
// The social popup: a close button, the Discord button and the credits button. The standard
// lay-out is always applied (Discord 168 below its anchor, credits 332, the leaderboard and
// achievement buttons hidden and never bound). Every button plays "sound_901".
#include "engine/core/Ref.h"
#include "src/ui/Nv1MenuPopup.h"

namespace nv1 {
class Text;
}

namespace nv1::game {

class Nv1SocialViewController final : public Nv1MenuPopup {
  NV1_COMPONENT(Nv1SocialViewController)
 public:
  static constexpr float InternationalDiscordButtonTop = 109.4f;
  static constexpr float InternationalLeaderboardButtonTop = 210.8f;
  static constexpr float InternationalAchievementButtonTop = 320.2f;
  static constexpr float InternationalCreditsButtonTop = 437.6f;
  static constexpr float StandardDiscordButtonTop = 168;
  static constexpr float StandardCreditsButtonTop = 332;

  Ref<Button> closeButton;
  Ref<Image> closeButtonImage;
  Ref<Text> titleText;
  Ref<Button> discordButton;
  Ref<Text> discordButtonText;
  Ref<Button> leaderboardButton;
  Ref<Text> leaderboardButtonText;
  Ref<Button> achievementButton;
  Ref<Text> achievementButtonText;
  Ref<Button> creditsButton;
  Ref<Text> creditsButtonText;

  // False, with "[Nv1SocialViewController] prefab 静态引用不完整。", when a reference is missing.
  bool Initialize(Action ownerOnClosed, Action ownerOnDiscordRequested, Action ownerOnLeaderboardRequested,
                  Action ownerOnAchievementRequested, Action ownerOnCreditsRequested);

  void Reflect(Reflector& r) override;

 private:
  void ApplyPlatformButtonLayout();
  void OnCloseClicked();
  void OnDiscordClicked();
  void OnCreditsClicked();
  void UnbindButtons() override;
  void ForgetCallbacks() override;
  bool ReportsCloseOnDestroy() const override { return true; }

  Action onDiscordRequested, onLeaderboardRequested, onAchievementRequested, onCreditsRequested;
};

}  // namespace nv1::game
