#pragma once
// One talent point on the talent screen, made at run time from the screen's point template: the
// point's icon (grey while the point is closed), the plus mark while previewed, the minus mark
// while chosen, the crown while chosen or learned, and the end flag on a page's end point. A tap
// goes to the screen. The unlock effect ("mov_eff_23") plays inside the point's rectangle for its
// timeline's length (0.45 s without one) and goes away by itself; a new one, disabling or
// destroying the point cancels the running one at once.
#include <memory>
#include <string>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "src/city/Nv1TalentPointState.h"

namespace nv1 {
class Button;
class Image;
class Material;
class Template;
}  // namespace nv1

namespace nv1::game {

class Nv1TalentViewController;
class TalentPoint;

class Nv1TalentPointView final : public Component {
  NV1_COMPONENT(Nv1TalentPointView)
 public:
  static constexpr float UnlockEffectFallbackDuration = 0.45f;  // seconds

  // Set in the template.
  Ref<Button> pointButton;
  Ref<Image> iconImage;
  Ref<SceneObject> plusRoot;
  Ref<SceneObject> decreaseRoot;
  Ref<SceneObject> crownRoot;
  Ref<SceneObject> endFlagRoot;
  std::shared_ptr<Material> unopenMaterial;

  void Initialize(Nv1TalentViewController* owner, std::shared_ptr<game::TalentPoint> point);
  void SetState(Nv1TalentPointState state);
  void PlayUnlockEffect(const Template* effectTemplate);
  void HandlePointClicked();

  const std::shared_ptr<game::TalentPoint>& TalentPoint() const { return talentPoint; }
  Nv1TalentPointState State() const { return state; }
  SceneObject* UnlockEffectObject() const { return unlockEffectObject.get(); }

  void Reflect(Reflector& r) override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void CancelUnlockEffect();
  void ReleaseUnlockEffectObject(SceneObject* effect);
  Task<void> FinishUnlockEffectAsync(std::shared_ptr<CancellationTokenSource> source, Ref<SceneObject> effect,
                                     float duration);

  Ref<Nv1TalentViewController> owner;
  std::shared_ptr<game::TalentPoint> talentPoint;
  Nv1TalentPointState state = Nv1TalentPointState::Unopen;
  std::shared_ptr<CancellationTokenSource> unlockEffectCancellation;
  Ref<SceneObject> unlockEffectObject;
};

}  // namespace nv1::game
