/*
 * Shows one skill as a button whose mask height tracks the cooldown. Initialize takes the skill
 * and the callback, loads the icon, sizes button and mask from it, wires the click once and sets
 * the first mask height. After that SyncCooldown has to be called for the mask to move, because
 * the view skips its frame callbacks. A click passes the held skill to the callback, which decides
 * what happens.
 */
#include "src/battle_ui/Nv1BattleSkillButtonView.h"

#include <algorithm>
#include <string>

#include "engine/assets/Assets.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxSkillInfo.h"

namespace nv1::game {

void Nv1BattleSkillButtonView::Initialize(std::shared_ptr<QxSkillInfo> info, SkillCallback onClicked) {
  skillInfo = std::move(info);
  onSkillClicked = std::move(onClicked);
  if (!skillButton || !skillIconImage || !cooldownMaskTransform || !skillInfo || !skillInfo->skill) {
    Log::Error("[Nv1BattleSkillButtonView] prefab 引用或技能数据不完整。", sceneObject());
    return;
  }
  // The template's own height serves as the full mask when no icon loads; ApplySourceIconLayout
  // replaces it otherwise.
  cooldownMaskMaxHeight = cooldownMaskTransform->rect().height;
  std::shared_ptr<Sprite> icon;
  if (QxUtility::QxTryLoadUiSprite("skill_icon_" + std::to_string(skillInfo->skill->iconId), icon)) {
    skillIconImage->SetSprite(icon);
    ApplySourceIconLayout(*icon);
  }
  // The flag lets Initialize run again with another skill without adding a second listener, which
  // would report each click twice.
  if (!isClickWired) {
    skillButton->onClick().AddListener(this, &Nv1BattleSkillButtonView::HandleSkillClicked);
    isClickWired = true;
  }
  // Comes last because it multiplies by the full mask height settled above.
  SyncCooldown();
}

void Nv1BattleSkillButtonView::ApplySourceIconLayout(const Sprite& sprite) {
  RectTransform* button = rectTransform();
  if (!button) {
    Log::Error("[Nv1BattleSkillButtonView] 按钮模板根节点缺少 RectTransform，无法按原图尺寸布局。", sceneObject());
    return;
  }
  const Vector2 size = sprite.referenceSize() * SourceSpriteToDesignScale;
  button->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
  button->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
  cooldownMaskMaxHeight = SourceCooldownMaskHeightPixels * SourceSpriteToDesignScale;
  const float inset = SourceCooldownMaskInsetPixels * SourceSpriteToDesignScale;
  // Y points up, so the inset is negated to move the mask down from the top-left corner.
  cooldownMaskTransform->SetAnchoredPosition({inset, -inset});
  // An icon 90 wide becomes about 105.69, and less two insets of 11.74 the mask is about 82.20
  // wide, the same as its full height of 70 x 1.1742958. An icon narrower than both insets gives
  // width 0, not a negative one.
  cooldownMaskTransform->SetSizeDelta({std::max(0.0f, size.x - 2 * inset), cooldownMaskMaxHeight});
}

void Nv1BattleSkillButtonView::SyncCooldown() {
  RectTransform* mask = cooldownMaskTransform.get();
  if (!skillInfo || !skillInfo->actor || !mask) return;
  // A negative fraction is no fuller than a fresh cooldown: the mask never exceeds its height.
  const float ready = std::clamp(skillInfo->GetCoolDownPercent(*skillInfo->actor), 0.0f, 1.0f);
  // At a quarter recharged, a full height of 82.20 leaves 0.75 x 82.20 = 61.65.
  mask->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, (1 - ready) * cooldownMaskMaxHeight);
}

void Nv1BattleSkillButtonView::HandleSkillClicked() {
  if (onSkillClicked) onSkillClicked(skillInfo);
}

void Nv1BattleSkillButtonView::OnDestroy() {
  // The flag is tested too, since a failed Initialize leaves the button without a listener.
  if (Button* button = skillButton.get(); button && isClickWired)
    button->onClick().RemoveListener(this, &Nv1BattleSkillButtonView::HandleSkillClicked);
  onSkillClicked = nullptr;
  skillInfo.reset();
}

void Nv1BattleSkillButtonView::Reflect(Reflector& r) {
  r.Field("skillButton", skillButton);
  r.Field("skillIconImage", skillIconImage);
  r.Field("cooldownMaskTransform", cooldownMaskTransform);
}

}  // namespace nv1::game
