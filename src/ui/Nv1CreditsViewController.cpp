/*
 * Fills the credits popup with localized text and sends its two buttons to the base popup's
 * closing. Initialize hands the close callback to the base, keeps the contact callback, checks the
 * references, sets the titles and name rows and binds the buttons last, so a popup with a missing
 * reference never gets listeners from it. The name rows are built by Names from the static key
 * lists, which other code can read through the same accessors.
 */
#include "src/ui/Nv1CreditsViewController.h"

#include <string>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"

namespace nv1::game {

namespace {

// Joins the translated keys first, then the fixed names, which skip the locale look-up. Two keys
// and one fixed name give "A / B / C"; two empty lists give an empty string.
std::string Names(const std::vector<std::string_view>& keys, const std::vector<std::string_view>& fixed = {}) {
  std::string out;
  for (std::string_view key : keys) out += (out.empty() ? "" : " / ") + QxGameLocaleString::GetLocaleString(key);
  // The separator depends on whether anything has been written so far, not on the index, so fixed
  // names with no keys before them start without one. The view is turned into a string because it
  // cannot be appended to a character pointer with +.
  for (std::string_view name : fixed) out += (out.empty() ? "" : " / ") + std::string(name);
  return out;
}

}  // namespace

const std::vector<std::string_view>& Nv1CreditsViewController::GameDesignNameKeys() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid; the views point at string literals, which live just as long. The lists below work the
  // same way. Their order is the order on screen.
  static const std::vector<std::string_view> keys = {"ABOUT_VIEW_LINA_HARTWELL", "ABOUT_VIEW_TOMAS_RIBEIRO",
                                                     "ABOUT_VIEW_YUKI_ASANO", "ABOUT_VIEW_OMAR_HADDAD"};
  return keys;
}
const std::vector<std::string_view>& Nv1CreditsViewController::ArtNameKeys() {
  static const std::vector<std::string_view> keys = {"ABOUT_VIEW_GRETA_LUND", "ABOUT_VIEW_PAVEL_NOVAK",
                                                     "ABOUT_VIEW_SOFIA_MARIN"};
  return keys;
}
const std::vector<std::string_view>& Nv1CreditsViewController::EngineeringNameKeys() {
  static const std::vector<std::string_view> keys = {"ABOUT_VIEW_KENJI_MORI", "ABOUT_VIEW_FELIX_BRANDT"};
  return keys;
}
const std::vector<std::string_view>& Nv1CreditsViewController::MusicNameKeys() {
  static const std::vector<std::string_view> keys = {"ABOUT_VIEW_AMARA_OBI"};
  return keys;
}
const std::vector<std::string_view>& Nv1CreditsViewController::SpecialThanksNameKeys() {
  // Two of these keys are in the game design list too. Each row is built by itself, so those names
  // appear in both.
  static const std::vector<std::string_view> keys = {"ABOUT_VIEW_NADIA_SOREN", "ABOUT_VIEW_IVO_CARDOSO",
                                                     "ABOUT_VIEW_LINA_HARTWELL", "ABOUT_VIEW_TOMAS_RIBEIRO"};
  return keys;
}
const std::vector<std::string_view>& Nv1CreditsViewController::SpecialThanksFixedNames() {
  static const std::vector<std::string_view> names = {"The Lamplighter regulars", "Harbour Street Players",
                                                      "Everyone who fought for Lanternside"};
  return names;
}

// Only the references are registered; the contact callback is handed over at run time by
// Initialize.
void Nv1CreditsViewController::Reflect(Reflector& r) {
  r.Field("closeButton", closeButton);
  r.Field("closeButtonImage", closeButtonImage);
  r.Field("mailUsButton", mailUsButton);
  r.Field("mailUsButtonImage", mailUsButtonImage);
  r.Field("mailUsButtonText", mailUsButtonText);
  r.Field("gameNameText", gameNameText);
  r.Field("developedByText", developedByText);
  r.Field("weChatText", weChatText);
  r.Field("gameDesignTitleText", gameDesignTitleText);
  r.Field("gameDesignNamesText", gameDesignNamesText);
  r.Field("artTitleText", artTitleText);
  r.Field("artNamesText", artNamesText);
  r.Field("engineeringTitleText", engineeringTitleText);
  r.Field("engineeringNamesText", engineeringNamesText);
  r.Field("musicTitleText", musicTitleText);
  r.Field("musicNamesText", musicNamesText);
  r.Field("specialThanksTitleText", specialThanksTitleText);
  r.Field("specialThanksNamesText", specialThanksNamesText);
}

bool Nv1CreditsViewController::Initialize(Action ownerOnClosed, Action ownerOnMailUsRequested) {
  // Both callbacks are stored before the references are checked, so they are held even when this
  // returns false.
  BeginInitialize(std::move(ownerOnClosed));
  onMailUsRequested = std::move(ownerOnMailUsRequested);
  // The list holds pointers because an initializer list cannot hold references, and copying each
  // Ref is not needed to test it.
  for (const Ref<Text>* text : {&mailUsButtonText, &gameNameText, &developedByText, &weChatText, &gameDesignTitleText,
                                &gameDesignNamesText, &artTitleText, &artNamesText, &engineeringTitleText,
                                &engineeringNamesText, &musicTitleText, &musicNamesText, &specialThanksTitleText,
                                &specialThanksNamesText})
    if (!*text) {
      Log::Error("[Nv1CreditsViewController] prefab 静态引用不完整。", sceneObject());
      return false;
    }
  if (!closeButton || !closeButtonImage || !mailUsButton || !mailUsButtonImage) {
    Log::Error("[Nv1CreditsViewController] prefab 静态引用不完整。", sceneObject());
    return false;
  }
  TrySetSprite(closeButtonImage.get(), "bt_x");
  // Dereferences without a test, which is why it comes after both reference checks.
  auto text = [](const Ref<Text>& t, std::string_view key) { t->SetText(QxGameLocaleString::GetLocaleString(key)); };
  text(mailUsButtonText, "CREDITS_CONTACT_US");
  text(gameNameText, "GAME_NAME");
  text(developedByText, "DEV_BY");
  text(weChatText, "ABOUT_VIEW_WECHAT");
  text(gameDesignTitleText, "ABOUT_VIEW_GAME_DESIGN");
  text(artTitleText, "ABOUT_VIEW_ART");
  text(engineeringTitleText, "ABOUT_VIEW_ENGINEERING");
  text(musicTitleText, "ABOUT_VIEW_MUSIC");
  text(specialThanksTitleText, "ABOUT_VIEW_SPECIAL");
  gameDesignNamesText->SetText(Names(GameDesignNameKeys()));
  artNamesText->SetText(Names(ArtNameKeys()));
  engineeringNamesText->SetText(Names(EngineeringNameKeys()));
  musicNamesText->SetText(Names(MusicNameKeys()));
  // The one row that adds names which are the same in every language, placed after the translated
  // ones.
  specialThanksNamesText->SetText(Names(SpecialThanksNameKeys(), SpecialThanksFixedNames()));
  // Clears earlier listeners first, so that a second Initialize does not leave two on a button and
  // handle one click twice.
  UnbindButtons();
  closeButton->onClick().AddListener(this, &Nv1CreditsViewController::OnCloseClicked);
  mailUsButton->onClick().AddListener(this, &Nv1CreditsViewController::OnMailUsClicked);
  return true;
}

void Nv1CreditsViewController::OnCloseClicked() { ClosePressed(false); }
// The callback goes along to ClosePressed instead of being called here, which leaves the order of
// closing and calling to the base.
void Nv1CreditsViewController::OnMailUsClicked() { ClosePressed(true, onMailUsRequested); }

void Nv1CreditsViewController::UnbindButtons() {
  // The buttons are tested because this is also the base's hook for unbinding and may run when a
  // reference is unset.
  if (closeButton) closeButton->onClick().RemoveListener(this, &Nv1CreditsViewController::OnCloseClicked);
  if (mailUsButton) mailUsButton->onClick().RemoveListener(this, &Nv1CreditsViewController::OnMailUsClicked);
}

}  // namespace nv1::game
