/*
 * Connects a battle screen's pause button and skill buttons to two callbacks and keeps them clear
 * of a display notch. Initialize validates the template before it wires anything, and ShowSkills
 * then replaces the whole set of buttons with copies of one hidden template. The notch layout
 * rests on two source positions cached once. ApplySafeAreaLayout always computes from those, so it
 * can be run from Initialize, OnEnable and the change event in any order and as often as needed.
 */
#include "src/battle_ui/Nv1BattleHudController.h"

#include "engine/assets/Assets.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxSkillInfo.h"
#include "src/battle_ui/Nv1BattleSkillButtonView.h"
#include "src/ui/Nv1SafeAreaService.h"

namespace nv1::game {

namespace {

bool IsOpaqueBlack(Color c) {
  // Squared distance from (0, 0, 0, 1), so even one channel off by 1/255 is refused.
  const float d = c.r * c.r + c.g * c.g + c.b * c.b + (c.a - 1) * (c.a - 1);
  return d < 1e-10f;
}

}  // namespace

void Nv1BattleHudController::Initialize(PauseCallback onPause, SkillCallback onSkill) {
  onPauseClicked = std::move(onPause);
  onSkillClicked = std::move(onSkill);
  // This check comes first because the two after it use what it has tested: the backdrop check
  // dereferences the strip and the canvas directly.
  if (!HasTemplateReferences()) {
    Log::Error("[Nv1BattleHudController] Nv1BattleHud prefab 静态引用不完整。", sceneObject());
    return;
  }
  if (!IsBackdropContractValid()) {
    Log::Error("[Nv1BattleHudController] SafeAreaBackdrop 静态层级或 Image 契约不正确。",
               safeAreaBackdropImage->sceneObject());
    return;
  }
  if (!CacheSafeAreaLayout()) {
    Log::Error("[Nv1BattleHudController] Nv1BattleHud 安全区布局引用不完整。", sceneObject());
    return;
  }
  // The template serves only as the pattern for ShowSkills and must not appear as a button itself.
  skillButtonTemplate->sceneObject()->SetActive(false);
  std::shared_ptr<Sprite> pauseSprite;
  if (QxUtility::QxTryLoadUiSprite("bt_pause", pauseSprite)) pauseButtonImage->SetSprite(pauseSprite);
  // Removing before adding keeps a single listener if Initialize runs twice; otherwise one tap
  // would call the pause callback twice.
  pauseButton->onClick().RemoveListener(this, &Nv1BattleHudController::HandlePauseClicked);
  pauseButton->onClick().AddListener(this, &Nv1BattleHudController::HandlePauseClicked);
  isPauseWired = true;
  isInitialized = true;
  // The poll raises its event only on a change, so the layout is also applied directly to place
  // everything the first time.
  Nv1SafeAreaService::Poll(hudCanvas.get());
  ApplySafeAreaLayout();
}

bool Nv1BattleHudController::HasTemplateReferences() const {
  return hudCanvas && safeAreaBackdropImage && skillButtonRoot && skillButtonTemplate && pauseButton &&
         pauseButtonImage && modalRoot;
}

bool Nv1BattleHudController::IsBackdropContractValid() const {
  const SceneObject* strip = safeAreaBackdropImage->sceneObject();
  return strip->parent() == hudCanvas->sceneObject() && strip->GetSiblingIndex() == 0 &&
         IsOpaqueBlack(safeAreaBackdropImage->color()) && safeAreaBackdropImage->raycastTarget();
}

// Runs from OnEnable as well as Initialize, so it tests the references itself, and the first
// success is final. Reading the positions again after a shift would add the inset twice: a root at
// x 20 with an inset of 44 moves to 64, and would go to 108 the next time.
bool Nv1BattleHudController::CacheSafeAreaLayout() {
  if (hasCachedSafeAreaLayout) return true;
  RectTransform* root = skillButtonRoot ? skillButtonRoot->rectTransform() : nullptr;
  RectTransform* pause = pauseButton ? pauseButton->rectTransform() : nullptr;
  if (!root || !pause) return false;
  skillButtonRootRect = root;
  pauseButtonRect = pause;
  sourceSkillButtonRootPosition = root->anchoredPosition();
  sourcePauseButtonPosition = pause->anchoredPosition();
  hasCachedSafeAreaLayout = true;
  return true;
}

void Nv1BattleHudController::ApplySafeAreaLayout() {
  RectTransform* root = skillButtonRootRect.get();
  RectTransform* pause = pauseButtonRect.get();
  Image* strip = safeAreaBackdropImage.get();
  if (!hasCachedSafeAreaLayout || !hudCanvas || !strip || !root || !pause) return;
  const float inset = Nv1SafeAreaService::GetNotchInsetCanvasUnits(hudCanvas.get());
  const bool visible = inset > MinVisibleSafeAreaInsetCanvasUnits;
  const bool left = Nv1SafeAreaService::IsNotchOnLeft();
  strip->SetEnabled(visible);
  // Anchors and pivot share the notch's side, so the strip starts at that edge, grows inwards by
  // the inset and spans the canvas's full height.
  if (RectTransform* rect = strip->rectTransform()) {
    const float side = left ? 0.0f : 1.0f;
    rect->SetAnchorMin({side, 0});
    rect->SetAnchorMax({side, 1});
    rect->SetPivot({side, 0.5f});
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({visible ? inset : 0.0f, 0});
  }
  // An invisible notch moves nothing.
  const float shift = visible ? inset : 0.0f;
  // With an inset of 44, a left notch moves the skill root by +44 and leaves the pause button at
  // its source; a right notch moves the pause button by -44 and leaves the root.
  root->SetAnchoredPosition(sourceSkillButtonRootPosition + Vector2{left ? shift : 0.0f, 0});
  pause->SetAnchoredPosition(sourcePauseButtonPosition - Vector2{left ? 0.0f : shift, 0});
}

void Nv1BattleHudController::ShowSkills(const QxChar* character) {
  // Clearing comes before the null test, so a null character removes the old buttons and leaves
  // none.
  ClearSkills();
  if (!character || !skillButtonTemplate || !skillButtonRoot) return;
  for (const std::shared_ptr<QxSkillInfo>& skillInfo : character->skillInfoArray) {
    Nv1BattleSkillButtonView* button =
        QxUtility::QxInstantiateUiPrefab(skillButtonTemplate.get(), skillButtonRoot.get(), false);
    // A copy that could not be made is skipped, so the list of views can be shorter than the skill
    // array and their indexes need not match.
    if (!button) continue;
    // Initialize switched the template off, so each copy is switched on explicitly.
    button->sceneObject()->SetActive(true);
    // The click goes through HandleSkillClicked, which reads onSkillClicked at the time of the tap
    // and does nothing once OnDestroy has cleared it.
    button->Initialize(skillInfo, [this](const std::shared_ptr<QxSkillInfo>& s) { HandleSkillClicked(s); });
    skillButtonViews.emplace_back(button);
  }
}

void Nv1BattleHudController::ClearSkills() {
  for (const Ref<Nv1BattleSkillButtonView>& button : skillButtonViews)
    if (button) Object::Destroy(button->sceneObject());
  skillButtonViews.clear();
}

void Nv1BattleHudController::SyncCooldown() {
  for (const Ref<Nv1BattleSkillButtonView>& button : skillButtonViews)
    if (button) button->SyncCooldown();
}

Transform* Nv1BattleHudController::HudCanvasTransform() const {
  return hudCanvas ? hudCanvas->transform() : nullptr;
}

void Nv1BattleHudController::HandlePauseClicked() {
  if (onPauseClicked) onPauseClicked();
}

void Nv1BattleHudController::HandleSkillClicked(const std::shared_ptr<QxSkillInfo>& skillInfo) {
  if (onSkillClicked) onSkillClicked(skillInfo);
}

void Nv1BattleHudController::OnEnable() {
  // Subscribes before the early return below, so the removal in OnDisable always has its
  // counterpart. The event may therefore arrive without a cached layout, which ApplySafeAreaLayout
  // tests for itself.
  Nv1SafeAreaService::OnSafeAreaChanged.Add(QxCallback<>(this, &Nv1BattleHudController::ApplySafeAreaLayout));
  if (!CacheSafeAreaLayout()) return;
  Nv1SafeAreaService::Poll(hudCanvas.get());
  ApplySafeAreaLayout();
}

void Nv1BattleHudController::Update() {
  // The service raises its change event on a real change, which lays the display out again.
  Nv1SafeAreaService::Poll(hudCanvas.get());
}

void Nv1BattleHudController::OnDisable() {
  // The callback is built anew from the same object and method as in OnEnable; change one and the
  // other has to follow.
  Nv1SafeAreaService::OnSafeAreaChanged.Remove(QxCallback<>(this, &Nv1BattleHudController::ApplySafeAreaLayout));
}

void Nv1BattleHudController::OnDestroy() {
  // The listener is removed only if Initialize added it and the button still exists. Clearing the
  // two callbacks afterwards also releases whatever they captured.
  if (Button* button = pauseButton.get(); button && isPauseWired)
    button->onClick().RemoveListener(this, &Nv1BattleHudController::HandlePauseClicked);
  ClearSkills();
  onPauseClicked = nullptr;
  onSkillClicked = nullptr;
}

// These are the seven references that HasTemplateReferences tests, so a new one belongs in both
// places. The two cached rectangles are missing here because CacheSafeAreaLayout derives them at
// run time.
void Nv1BattleHudController::Reflect(Reflector& r) {
  r.Field("hudCanvas", hudCanvas);
  r.Field("safeAreaBackdropImage", safeAreaBackdropImage);
  r.Field("skillButtonRoot", skillButtonRoot);
  r.Field("skillButtonTemplate", skillButtonTemplate);
  r.Field("pauseButton", pauseButton);
  r.Field("pauseButtonImage", pauseButtonImage);
  r.Field("modalRoot", modalRoot);
}

}  // namespace nv1::game
