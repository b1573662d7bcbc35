/*
 * Runs the pause menu's two pages and passes the player's choices on. Initialize stores the
 * owner's callbacks, checks the references, sets pictures and texts, mirrors the settings rows if
 * needed, wires the buttons and opens the main page. The clicks on resume, restart and main menu
 * go to those callbacks, while the settings clicks write to Nv1BattleTargetingSettings and then
 * call RefreshSettings, which reads the values back. The view therefore keeps no copy of the
 * settings; its own state is the callbacks and the flag for the rows' current direction.
 */
#include "src/battle_ui/Nv1BattlePauseViewController.h"

#include <algorithm>
#include <initializer_list>

#include "engine/assets/Reflector.h"
#include "src/app/Nv1ArabicTextAdapter.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/ui/Nv1BattleModalViewController.h"
#include "src/battle/Nv1BattleTargetingSettings.h"

namespace nv1::game {
namespace {

// Moves a run of siblings across their parent as one piece, to the place its mirror image takes,
// keeping their order inside the run (so a selector's arrows keep their sides). Twice is none.
void MirrorAcrossParent(std::initializer_list<RectTransform*> run) {
  // The first element's parent stands for the whole run, so the run must hold at least one element
  // and all of them must share that parent.
  auto* parent = run.begin()[0]->parent()->AsRectTransform();
  if (!parent) return;
  const float width = parent->rect().width;
  float left = 0, right = 0;
  bool first = true;
  for (RectTransform* r : run) {
    // Turns anchors and offsets into edges measured from the parent's left side, so that elements
    // with different anchors can be compared.
    const float l = width * r->anchorMin().x + r->offsetMin().x;
    const float h = width * r->anchorMax().x + r->offsetMax().x;
    // The first element sets both edges outright; starting from the zeros above would stretch the
    // run to the parent's left side.
    left = first ? l : std::min(left, l);
    right = first ? h : std::max(right, h);
    first = false;
  }
  // The run's left margin becomes its right margin. In a parent 1000 wide, a run from 100 to 300
  // shifts by 1000 - 100 - 300 = 600 and ends at 700 to 900; a second call shifts it by -600, back
  // to where it began.
  const float shift = width - left - right;
  for (RectTransform* r : run) r->SetAnchoredPosition({r->anchoredPosition().x + shift, r->anchoredPosition().y});
}

}  // namespace

// These are the same twenty references that HasAllReferences tests; a new one belongs in both
// lists.
void Nv1BattlePauseViewController::Reflect(Reflector& r) {
  r.Field("mainPage", mainPage);
  r.Field("settingsPage", settingsPage);
  r.Field("titleImage", titleImage);
  r.Field("resumeButtonImage", resumeButtonImage);
  r.Field("restartButtonImage", restartButtonImage);
  r.Field("mainMenuButtonImage", mainMenuButtonImage);
  r.Field("resumeButton", resumeButton);
  r.Field("restartButton", restartButton);
  r.Field("mainMenuButton", mainMenuButton);
  r.Field("battleSettingsButton", battleSettingsButton);
  r.Field("battleSettingsButtonText", battleSettingsButtonText);
  r.Field("settingsTitleText", settingsTitleText);
  r.Field("detectionRangeTitleText", detectionRangeTitleText);
  r.Field("detectionRangeValueText", detectionRangeValueText);
  r.Field("previousDetectionRangeButton", previousDetectionRangeButton);
  r.Field("nextDetectionRangeButton", nextDetectionRangeButton);
  r.Field("smartHealingTitleText", smartHealingTitleText);
  r.Field("smartHealingButton", smartHealingButton);
  r.Field("smartHealingTickImage", smartHealingTickImage);
  r.Field("settingsBackButton", settingsBackButton);
}

// Initialize and the methods it calls to lay out and wire the page dereference these without
// further checks, so this test has to pass first.
bool Nv1BattlePauseViewController::HasAllReferences() const {
  return mainPage && settingsPage && titleImage && resumeButtonImage && restartButtonImage && mainMenuButtonImage &&
         resumeButton && restartButton && mainMenuButton && battleSettingsButton && battleSettingsButtonText &&
         settingsTitleText && detectionRangeTitleText && detectionRangeValueText && previousDetectionRangeButton &&
         nextDetectionRangeButton && smartHealingTitleText && smartHealingButton && smartHealingTickImage &&
         settingsBackButton;
}

bool Nv1BattlePauseViewController::Initialize(Action resume, Action restart, Action mainMenu) {
  // The callbacks are stored before the check, so a view that fails it still holds them until
  // OnDestroy.
  onResume = std::move(resume);
  onRestart = std::move(restart);
  onMainMenu = std::move(mainMenu);
  if (!HasAllReferences()) {
    Log::Error("[Nv1BattlePauseViewController] Nv1BattlePauseView prefab 静态引用不完整。", sceneObject());
    return false;
  }
  // Each picture at its pixel size x 1.1742958, when it loads.
  Nv1BattleModalViewController::ApplySourceSprite(titleImage.get(), "plate_pause_text", 1);
  Nv1BattleModalViewController::ApplySourceSprite(resumeButtonImage.get(), "bt_resume", 1);
  Nv1BattleModalViewController::ApplySourceSprite(restartButtonImage.get(), "bt_restart", 1);
  Nv1BattleModalViewController::ApplySourceSprite(mainMenuButtonImage.get(), "bt_mainmenu", 1);
  // The settings page's back carries its word too: the player's language's picture, at the
  // template's size (it is drawn at that size).
  if (auto* backImage = dynamic_cast<Image*>(settingsBackButton->targetGraphic()))
    Nv1BattleModalViewController::ApplySprite(backImage, "bt_settings_back");
  const std::string settings = QxGameLocaleString::GetLocaleString("BATTLE_SETTINGS");
  battleSettingsButtonText->SetText(settings);
  settingsTitleText->SetText(settings);
  detectionRangeTitleText->SetText(QxGameLocaleString::GetLocaleString("BATTLE_TARGETING_MELEE"));
  smartHealingTitleText->SetText(QxGameLocaleString::GetLocaleString("BATTLE_SMART_HEALING"));
  // Mirroring works on the labels' present anchors, offsets and alignment, not on their texts.
  LayOutSettingsRowsInReadingDirection();
  WireButtons();
  ShowMainPage();
  RefreshSettings();
  return true;
}

void Nv1BattlePauseViewController::LayOutSettingsRowsInReadingDirection() {
  const bool rightToLeft = Nv1LanguageSettings::CurrentLanguage() == Qx_Language_Type::Arabic;
  // The mirroring is relative and undoes itself when repeated, so it runs only when the wanted
  // direction differs from the one the rows have now. A second Initialize in Arabic changes
  // nothing, and one after a switch to another language turns the rows back.
  if (rightToLeft == settingsRowsRightToLeft) return;
  settingsRowsRightToLeft = rightToLeft;
  // Arabic reads each row from the right: its label right-aligned at the right, its control at
  // the left; the selector moves whole, its previous arrow still the left one.
  for (Text* label : {detectionRangeTitleText.get(), smartHealingTitleText.get()}) {
    // Each label is a run of its own, so it crosses its row independently of the other label.
    // Moving the box alone would leave the text aligned to the wrong edge of it, hence the
    // alignment change that follows.
    MirrorAcrossParent({label->rectTransform()});
    label->SetAlignment(Nv1ArabicTextAdapter::MirrorHorizontalAlignment(label->alignment()));
  }
  // Passed as one run, the three parts get the same shift. Mirrored one by one, the two arrows
  // would trade places.
  MirrorAcrossParent({previousDetectionRangeButton->rectTransform(), detectionRangeValueText->rectTransform(),
                      nextDetectionRangeButton->rectTransform()});
  MirrorAcrossParent({smartHealingButton->rectTransform()});
}

void Nv1BattlePauseViewController::WireButtons() {
  UnwireButtons();  // each listener once, however often this runs
  resumeButton->onClick().AddListener(this, &Nv1BattlePauseViewController::HandleResume);
  restartButton->onClick().AddListener(this, &Nv1BattlePauseViewController::HandleRestart);
  mainMenuButton->onClick().AddListener(this, &Nv1BattlePauseViewController::HandleMainMenu);
  battleSettingsButton->onClick().AddListener(this, &Nv1BattlePauseViewController::ShowSettingsPage);
  previousDetectionRangeButton->onClick().AddListener(this, &Nv1BattlePauseViewController::HandlePreviousRange);
  nextDetectionRangeButton->onClick().AddListener(this, &Nv1BattlePauseViewController::HandleNextRange);
  smartHealingButton->onClick().AddListener(this, &Nv1BattlePauseViewController::HandleSmartHealing);
  settingsBackButton->onClick().AddListener(this, &Nv1BattlePauseViewController::ShowMainPage);
}

// Each button is tested here because OnDestroy also runs for a view whose template lacked some of
// them.
void Nv1BattlePauseViewController::UnwireButtons() {
  if (resumeButton) resumeButton->onClick().RemoveListener(this, &Nv1BattlePauseViewController::HandleResume);
  if (restartButton) restartButton->onClick().RemoveListener(this, &Nv1BattlePauseViewController::HandleRestart);
  if (mainMenuButton) mainMenuButton->onClick().RemoveListener(this, &Nv1BattlePauseViewController::HandleMainMenu);
  if (battleSettingsButton)
    battleSettingsButton->onClick().RemoveListener(this, &Nv1BattlePauseViewController::ShowSettingsPage);
  if (previousDetectionRangeButton)
    previousDetectionRangeButton->onClick().RemoveListener(this, &Nv1BattlePauseViewController::HandlePreviousRange);
  if (nextDetectionRangeButton)
    nextDetectionRangeButton->onClick().RemoveListener(this, &Nv1BattlePauseViewController::HandleNextRange);
  if (smartHealingButton)
    smartHealingButton->onClick().RemoveListener(this, &Nv1BattlePauseViewController::HandleSmartHealing);
  if (settingsBackButton)
    settingsBackButton->onClick().RemoveListener(this, &Nv1BattlePauseViewController::ShowMainPage);
}

// Clearing the callbacks also releases whatever the owner captured in them.
void Nv1BattlePauseViewController::OnDestroy() {
  UnwireButtons();
  onResume = nullptr;
  onRestart = nullptr;
  onMainMenu = nullptr;
}

void Nv1BattlePauseViewController::ShowMainPage() {
  if (mainPage) mainPage->SetActive(true);
  if (settingsPage) settingsPage->SetActive(false);
}

// The values are read again at each opening, so a change made elsewhere since the last refresh
// shows up.
void Nv1BattlePauseViewController::ShowSettingsPage() {
  if (mainPage) mainPage->SetActive(false);
  if (settingsPage) settingsPage->SetActive(true);
  RefreshSettings();
}

// A value that is neither None nor Small gets the full-screen text, so an out-of-range number
// still yields a valid key.
const char* Nv1BattlePauseViewController::DetectionRangeTextKey(int range) {
  if (range == static_cast<int>(Nv1BattleDetectionRange::None)) return "BATTLE_DETECTION_NONE";
  if (range == static_cast<int>(Nv1BattleDetectionRange::Small)) return "BATTLE_DETECTION_SMALL";
  return "BATTLE_DETECTION_FULL_SCREEN";
}

// Both references are tested because this is public and may be called on a view that failed
// Initialize.
void Nv1BattlePauseViewController::RefreshSettings() {
  if (detectionRangeValueText)
    detectionRangeValueText->SetText(QxGameLocaleString::GetLocaleString(
        DetectionRangeTextKey(static_cast<int>(Nv1BattleTargetingSettings::DetectionRange()))));
  if (smartHealingTickImage) smartHealingTickImage->sceneObject()->SetActive(Nv1BattleTargetingSettings::IsSmartHealingEnabled());
}

void Nv1BattlePauseViewController::StepDetectionRange(int direction) {
  const int current = static_cast<int>(Nv1BattleTargetingSettings::DetectionRange());
  // Adding 3 keeps the left side of % from going negative, since C++ would give -1 % 3 = -1.
  // Stepping back from 0 gives (0 - 1 + 3) % 3 = 2, and stepping on from 2 gives (2 + 1 + 3) % 3 =
  // 0. This relies on the range's values being 0, 1 and 2; a fourth would need both threes
  // changed.
  Nv1BattleTargetingSettings::SetDetectionRange(static_cast<Nv1BattleDetectionRange>((current + direction + 3) % 3));
  RefreshSettings();
}

void Nv1BattlePauseViewController::HandleSmartHealing() {
  // The new state is the opposite of the stored one, not of the tick, so a stale tick cannot
  // reverse the choice.
  Nv1BattleTargetingSettings::SetSmartHealingEnabled(!Nv1BattleTargetingSettings::IsSmartHealingEnabled());
  RefreshSettings();
}

// The owner's callbacks may destroy this view: each is taken into a local first.
void Nv1BattlePauseViewController::HandleResume() {
  // OnDestroy empties onResume, which would otherwise destroy the function while it is still
  // running. With no callback set, the click does nothing.
  if (Action action = onResume) action();
}

void Nv1BattlePauseViewController::HandleRestart() {
  if (Action action = onRestart) action();
}

void Nv1BattlePauseViewController::HandleMainMenu() {
  if (Action action = onMainMenu) action();
}

}  // namespace nv1::game
