#pragma once
// The victory modal ("Nv1BattleWinView"): the battle time and the damage the team took, each
// with its rank letter, the total rank, and the CP and money won (a reward group shows only
// when it is above 0). Everything is stacked top-centred and revealed in nine unscaled steps
// with sounds (105 after each row's rank, 104 after the total rank) and a shake of the whole
// modal; the close button works from the total rank on.
//
// Reward amounts are grouped the same way in every language: ASCII digits with a comma every
// three digits ("+ 1,500"), so one rule reads the same on every device.
#include <string>
#include <vector>

#include "src/ui/Nv1BattleModalViewController.h"

namespace nv1::game {

class Nv1BattleWinViewController final : public Nv1BattleModalViewController {
  NV1_COMPONENT(Nv1BattleWinViewController)

 public:
  static constexpr float RootOuterPadding = 23.485916f;
  static constexpr float ResultTitleTop = 129.17253f;
  static constexpr float ResultTitleSpacing = 18.788733f;
  static constexpr float BattleTimeSpacing = 14.091549f;
  static constexpr float TeamHurtSpacing = 18.788733f;
  static constexpr float TotalResultSpacing = 18.788733f;
  static constexpr float EvaluationTitleValueSpacing = 18.788733f;
  static constexpr float EvaluationValueRankSpacing = 9.394366f;
  static constexpr float RewardContentSpacing = 11.742958f;
  static constexpr float RewardGroupSpacing = 89.24648f;
  static constexpr float ShakeMaxOffset = 18.788733f;
  static constexpr float RootFadeDuration = 0.4f;
  static constexpr float RevealDelay = 0.2f;
  static constexpr float RevealDuration = 0.2f;
  static constexpr float ShakeDuration = 0.1f;
  static constexpr float RootTargetAlpha = 0.7f;
  static constexpr int RevealGroupCount = 4;

  // The levels are BATTLE_RESULT_LEVEL values. False, with an error, when the template is
  // incomplete: the owner then treats the modal as absent.
  bool Initialize(float battleTime, int teamHurt, int timeLevel, int hurtLevel, int totalLevel, int rewardCP,
                  int rewardMoney, Action closedCallback);

  // Minutes, one grave accent, seconds and two grave accents: 125.9 s reads 2`5``.
  static std::string FormatBattleTime(float seconds);
  static std::string ResolveRankSpriteName(int level);
  // "+ " and the amount with its thousands grouped by commas.
  static std::string FormatRewardValue(int value);

  void Reflect(Reflector& r) override;

 protected:
  void OnShown() override;
  void OnRectTransformDimensionsChange() override;

 private:
  bool HasAllReferences() const;
  void RefreshSourceLayout();
  void LayoutEvaluationRow(RectTransform* row, RectTransform* title, RectTransform* value, RectTransform* rank);
  static Vector2 LayoutRewardGroup(RectTransform* group, RectTransform* icon, RectTransform* value);
  void PreparePresentationVisuals();
  Task<void> PlayRevealAsync(CancellationToken token);
  Task<void> RevealGroupAsync(CanvasGroup* group, CancellationToken token);
  Task<void> RevealRewardsAsync(CancellationToken token);

  Ref<CanvasGroup> rootCanvasGroup;
  Ref<RectTransform> contentRootTransform;
  Ref<Image> resultTitleImage;
  Ref<Text> battleTimeTitleText;
  Ref<Text> battleTimeValueText;
  Ref<Image> battleTimeRankImage;
  Ref<Text> teamHurtTitleText;
  Ref<Text> teamHurtValueText;
  Ref<Image> teamHurtRankImage;
  Ref<Text> totalResultTitleText;
  Ref<Image> totalResultRankImage;
  Ref<SceneObject> cpRewardGroup;
  Ref<CanvasGroup> cpRewardCanvasGroup;
  Ref<Image> cpRewardIconImage;
  Ref<Text> cpRewardValueText;
  Ref<SceneObject> moneyRewardGroup;
  Ref<CanvasGroup> moneyRewardCanvasGroup;
  Ref<Image> moneyRewardIconImage;
  Ref<Text> moneyRewardValueText;
  std::vector<Ref<SceneObject>> revealGroups;
};

}  // namespace nv1::game
