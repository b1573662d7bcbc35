/*
 * Fills a defeat panel, fits its tip text into the space under the title and plays the opening
 * animation. Initialize tests the references, applies sprites and text, and then computes the
 * tip's place from the resulting sizes. OnShown starts PlayFailedAsync, which keeps the screen's
 * button off until both of its animations are over.
 */
#include "src/battle_ui/Nv1BattleFailedViewController.h"

#include "engine/assets/Reflector.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/battle/QxChar.h"

namespace nv1::game {

namespace {
constexpr int SoundFailed = 103;
}

void Nv1BattleFailedViewController::Reflect(Reflector& r) {
  Nv1BattleModalViewController::Reflect(r);
  r.Field("maskCanvasGroup", maskCanvasGroup);
  r.Field("contentRootTransform", contentRootTransform);
  r.Field("failedPanelTransform", failedPanelTransform);
  r.Field("failedPanelImage", failedPanelImage);
  r.Field("failedTitleImage", failedTitleImage);
  r.Field("failedTipsText", failedTipsText);
}

bool Nv1BattleFailedViewController::Initialize(Action closedCallback) {
  if (!InitializeModal(std::move(closedCallback))) return false;
  if (!maskCanvasGroup || !contentRootTransform || !failedPanelTransform || !failedPanelImage || !failedTitleImage ||
      !failedTipsText) {
    Log::Error("[Nv1BattleFailedViewController] Nv1BattleFailedView prefab 静态引用不完整。", sceneObject());
    return false;
  }
  ApplySourceSprite(failedPanelImage.get(), "plate_gang_3", FailedPanelSourceScale);
  ApplySourceSprite(failedTitleImage.get(), "result_failed", 1);
  failedTipsText->SetText(QxGameLocaleString::GetLocaleString("BATTLE_VIEW_FAILED_TIPS_1"));
  // Has to follow the sprites and the text, since it reads the panel's rectangle, the title's
  // height and the text's preferred height.
  RefreshFailedTipsLayout();
  ApplyContentScale(contentRootTransform.get());
  MarkInitialized();
  return true;
}

void Nv1BattleFailedViewController::RefreshFailedTipsLayout() {
  const Rect panel = failedPanelTransform->rect();
  const float titleHeight = failedTitleImage->rectTransform()->rect().height;
  const float inset = Nv1LanguageSettings::CurrentLanguage() == Qx_Language_Type::Arabic
                          ? ArabicFailedTipsHorizontalInsetRatio
                          : FailedTipsHorizontalInsetRatio;
  // The inset is taken off both sides: a panel 600 wide gives a tip of 540, or 480 in Arabic.
  const float width = panel.width * (1 - 2 * inset);
  RectTransform* tips = failedTipsText->rectTransform();
  tips->SetAnchorMin({0.5f, 1});
  tips->SetAnchorMax({0.5f, 1});
  tips->SetPivot({0.5f, 1});
  // The width is set before the height is asked for, because the height of wrapped text depends on
  // the width it has to wrap in.
  tips->SetSizeDelta({width, tips->sizeDelta().y});
  const float preferred = failedTipsText->preferredHeight();
  tips->SetSizeDelta({width, preferred});
  const float top = panel.height * FailedTitleTopRatio + titleHeight;
  // Centres the tip between the title's bottom and the panel's, then pulls it up by the factor
  // 0.8. With a panel 400 high, a title of 80 and a tip of 60, top is 40 + 80 = 120, the free
  // space adds (400 - 120 - 60) / 2 = 110, and 0.8 * 230 puts the tip 184 below the panel's top.
  tips->SetAnchoredPosition({0, -FailedTipsVerticalPositionScale * (top + (panel.height - top - preferred) / 2)});
}

void Nv1BattleFailedViewController::OnRectTransformDimensionsChange() {
  // The reference is tested because this override does not wait for Initialize to have checked it.
  if (contentRootTransform) ApplyContentScale(contentRootTransform.get());
}

void Nv1BattleFailedViewController::OnShown() {
  ApplyContentScale(contentRootTransform.get());
  StartPresentation([this](CancellationToken token) { return PlayFailedAsync(std::move(token)); });
}

Task<void> Nv1BattleFailedViewController::PlayFailedAsync(CancellationToken token) {
  SetScreenButtonInteractable(false);
  QxChar::PlaySound(SoundFailed);
  maskCanvasGroup->SetAlpha(0);
  // Shrunk before the first co_await, so the panel is already small while the mask fades in.
  failedPanelTransform->SetLocalScale({PanelStartScale, PanelStartScale, 1});
  co_await FadeCanvasGroupAsync(maskCanvasGroup.get(), 0, MaskTargetAlpha, MaskFadeDuration, token);
  co_await ScaleRectAsync(failedPanelTransform.get(), PanelStartScale, 1, PanelPopDuration, token);
  // Reached once the fade of 0.4 s and the pop of 0.3 s have both completed, about 0.7 s after the
  // start.
  SetScreenButtonInteractable(true);
}

}  // namespace nv1::game
