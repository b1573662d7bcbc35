#pragma once
// The defeat modal ("Nv1BattleFailedView"): a dimming mask and a panel with the defeat title and
// a tip. Shown, it plays sound 103, fades the mask in to 0.7 and pops the panel from 0.1 to full
// size; only then does the close button work. The tip spans 0.9 of the panel's width (0.8 in
// Arabic, whose joined script runs wider) and sits in the panel's free space below the title.
#include "src/ui/Nv1BattleModalViewController.h"

namespace nv1::game {

class Nv1BattleFailedViewController final : public Nv1BattleModalViewController {
  NV1_COMPONENT(Nv1BattleFailedViewController)

 public:
  static constexpr float FailedPanelSourceScale = 1.3f;
  static constexpr float FailedTitleTopRatio = 0.1f;
  static constexpr float FailedTipsHorizontalInsetRatio = 0.05f;
  static constexpr float ArabicFailedTipsHorizontalInsetRatio = 0.1f;
  static constexpr float FailedTipsVerticalPositionScale = 0.8f;
  static constexpr float MaskTargetAlpha = 0.7f;
  static constexpr float MaskFadeDuration = 0.4f;
  static constexpr float PanelStartScale = 0.1f;
  static constexpr float PanelPopDuration = 0.3f;

  // False, with an error, when the template is incomplete: the owner treats the modal as absent.
  bool Initialize(Action closedCallback);

  void Reflect(Reflector& r) override;

 protected:
  void OnShown() override;
  void OnRectTransformDimensionsChange() override;

 private:
  void RefreshFailedTipsLayout();
  Task<void> PlayFailedAsync(CancellationToken token);

  Ref<CanvasGroup> maskCanvasGroup;
  Ref<RectTransform> contentRootTransform;
  Ref<RectTransform> failedPanelTransform;
  Ref<Image> failedPanelImage;
  Ref<Image> failedTitleImage;
  Ref<Text> failedTipsText;
};

}  // namespace nv1::game
