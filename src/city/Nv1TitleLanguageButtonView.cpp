/*
 * Connects the two title buttons to callbacks supplied by the owner. Initialize checks the
 * reflected references before it changes anything, then stores the callbacks and attaches the
 * click handlers; each handler plays the click sound and forwards to its callback if one is set.
 * Release detaches the handlers and drops the callbacks, and since OnDestroy runs it, no button
 * keeps a listener on a destroyed view.
 */
#include "src/city/Nv1TitleLanguageButtonView.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/data/MusicManager.h"
#include "src/app/Nv1LanguageSettings.h"

namespace nv1::game {

void Nv1TitleLanguageButtonView::Reflect(Reflector& r) {
  r.Field("languageButtonRoot", languageButtonRoot);
  r.Field("languageButton", languageButton);
  r.Field("languageText", languageText);
  r.Field("homeButtonRoot", homeButtonRoot);
  r.Field("homeButton", homeButton);
}

bool Nv1TitleLanguageButtonView::Initialize(Action onLanguage, Action onHome) {
  // The null tests must stay ahead of the hierarchy tests, which dereference the same references.
  // A failed check returns before any callback or listener is touched, so an earlier successful
  // setup stays in force.
  if (!languageButtonRoot || !languageButton || !languageText || !homeButtonRoot || !homeButton ||
      languageButton->sceneObject() != languageButtonRoot.get() ||
      languageText->sceneObject()->parent() != languageButtonRoot.get() ||
      homeButton->sceneObject() != homeButtonRoot.get()) {
    Log::Error("[Nv1Title] Nv1MainMenuHud 的标题右上角按钮静态引用不完整。", sceneObject());
    return false;
  }
  onLanguageRequested = std::move(onLanguage);
  onHomeRequested = std::move(onHome);
  // Removing first keeps a repeated Initialize from stacking a second listener on a button, which
  // could make one click call the owner twice.
  UnbindButtons();
  languageButton->onClick().AddListener(this, &Nv1TitleLanguageButtonView::HandleLanguageClicked);
  homeButton->onClick().AddListener(this, &Nv1TitleLanguageButtonView::HandleHomeClicked);
  // This class sets the label only here, so a later language change needs another Initialize to
  // show.
  languageText->SetText(Nv1LanguageSettings::GetDisplayName(Nv1LanguageSettings::CurrentLanguage()));
  return true;
}

void Nv1TitleLanguageButtonView::SetVisible(bool language, bool home) {
  if (languageButtonRoot) languageButtonRoot->SetActive(language);
  if (homeButtonRoot) homeButtonRoot->SetActive(home);
}

void Nv1TitleLanguageButtonView::Release() {
  UnbindButtons();
  onLanguageRequested = nullptr;
  onHomeRequested = nullptr;
}

void Nv1TitleLanguageButtonView::UnbindButtons() {
  if (languageButton) languageButton->onClick().RemoveListener(this, &Nv1TitleLanguageButtonView::HandleLanguageClicked);
  if (homeButton) homeButton->onClick().RemoveListener(this, &Nv1TitleLanguageButtonView::HandleHomeClicked);
}

void Nv1TitleLanguageButtonView::HandleLanguageClicked() {
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  if (onLanguageRequested) onLanguageRequested();
}

void Nv1TitleLanguageButtonView::HandleHomeClicked() {
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  if (onHomeRequested) onHomeRequested();
}

}  // namespace nv1::game
