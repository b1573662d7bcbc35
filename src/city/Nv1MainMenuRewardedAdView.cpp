/*
 * Shows one of two reward buttons and forwards its click, with the reward kind, to a single
 * callback. Initialize finds the pop animation on each button's own object, connects the clicks
 * and leaves both buttons hidden until Show picks one. Show pops the button at once, and Update
 * repeats the pop on a timer while the item button is active. OnDestroy undoes the connections and
 * drops the callback.
 */
#include "src/city/Nv1MainMenuRewardedAdView.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "src/ui/Nv1PopAnimationView.h"

namespace nv1::game {

void Nv1MainMenuRewardedAdView::Reflect(Reflector& r) {
  r.Field("energyButton", energyButton);
  r.Field("equipmentButton", equipmentButton);
}

bool Nv1MainMenuRewardedAdView::Initialize(Clicked onClicked) {
  if (energyButton) energyPopAnimation = Ref<Nv1PopAnimationView>(energyButton->GetComponent<Nv1PopAnimationView>());
  if (equipmentButton)
    equipmentPopAnimation = Ref<Nv1PopAnimationView>(equipmentButton->GetComponent<Nv1PopAnimationView>());
  if (!energyButton || !equipmentButton || !energyPopAnimation || !equipmentPopAnimation) {
    Log::Error("[Nv1MainMenuRewardedAdView] prefab 静态引用不完整。", sceneObject());
    return false;
  }
  // A repeated Initialize replaces the callback but not the listeners, so a click is still
  // reported once, to the newest owner. A failed call returns earlier and keeps the former
  // callback.
  buttonClicked = std::move(onClicked);
  if (!isInitialized) {
    energyButton->onClick().AddListener(this, &Nv1MainMenuRewardedAdView::OnEnergyClicked);
    equipmentButton->onClick().AddListener(this, &Nv1MainMenuRewardedAdView::OnEquipmentClicked);
    isInitialized = true;
  }
  HideAll();
  return true;
}

// Both buttons are set on every call, so switching kind hides the other one without a HideAll in
// between.
void Nv1MainMenuRewardedAdView::Show(Nv1RewardedAdRewardType kind) {
  if (energyButton) energyButton->sceneObject()->SetActive(kind == Nv1RewardedAdRewardType::Energy);
  if (equipmentButton) equipmentButton->sceneObject()->SetActive(kind == Nv1RewardedAdRewardType::Equipment);
  PopVisibleButtons();
}

void Nv1MainMenuRewardedAdView::HideAll() {
  if (energyButton) energyButton->sceneObject()->SetActive(false);
  if (equipmentButton) equipmentButton->sceneObject()->SetActive(false);
}

void Nv1MainMenuRewardedAdView::Update() {
  if (!isInitialized || !equipmentButton || !equipmentButton->sceneObject()->activeSelf()) return;
  // Time counts only while the item button is active, and in unscaled seconds, so a time scale of
  // 0 does not stop the popping.
  equipmentPopElapsedTime += Time::unscaledDeltaTime();
  if (equipmentPopElapsedTime < EquipmentPopInterval) return;
  // Any overshoot is dropped: a pop due at 3 s that comes at 3.02 s starts the next wait from 0,
  // not from 0.02.
  equipmentPopElapsedTime = 0;
  PopVisibleButtons();
}

void Nv1MainMenuRewardedAdView::PopVisibleButtons() {
  // The test covers the parents too: a button switched on under a hidden parent is not animated.
  if (energyPopAnimation && energyButton->sceneObject()->activeInHierarchy()) energyPopAnimation->Play();
  if (equipmentPopAnimation && equipmentButton->sceneObject()->activeInHierarchy()) equipmentPopAnimation->Play();
}

void Nv1MainMenuRewardedAdView::OnEnergyClicked() {
  if (buttonClicked) buttonClicked(Nv1RewardedAdRewardType::Energy);
}

void Nv1MainMenuRewardedAdView::OnEquipmentClicked() {
  if (buttonClicked) buttonClicked(Nv1RewardedAdRewardType::Equipment);
}

void Nv1MainMenuRewardedAdView::OnDestroy() {
  // Listeners exist only after a successful Initialize. Either button may already be gone at
  // teardown, so each is tested before its listener is removed.
  if (isInitialized) {
    if (energyButton) energyButton->onClick().RemoveListener(this, &Nv1MainMenuRewardedAdView::OnEnergyClicked);
    if (equipmentButton)
      equipmentButton->onClick().RemoveListener(this, &Nv1MainMenuRewardedAdView::OnEquipmentClicked);
  }
  buttonClicked = nullptr;
}

}  // namespace nv1::game
