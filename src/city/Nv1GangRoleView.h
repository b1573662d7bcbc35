#pragma once
// The current hero's panel of the gang screen: the team state text and the name image, the
// previous, next, join and training buttons, the three equipment slots with a bouncing arrow
// each, the comparison rows for a candidate item (centred over the join button), and the hero's
// looping stand animation inside the panel, one actor player kept across hero switches.
// Taps go to the screen; the panel decides nothing about the player state.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "src/data/EQUIP_POS.h"
#include "src/data/HERO_PRO_TYPE.h"

namespace nv1 {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1FlashRenderTexturePresenter;
class Nv1GangItemSlotView;
class Nv1GangViewController;
class Nv1PopAnimationView;
class QxActorFlashGo;
class QxHero;
class QxItem;

class Nv1GangRoleView final : public Component {
  NV1_COMPONENT(Nv1GangRoleView)
 public:
  static constexpr float EquipmentArrowSpeed = 60;           // units per second
  static constexpr float EquipmentArrowTravelDistance = 12;  // units
  static constexpr float SourceImageScale = 2;
  static constexpr std::array<HERO_PRO_TYPE, 6> ComparisonPropertyTypes = {
      HERO_PRO_TYPE::HERO_PRO_HP,  HERO_PRO_TYPE::HERO_PRO_AP,       HERO_PRO_TYPE::HERO_PRO_DP,
      HERO_PRO_TYPE::HERO_PRO_CRI, HERO_PRO_TYPE::HERO_PRO_ATKSPEED, HERO_PRO_TYPE::HERO_PRO_CRIDMG};

  Ref<Text> stateText;
  Ref<Image> roleNameImage;
  Ref<Button> previousButton;
  Ref<Button> nextButton;
  Ref<Button> joinButton;
  Ref<Image> joinButtonImage;
  Ref<Button> trainingButton;
  Ref<Image> trainingButtonImage;
  std::vector<Ref<Nv1GangItemSlotView>> equipmentSlots;  // exactly 3
  std::vector<Ref<SceneObject>> equipmentArrowRoots;      // exactly 3, arrow i over slot i
  Ref<RectTransform> heroFlashHost;
  Ref<RectTransform> heroFlashFootAnchor;  // a direct child of the host
  float heroFlashScale = 1;
  std::vector<Ref<SceneObject>> comparisonRoots;        // 6
  std::vector<Ref<Image>> comparisonPropertyImages;     // 6
  std::vector<Ref<Image>> comparisonDirectionImages;    // 6

  void Initialize(Nv1GangViewController* owner);
  void Refresh(std::shared_ptr<QxHero> hero);
  void RefreshJoinState();
  void ShowComparison(const QxItem* candidate);
  void ClearComparison();
  void ClearHighlights();
  Nv1GangItemSlotView* GetEquipmentSlot(EQUIP_POS position) const;
  int GetEquipmentSlotIndex(EQUIP_POS position) const;
  void ShowEquipmentArrow(EQUIP_POS position);
  void HideEquipmentArrows();
  void SetInteractionEnabled(bool isEnabled, bool keepTrainingEnabled);
  RectTransform* GetTrainingButtonRect() const;
  void PlayTrainingButtonAnimation();
  const std::shared_ptr<QxHero>& CurrentHero() const { return currentHero; }
  // The stand animation's player, or null before the first refresh (for tests and the screen).
  QxActorFlashGo* HeroActor() const;
  bool IsInitialized() const { return initialized; }

  static std::string GetPropertyIconSpriteName(HERO_PRO_TYPE type);

  void Reflect(Reflector& r) override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void RefreshStandAnimation();
  void UnbindButtons();
  void OnPreviousClicked();
  void OnNextClicked();
  void OnJoinClicked();
  void OnTrainingClicked();
  void CancelArrowBounce();
  Task<void> BounceArrowsAsync(std::shared_ptr<CancellationTokenSource> source);
  void DisposeHeroActor();

  Ref<Nv1PopAnimationView> trainingButtonPopAnimation;
  Ref<Nv1GangViewController> owner;
  std::shared_ptr<QxHero> currentHero;
  Ref<RectTransform> joinButtonRect;
  std::vector<Ref<RectTransform>> comparisonRootRects;
  QxActorFlashGo* heroActorFlashGo = nullptr;  // owned by its presenter
  Ref<Nv1FlashRenderTexturePresenter> heroActorPresenter;
  std::array<Ref<RectTransform>, 3> equipmentArrowRects;
  std::array<Vector2, 3> equipmentArrowBasePositions{};
  std::shared_ptr<CancellationTokenSource> equipmentArrowAnimationCancellation;
  bool initialized = false;
};

}  // namespace nv1::game
