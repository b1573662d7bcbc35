/*
 * Fills and wires the popup from its prefab references. Initialize stores the owner's callbacks,
 * checks the references, sets the sprite and the texts, applies the layout and only then binds the
 * three visible buttons. Their click handlers all go through ClosePressed, and the Discord and
 * credits handlers also hand it the owner's matching callback.
 */
#include "src/ui/Nv1SocialViewController.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"

namespace nv1::game {

void Nv1SocialViewController::Reflect(Reflector& r) {
  // The string is the name the field is reflected under; renaming the C++ member alone does not
  // change it.
  r.Field("closeButton", closeButton);
  r.Field("closeButtonImage", closeButtonImage);
  r.Field("titleText", titleText);
  r.Field("discordButton", discordButton);
  r.Field("discordButtonText", discordButtonText);
  r.Field("leaderboardButton", leaderboardButton);
  r.Field("leaderboardButtonText", leaderboardButtonText);
  r.Field("achievementButton", achievementButton);
  r.Field("achievementButtonText", achievementButtonText);
  r.Field("creditsButton", creditsButton);
  r.Field("creditsButtonText", creditsButtonText);
}

bool Nv1SocialViewController::Initialize(Action ownerOnClosed, Action ownerOnDiscordRequested,
                                         Action ownerOnLeaderboardRequested, Action ownerOnAchievementRequested,
                                         Action ownerOnCreditsRequested) {
  BeginInitialize(std::move(ownerOnClosed));
  // The callbacks are stored before the reference check, so they are held even when Initialize
  // returns false.
  onDiscordRequested = std::move(ownerOnDiscordRequested);
  onLeaderboardRequested = std::move(ownerOnLeaderboardRequested);
  onAchievementRequested = std::move(ownerOnAchievementRequested);
  onCreditsRequested = std::move(ownerOnCreditsRequested);
  // The leaderboard and achievement references are required although their buttons end up hidden,
  // because the text and layout steps below use them without a check.
  if (!closeButton || !closeButtonImage || !titleText || !discordButton || !discordButtonText || !leaderboardButton ||
      !leaderboardButtonText || !achievementButton || !achievementButtonText || !creditsButton || !creditsButtonText) {
    Log::Error("[Nv1SocialViewController] prefab 静态引用不完整。", sceneObject());
    return false;
  }
  TrySetSprite(closeButtonImage.get(), "bt_x");
  titleText->SetText(QxGameLocaleString::GetLocaleString("SOCIAL_TITLE"));
  discordButtonText->SetText(QxGameLocaleString::GetLocaleString("SOCIAL_EMAIL"));
  leaderboardButtonText->SetText(QxGameLocaleString::GetLocaleString("SOCIAL_LEADERBOARD"));
  achievementButtonText->SetText(QxGameLocaleString::GetLocaleString("SOCIAL_ACHIEVEMENTS"));
  creditsButtonText->SetText(QxGameLocaleString::GetLocaleString("SOCIAL_CREDITS"));
  ApplyPlatformButtonLayout();
  // Removing first keeps a second Initialize from binding the same handlers twice, which would run
  // one click's action two times.
  UnbindButtons();
  closeButton->onClick().AddListener(this, &Nv1SocialViewController::OnCloseClicked);
  discordButton->onClick().AddListener(this, &Nv1SocialViewController::OnDiscordClicked);
  creditsButton->onClick().AddListener(this, &Nv1SocialViewController::OnCreditsClicked);
  return true;
}

// Needs the four buttons to be present, so it runs only after Initialize's check. Positions are
// set outright, which makes repeating it harmless to the layout.
void Nv1SocialViewController::ApplyPlatformButtonLayout() {
  auto top = [](Button* button, float distance) {
    // The distance is measured downwards, so 168 becomes y = -168, while x stays as it was.
    RectTransform* rt = button->rectTransform();
    rt->SetAnchoredPosition({rt->anchoredPosition().x, -distance});
  };
  top(discordButton.get(), StandardDiscordButtonTop);
  top(creditsButton.get(), StandardCreditsButtonTop);
  leaderboardButton->sceneObject()->SetActive(false);
  achievementButton->sceneObject()->SetActive(false);
  Log::Info("----Nv1SocialViewController.ApplyPlatformButtonLayout---- 2026-07-31 Kf 非 QX_IOS_INTL，仅显示 Discord 与制作群。");
}

void Nv1SocialViewController::OnCloseClicked() { ClosePressed(true); }
// The owner's callback is handed over instead of being called here, which leaves its timing
// relative to the close to ClosePressed.
void Nv1SocialViewController::OnDiscordClicked() { ClosePressed(true, onDiscordRequested); }
void Nv1SocialViewController::OnCreditsClicked() { ClosePressed(true, onCreditsRequested); }

// As an override this can be called through the base class, without Initialize's reference check
// before it, so each button is tested first.
void Nv1SocialViewController::UnbindButtons() {
  if (closeButton) closeButton->onClick().RemoveListener(this, &Nv1SocialViewController::OnCloseClicked);
  if (discordButton) discordButton->onClick().RemoveListener(this, &Nv1SocialViewController::OnDiscordClicked);
  if (creditsButton) creditsButton->onClick().RemoveListener(this, &Nv1SocialViewController::OnCreditsClicked);
}

// Drops the four callbacks stored here, and with them whatever they captured; the close callback
// was handed to BeginInitialize and is not touched.
void Nv1SocialViewController::ForgetCallbacks() {
  onDiscordRequested = onLeaderboardRequested = onAchievementRequested = onCreditsRequested = nullptr;
}

}  // namespace nv1::game
