/*
 * Fills one list row from a title and animates its plate and tutorial hand. Initialize checks the
 * references and the fixed layout, attaches the tap, sets the texts and states, and then copies in
 * the bonus entries. The owner later changes the row through SetEquipped, SetSelected and
 * SetTutorialPointer. Each animation is a routine with its own cancellation source kept in a
 * member; a new request cancels the old source first, so two routines do not move the same object.
 */
#include "src/city/Nv1FameItemView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/Reflector.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1ContractEquality.h"
#include "src/city/Nv1FamePropertyEntryView.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/data/QxAchievement.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1FameItemView] ";

using contract::Same;

// The hand's way out and back: 0 at the base, 1 at the far end, then back to 0.
float PingPong(float t, float length) {
  // Valid for t from 0 up. With length 1, t = 0.5 gives 0.5, t = 1 gives 1, t = 1.5 gives 0.5
  // again and t = 2 wraps to 0.
  const float wrapped = std::fmod(t, 2 * length);
  return length - std::abs(wrapped - length);
}

void SetActive(const Component* component, bool active) {
  if (component) Nv1GangWidgetUtility::SetActive(component->sceneObject(), active);
}

}  // namespace

void Nv1FameItemView::Reflect(Reflector& r) {
  r.Field("rowButton", rowButton);
  r.Field("plateRect", plateRect);
  r.Field("stateImage", stateImage);
  r.Field("tickImage", tickImage);
  r.Field("achievementNameText", achievementNameText);
  r.Field("bufferTargetText", bufferTargetText);
  r.Field("propertyRoot", propertyRoot);
  r.Field("propertyEntryPrefab", propertyEntryPrefab);
  r.Field("bufferDetailsText", bufferDetailsText);
  r.Field("lockedOverlay", lockedOverlay);
  r.Field("tutorialPointerImage", tutorialPointerImage);
}

// The title and callback are stored before the checks, so Achievement() returns the given title
// even after a failure. Both checks come before the listener and the texts, so a rejected row is
// left as the template had it.
bool Nv1FameItemView::Initialize(std::shared_ptr<QxAchievement> title, const std::shared_ptr<QxAchievement>& equipped,
                                 ClickAction clicked) {
  achievement = std::move(title);
  onClicked = std::move(clicked);
  if (!achievement || !rowButton || !plateRect || !stateImage || !tickImage || !achievementNameText ||
      !bufferTargetText || !propertyRoot || !propertyEntryPrefab || !bufferDetailsText || !lockedOverlay ||
      !tutorialPointerImage) {
    Log::Error(std::string(kTag) + "prefab 引用或威名数据不完整。", sceneObject());
    return false;
  }
  if (!ValidateLayoutContract()) {
    Log::Error(std::string(kTag) + "Nv1FameItem prefab 静态布局不符合源 UITableView cell 契约。", sceneObject());
    return false;
  }
  // Removed before it is added, so a row initialized again still reports a tap once.
  rowButton->onClick().RemoveListener(this, &Nv1FameItemView::HandleRowClicked);
  rowButton->onClick().AddListener(this, &Nv1FameItemView::HandleRowClicked);
  // The hand's place in the template is the base of its swing. It has to be read before
  // SetTutorialPointer(false) below, which moves the hand back to this base.
  if (RectTransform* pointer = tutorialPointerImage->rectTransform()) {
    tutorialPointerBasePosition = pointer->anchoredPosition();
    hasTutorialPointerBasePosition = true;
  }

  achievementNameText->SetText(achievement->name);
  bufferTargetText->SetText(achievement->GetBufferTargetString());
  Nv1GangWidgetUtility::TrySetNativeSprite(stateImage.get(), achievement->isOpen ? "icon_crown" : "icon_lock");
  SetActive(lockedOverlay.get(), !achievement->isOpen);

  // The worn title is recognised by being the same object, not by its name; with none worn there
  // is no tick.
  SetEquipped(equipped && equipped == achievement);
  SetTutorialPointer(false);
  // Without animation, so a new row starts at scale 1 at once.
  SetSelected(false, false);

  BuildPropertyEntries();
  return true;
}

// Guards the numbers the rest of the view relies on. The row must be 1136 by 85, also as its
// preferred layout size. The button's graphic must be fully transparent yet take raycasts, with no
// transition of its own, while the plate's image must not take them. The plate's anchors and pivot
// must be at its centre, so that scaling it to 1.1 grows it evenly to all sides.
bool Nv1FameItemView::ValidateLayoutContract() const {
  const RectTransform* row = rectTransform();
  const auto* element = GetComponent<LayoutElement>();
  if (!row || !Same(Vector2{row->rect().width, row->rect().height}, SourceRowSize) || !element ||
      element->preferredWidth() != SourceRowSize.x || element->preferredHeight() != SourceRowSize.y)
    return false;
  const auto* target = dynamic_cast<const Image*>(rowButton->targetGraphic());
  if (rowButton->transition() != Selectable::Transition::None || !target || !target->raycastTarget() ||
      target->color().a != 0)
    return false;
  const Vector2 centre{0.5f, 0.5f};
  const auto* plateImage = plateRect->sceneObject()->GetComponent<Image>();
  return Same(plateRect->anchorMin(), centre) && Same(plateRect->anchorMax(), centre) &&
         Same(plateRect->pivot(), centre) && Same(plateRect->anchoredPosition(), SourcePlatePosition) &&
         Same(plateRect->sizeDelta(), SourcePlateSize) && plateImage && !plateImage->raycastTarget();
}

void Nv1FameItemView::ClearChildren(SceneObject* parent) {
  // Goes from the last child to the first, so the indices still to come hold even if a child
  // leaves the list. The test before the decrement also ends the unsigned loop properly when there
  // are no children.
  for (size_t i = parent->childCount(); i-- > 0;) {
    SceneObject* child = parent->GetChild(i);
    child->SetActive(false);
    Object::Destroy(child);
  }
}

SceneObject* Nv1FameItemView::CreateActiveCopy(SceneObject* prefab, SceneObject* parent) {
  // Returns null without a template, a parent or a copy; BuildPropertyEntries treats that as an
  // entry lacking its view.
  if (!prefab || !parent) return nullptr;
  Transform* copy = QxUtility::QxInstantiateUiPrefab(prefab->transform(), parent, false);
  if (!copy) return nullptr;
  // The templates wait inactive in their screen; their copies are shown.
  copy->sceneObject()->SetActive(true);
  return copy->sceneObject();
}

void Nv1FameItemView::BuildPropertyEntries() {
  // The old entries go first, so initializing the row again does not pile up bonuses.
  ClearChildren(propertyRoot->sceneObject());
  int built = 0;
  for (const QxAchievementBufferEntry& entry : achievement->GetBufferEntries()) {
    SceneObject* copy = CreateActiveCopy(propertyEntryPrefab.get(), propertyRoot->sceneObject());
    auto* view = copy ? copy->GetComponent<Nv1FamePropertyEntryView>() : nullptr;
    if (!view) Log::Error(std::string(kTag) + "Nv1FamePropertyEntry prefab 缺少控制器。", sceneObject());
    // An entry that cannot show its bonus (it logs why) is taken away like one without its view.
    if (!view || !view->Initialize(&entry)) {
      if (copy) {
        copy->SetActive(false);
        Object::Destroy(copy);
      }
      continue;
    }
    // Counts the entries that really show. If all of them fail, the root is hidden and the details
    // text is placed as if the title had no bonuses.
    ++built;
  }
  LayoutBufferContent(built > 0, !achievement->bufferDetails.empty());
}

// Stacks the entries above the details text as one block centred on the row, by moving each half
// the other's height. With entries 30 high and details 20 high, the root goes to y = 10 and the
// text to y = -15; with centred pivots they span 25 to -5 and -5 to -25. A missing part counts as
// height 0, which leaves the other at y = 0.
void Nv1FameItemView::LayoutBufferContent(bool hasEntries, bool hasDetails) {
  // Set before preferredHeight is read below, since that height depends on the text.
  bufferDetailsText->SetText(achievement->bufferDetails);
  SetActive(bufferDetailsText.get(), hasDetails);
  Nv1GangWidgetUtility::SetActive(propertyRoot->sceneObject(), hasEntries);
  const float detailsHeight = hasDetails ? bufferDetailsText->preferredHeight() : 0;
  const float rootHeight = hasEntries ? propertyRoot->rect().height : 0;
  propertyRoot->SetAnchoredPosition({SourceBufferContentX, detailsHeight / 2});
  if (RectTransform* details = bufferDetailsText->rectTransform())
    details->SetAnchoredPosition({SourceBufferContentX, -rootHeight / 2});
}

// ---- states ----

bool Nv1FameItemView::IsTickShown() const { return tickImage && tickImage->sceneObject()->activeSelf(); }

bool Nv1FameItemView::IsTutorialPointerShown() const {
  return tutorialPointerImage && tutorialPointerImage->sceneObject()->activeSelf();
}

void Nv1FameItemView::SetEquipped(bool equipped) {
  SetActive(tickImage.get(), equipped && achievement && achievement->isOpen);
}

void Nv1FameItemView::SetSelected(bool selected, bool animated) {
  // The target is recorded even when there is no plate or no animation, because OnDisable puts the
  // plate at this scale.
  selectionTargetScale = selected ? Vector3{SelectedPlateScale, SelectedPlateScale, 1} : Vector3{1, 1, 1};
  CancelSelectionAnimation();
  if (!plateRect) return;
  // An inactive row cannot play the change, so it takes the final scale at once.
  if (!animated || !isActiveAndEnabled()) {
    plateRect->SetLocalScale(selectionTargetScale);
    return;
  }
  auto source = std::make_shared<CancellationTokenSource>();
  selectionAnimationCancellation = source;
  // Starts from the scale the plate has now, so deselecting a row halfway through its growth
  // shrinks it from there without a jump.
  StartRoutine(SelectionAnimationAsync(plateRect->localScale(), selectionTargetScale, std::move(source)));
}

Task<void> Nv1FameItemView::SelectionAnimationAsync(Vector3 from, Vector3 to,
                                                    std::shared_ptr<CancellationTokenSource> source) {
  CancellationToken token = source->Token();
  try {
    float elapsed = 0;
    while (elapsed < SelectionAnimationDuration) {
      // Checked before the plate is touched, so a cancelled run does not overwrite the scale its
      // successor has set.
      token.ThrowIfCancellationRequested();
      elapsed += Time::unscaledDeltaTime();
      // The ratio is capped at 1: a frame that brings elapsed to 0.25 s of the 0.2 s would
      // otherwise scale past the target.
      if (plateRect) plateRect->SetLocalScale(Vector3::Lerp(from, to, std::min(elapsed / SelectionAnimationDuration, 1.0f)));
      co_await NextFrame(token);
    }
    if (plateRect) plateRect->SetLocalScale(to);
  } catch (const OperationCanceledError&) {
  } catch (const std::exception& e) {
    Log::Error(std::string(kTag) + "选中缩放动画异常：" + e.what(), sceneObject());
  }
  source->Dispose();
  // The member is cleared just when it still holds this run's source; by now a newer animation may
  // have stored its own, which must stay cancellable.
  if (selectionAnimationCancellation == source) selectionAnimationCancellation = nullptr;
}

// Stops the old swing and returns the hand to its base before anything else, so a repeated call
// starts the movement from rest.
void Nv1FameItemView::SetTutorialPointer(bool visible) {
  CancelTutorialPointerAnimation();
  ResetTutorialPointerPosition();
  if (!tutorialPointerImage) return;
  // The image is activated before the test below, because activeInHierarchy is false while the
  // image itself is off. If an ancestor is hidden the hand stays marked as shown but does not
  // move.
  SetActive(tutorialPointerImage.get(), visible);
  if (!visible || !hasTutorialPointerBasePosition || !isActiveAndEnabled() ||
      !tutorialPointerImage->sceneObject()->activeInHierarchy())
    return;
  auto source = std::make_shared<CancellationTokenSource>();
  tutorialPointerAnimationCancellation = source;
  StartRoutine(TutorialPointerAnimationAsync(std::move(source)));
}

Task<void> Nv1FameItemView::TutorialPointerAnimationAsync(std::shared_ptr<CancellationTokenSource> source) {
  CancellationToken token = source->Token();
  try {
    float elapsed = 0;
    // This loop has no end of its own: it runs until the source is cancelled or the image or its
    // rectangle is gone.
    while (!token.IsCancellationRequested() && tutorialPointerImage) {
      RectTransform* pointer = tutorialPointerImage->rectTransform();
      if (!pointer) break;
      // Dividing by the half duration makes one way last 0.3 s: at 0.15 s the hand is 5 units left
      // of its base, at 0.3 s 10, at 0.45 s 5 and at 0.6 s back at 0.
      const float offset = TutorialPointerAnimationDistance *
                           PingPong(elapsed / TutorialPointerAnimationHalfDuration, 1);
      pointer->SetAnchoredPosition(tutorialPointerBasePosition - Vector2{offset, 0});
      elapsed += Time::unscaledDeltaTime();
      co_await NextFrame(token);
    }
  } catch (const OperationCanceledError&) {
  } catch (const std::exception& e) {
    Log::Error(std::string(kTag) + "教程手指动画异常：" + e.what(), sceneObject());
  }
  source->Dispose();
  // As in the selection animation, a newer run's source is left alone.
  if (tutorialPointerAnimationCancellation == source) tutorialPointerAnimationCancellation = nullptr;
}

void Nv1FameItemView::ResetTutorialPointerPosition() {
  RectTransform* pointer = tutorialPointerImage ? tutorialPointerImage->rectTransform() : nullptr;
  // Before Initialize has stored a base there is nothing to return to, so the hand stays where the
  // template put it.
  if (pointer && hasTutorialPointerBasePosition) pointer->SetAnchoredPosition(tutorialPointerBasePosition);
}

void Nv1FameItemView::CancelSelectionAnimation() {
  // The source is taken out of the member before Cancel, so even if cancelling runs the routine's
  // ending at once, that ending no longer finds its source there. The local pointer keeps the
  // source alive during the call.
  std::shared_ptr<CancellationTokenSource> source = std::move(selectionAnimationCancellation);
  selectionAnimationCancellation = nullptr;
  if (source) source->Cancel();
}

void Nv1FameItemView::CancelTutorialPointerAnimation() {
  std::shared_ptr<CancellationTokenSource> source = std::move(tutorialPointerAnimationCancellation);
  tutorialPointerAnimationCancellation = nullptr;
  if (source) source->Cancel();
}

// ---- taps and lifetime ----

void Nv1FameItemView::HandleRowClicked() {
  if (onClicked) onClicked(achievement, this);
}

// Cancels first, then sets the resting state. The plate goes to its target rather than to 1, so a
// selected row comes back at 1.1. The hand's swing is not resumed on enabling;
// SetTutorialPointer(true) has to be called again.
void Nv1FameItemView::OnDisable() {
  CancelSelectionAnimation();
  CancelTutorialPointerAnimation();
  ResetTutorialPointerPosition();
  if (plateRect) plateRect->SetLocalScale(selectionTargetScale);
}

// Dropping the callback also releases whatever the owner captured in it, and a late tap finds it
// empty.
void Nv1FameItemView::OnDestroy() {
  if (rowButton) rowButton->onClick().RemoveListener(this, &Nv1FameItemView::HandleRowClicked);
  CancelSelectionAnimation();
  CancelTutorialPointerAnimation();
  onClicked = nullptr;
}

}  // namespace nv1::game
