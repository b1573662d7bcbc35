#pragma once
// The street map's rewarded-advert offer: one button per reward kind (combat points, an item),
// at most one shown at a time, each popping when it appears; the item button pops again every
// 3 s while it is shown. A click reports the button's kind to the owner.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/online/Nv1RewardedAdRewardType.h"

namespace nv1 {
class Button;
}

namespace nv1::game {

class Nv1PopAnimationView;

class Nv1MainMenuRewardedAdView final : public Component {
  NV1_COMPONENT(Nv1MainMenuRewardedAdView)
 public:
  using Clicked = std::function<void(Nv1RewardedAdRewardType)>;

  static constexpr float EquipmentPopInterval = 3;

  // False, with "[Nv1MainMenuRewardedAdView] prefab 静态引用不完整。", without both buttons and
  // their pop animations. Binds the buttons on the first success only; hides both.
  bool Initialize(Clicked onClicked);
  void Show(Nv1RewardedAdRewardType kind);
  void HideAll();

  void Reflect(Reflector& r) override;

  Ref<Button> energyButton;
  Ref<Button> equipmentButton;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void PopVisibleButtons();
  void OnEnergyClicked();
  void OnEquipmentClicked();

  Clicked buttonClicked;
  bool isInitialized = false;
  Ref<Nv1PopAnimationView> energyPopAnimation;
  Ref<Nv1PopAnimationView> equipmentPopAnimation;
  float equipmentPopElapsedTime = 0;
};

}  // namespace nv1::game
