#pragma once
// The pause view over a battle ("Nv1BattlePauseView"). Its main page resumes, restarts or leaves
// the battle through the owner's callbacks (closing the view is the owner's); its settings page
// cycles the melee auto-target range (Off, Nearby, Whole field, both ways round) and switches
// smart healing, each change stored and saved at once. In Arabic those rows read from the right. The battle controller keeps the world,
// the animations, the touches and the battle clock still while the view is open.
//
// Initialize checks the template's references first: with one missing it logs the error and
// returns false, and the owner destroys the view so that the battle runs on. Destroyed, the view
// removes its listeners and drops its callbacks.
#include <functional>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

namespace nv1::game {

class Nv1BattlePauseViewController final : public Component {
  NV1_COMPONENT(Nv1BattlePauseViewController)

 public:
  using Action = std::function<void()>;
  static constexpr const char* PrefabName = "Nv1BattlePauseView";

  // False, with an error, when a template reference is missing (nothing is wired then).
  bool Initialize(Action onResume, Action onRestart, Action onMainMenu);

  void ShowMainPage();
  void ShowSettingsPage();
  // The settings page's texts and tick from the current settings.
  void RefreshSettings();
  bool IsSettingsPageShown() const { return settingsPage && settingsPage->activeSelf(); }

  // The range value's text key for a stored range value.
  static const char* DetectionRangeTextKey(int range);

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  bool HasAllReferences() const;
  // In a right-to-left language the settings rows run from the right (labels, then controls).
  void LayOutSettingsRowsInReadingDirection();
  void WireButtons();
  void UnwireButtons();
  void StepDetectionRange(int direction);
  void HandleResume();
  void HandleRestart();
  void HandleMainMenu();
  void HandlePreviousRange() { StepDetectionRange(-1); }
  void HandleNextRange() { StepDetectionRange(+1); }
  void HandleSmartHealing();

  Ref<SceneObject> mainPage;
  Ref<SceneObject> settingsPage;
  Ref<Image> titleImage;
  Ref<Image> resumeButtonImage;
  Ref<Image> restartButtonImage;
  Ref<Image> mainMenuButtonImage;
  Ref<Button> resumeButton;
  Ref<Button> restartButton;
  Ref<Button> mainMenuButton;
  Ref<Button> battleSettingsButton;
  Ref<Text> battleSettingsButtonText;
  Ref<Text> settingsTitleText;
  Ref<Text> detectionRangeTitleText;
  Ref<Text> detectionRangeValueText;
  Ref<Button> previousDetectionRangeButton;
  Ref<Button> nextDetectionRangeButton;
  Ref<Text> smartHealingTitleText;
  Ref<Button> smartHealingButton;
  Ref<Image> smartHealingTickImage;
  Ref<Button> settingsBackButton;
  bool settingsRowsRightToLeft = false;
  Action onResume;
  Action onRestart;
  Action onMainMenu;
};

}  // namespace nv1::game
