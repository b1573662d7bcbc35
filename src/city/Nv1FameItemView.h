#pragma once
// One row of the fame list: a title's crown (opened) or lock, its name, who its bonuses go to,
// one entry per bonus and its extra effect text on a plate, the tick of the worn title, a dark
// overlay on a locked title and the tutorial's bouncing hand. The selected row's plate grows to
// 1.1 times its size over 0.2 s; the hand moves 10 units left and back every 0.6 s. Both run on
// unscaled time and stop, putting back plate and hand, when the row is disabled or destroyed.
// A tap on the row goes to the owner with the title and the row.
#include <functional>
#include <memory>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace nv1 {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace nv1

namespace nv1::game {

class QxAchievement;

class Nv1FameItemView final : public Component {
  NV1_COMPONENT(Nv1FameItemView)
 public:
  using ClickAction = std::function<void(const std::shared_ptr<QxAchievement>&, Nv1FameItemView*)>;

  static constexpr Vector2 SourceRowSize{1136, 85};
  static constexpr Vector2 SourcePlateSize{837, 85};
  static constexpr Vector2 SourcePlatePosition{-20, 0};
  static constexpr float SourceBufferContentX = 151;
  static constexpr float SelectionAnimationDuration = 0.2f;             // seconds
  static constexpr float TutorialPointerAnimationHalfDuration = 0.3f;  // seconds
  static constexpr float TutorialPointerAnimationDistance = 10;        // design units
  static constexpr float SelectedPlateScale = 1.1f;

  // Set in the template.
  Ref<Button> rowButton;
  Ref<RectTransform> plateRect;
  Ref<Image> stateImage;
  Ref<Image> tickImage;
  Ref<Text> achievementNameText;
  Ref<Text> bufferTargetText;
  Ref<RectTransform> propertyRoot;
  Ref<SceneObject> propertyEntryPrefab;  // a Nv1FamePropertyEntryView, copied once per bonus
  Ref<Text> bufferDetailsText;
  Ref<Image> lockedOverlay;
  Ref<Image> tutorialPointerImage;

  // False, logging why, for a null title, a missing reference or a layout off the row's
  // contract; such a row is not attached to taps.
  bool Initialize(std::shared_ptr<QxAchievement> achievement, const std::shared_ptr<QxAchievement>& equipped,
                  ClickAction onClicked);
  const std::shared_ptr<QxAchievement>& Achievement() const { return achievement; }

  // The tick, shown only for an opened title.
  void SetEquipped(bool equipped);
  void SetSelected(bool selected, bool animated);
  void SetTutorialPointer(bool visible);

  bool IsTickShown() const;
  bool IsTutorialPointerShown() const;
  Vector3 SelectionTargetScale() const { return selectionTargetScale; }

  // An active copy of a template object kept inactive in its screen, with the language's font.
  static SceneObject* CreateActiveCopy(SceneObject* prefab, SceneObject* parent);
  // Hides and destroys every child: a hidden child no longer counts for the layout of the frame
  // it is freed in.
  static void ClearChildren(SceneObject* parent);

  void Reflect(Reflector& r) override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool ValidateLayoutContract() const;
  void BuildPropertyEntries();
  void LayoutBufferContent(bool hasEntries, bool hasDetails);
  void HandleRowClicked();

  void CancelSelectionAnimation();
  void CancelTutorialPointerAnimation();
  void ResetTutorialPointerPosition();
  Task<void> SelectionAnimationAsync(Vector3 from, Vector3 to, std::shared_ptr<CancellationTokenSource> source);
  Task<void> TutorialPointerAnimationAsync(std::shared_ptr<CancellationTokenSource> source);

  std::shared_ptr<QxAchievement> achievement;
  ClickAction onClicked;
  std::shared_ptr<CancellationTokenSource> selectionAnimationCancellation;
  Vector3 selectionTargetScale{1, 1, 1};
  std::shared_ptr<CancellationTokenSource> tutorialPointerAnimationCancellation;
  Vector2 tutorialPointerBasePosition;
  bool hasTutorialPointerBasePosition = false;
};

}  // namespace nv1::game
