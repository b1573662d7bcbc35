#pragma once
// One skill button of the battle's heads-up display: the skill's icon, sized from the earlier
// edition's art, and a dark cooldown mask over it that shrinks from the top down to nothing as
// the skill recharges. A click hands the skill to the display's callback.
#include <functional>
#include <memory>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

namespace nv1::game {

class QxSkillInfo;

class Nv1BattleSkillButtonView final : public Component {
  NV1_COMPONENT(Nv1BattleSkillButtonView)

 public:
  using SkillCallback = std::function<void(const std::shared_ptr<QxSkillInfo>&)>;

  static constexpr float SourceSpriteToDesignScale = 1.1742958f;
  static constexpr float SourceCooldownMaskInsetPixels = 10;
  static constexpr float SourceCooldownMaskHeightPixels = 70;

  Nv1BattleSkillButtonView() { SkipFrameCallbacks(); }

  void Initialize(std::shared_ptr<QxSkillInfo> skillInfo, SkillCallback onSkillClicked);
  // The mask's height follows the cooldown of the skill's owner.
  void SyncCooldown();

  float CooldownMaskMaxHeight() const { return cooldownMaskMaxHeight; }
  const std::shared_ptr<QxSkillInfo>& SkillInfo() const { return skillInfo; }
  RectTransform* CooldownMask() const { return cooldownMaskTransform.get(); }

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  void ApplySourceIconLayout(const Sprite& sprite);
  void HandleSkillClicked();

  Ref<Button> skillButton;
  Ref<Image> skillIconImage;
  Ref<RectTransform> cooldownMaskTransform;  // anchored at the icon's top-left
  float cooldownMaskMaxHeight = 0;
  std::shared_ptr<QxSkillInfo> skillInfo;
  SkillCallback onSkillClicked;
  bool isClickWired = false;
};

}  // namespace nv1::game
