/*
 * Draws one talent point, passes its clicks to the owning controller and runs a timed unlock
 * effect on top of it. Initialize ties the view to its controller and data, and SetState then
 * chooses the material and marks. The effect is tracked by two members, its object and its
 * cancellation source; the routine that ends it and CancelUnlockEffect both work on them, so each
 * checks or clears them before releasing anything.
 */
#include "src/city/Nv1TalentPointView.h"

#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAssetTraits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "src/anim/Nv1FlashGoRuntimeUtility.h"
#include "src/anim/Nv1FlashRenderTexturePresenter.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/city/Nv1TalentViewController.h"
#include "src/data/TalentPoint.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1TalentPointView] ";

}  // namespace

void Nv1TalentPointView::Reflect(Reflector& r) {
  r.Field("pointButton", pointButton);
  r.Field("iconImage", iconImage);
  r.Field("plusRoot", plusRoot);
  r.Field("decreaseRoot", decreaseRoot);
  r.Field("crownRoot", crownRoot);
  r.Field("endFlagRoot", endFlagRoot);
  r.Field("unopenMaterial", unopenMaterial);
}

void Nv1TalentPointView::Initialize(Nv1TalentViewController* ownerController, std::shared_ptr<game::TalentPoint> point) {
  owner = ownerController;
  talentPoint = std::move(point);
  // A missing reference is logged, but the setup goes on, which is why the button and the icon are
  // tested again where they are used.
  if (!pointButton || !iconImage || !plusRoot || !decreaseRoot || !crownRoot || !endFlagRoot)
    Log::Error(std::string(kTag) + "prefab 静态引用不完整：" + sceneObject()->name(), sceneObject());
  if (pointButton) {
    // Removing before adding keeps a single listener when the view is initialized twice; otherwise
    // one tap would reach the controller twice.
    pointButton->onClick().RemoveListener(this, &Nv1TalentPointView::HandlePointClicked);
    pointButton->onClick().AddListener(this, &Nv1TalentPointView::HandlePointClicked);
  }
  if (talentPoint) Nv1GangWidgetUtility::TrySetSprite(iconImage.get(), "skill_icon_" + std::to_string(talentPoint->iconId));
  // Type 2 is the page's end point, the same value the controller looks for in EndPointOfPage.
  Nv1GangWidgetUtility::SetActive(endFlagRoot.get(), talentPoint && talentPoint->talentType == 2);
}

void Nv1TalentPointView::SetState(Nv1TalentPointState newState) {
  state = newState;
  if (iconImage) {
    // Passing null takes the grey material off again, so a point that opens gets its normal look
    // back. The crown below is shared by two states: Confirm shows it with the minus mark, Learned
    // without.
    iconImage->SetMaterial(state == Nv1TalentPointState::Unopen ? unopenMaterial : nullptr);
    iconImage->SetColor(Color::White());
  }
  Nv1GangWidgetUtility::SetActive(plusRoot.get(), state == Nv1TalentPointState::Preview);
  Nv1GangWidgetUtility::SetActive(decreaseRoot.get(), state == Nv1TalentPointState::Confirm);
  Nv1GangWidgetUtility::SetActive(crownRoot.get(),
                                  state == Nv1TalentPointState::Confirm || state == Nv1TalentPointState::Learned);
}

void Nv1TalentPointView::HandlePointClicked() {
  if (owner) owner->HandleTalentPointClicked(this);
}

void Nv1TalentPointView::PlayUnlockEffect(const Template* effectTemplate) {
  if (!effectTemplate) return;
  RectTransform* host = rectTransform();
  if (!host) {
    Log::Error(std::string(kTag) + "天赋点缺少 RectTransform：" + sceneObject()->name(), sceneObject());
    return;
  }
  // Has to come before the new effect is stored, because the members hold one effect at a time and
  // the old object would lose its owner.
  CancelUnlockEffect();
  const std::string instanceName = "TalentUnlockEffect_" + std::to_string(talentPoint ? talentPoint->talentId : 0);
  RawImage* effect = Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsRawImage(effectTemplate, host, instanceName, 1,
                                                                                0, 1, {}, {}, 1);
  if (!effect) {
    Log::Warning(std::string(kTag) + "无法创建天赋开放特效：" + instanceName, sceneObject());
    return;
  }
  unlockEffectObject = Ref<SceneObject>(effect->sceneObject());
  float duration = UnlockEffectFallbackDuration;
  // The length is read from the template, not from the instance. A missing timeline or a length of
  // zero or less leaves the fallback of 0.45 s.
  if (const auto* timeline = effectTemplate->GetComponent<Nv1FlashTimelineEventState>();
      timeline && timeline->DurationSeconds() > 0)
    duration = timeline->DurationSeconds();
  auto source = std::make_shared<CancellationTokenSource>();
  unlockEffectCancellation = source;
  // An inactive view gets no routine to end the effect, so it is dropped at once. The object and
  // the source are stored before this test so that CancelUnlockEffect finds both.
  if (!isActiveAndEnabled()) {
    CancelUnlockEffect();
    return;
  }
  StartRoutine(FinishUnlockEffectAsync(std::move(source), unlockEffectObject, duration));
}

// Source and effect are passed by value, so this run keeps its own pair even after a newer effect
// has replaced the members.
Task<void> Nv1TalentPointView::FinishUnlockEffectAsync(std::shared_ptr<CancellationTokenSource> source,
                                                       Ref<SceneObject> effect, float duration) {
  CancellationToken token = source->Token();
  try {
    float elapsed = 0;
    while (elapsed < duration) {
      token.ThrowIfCancellationRequested();
      // Unscaled time lets the effect end while the game's time scale is zero. At 0.02 s a frame,
      // 0.45 s takes 23 frames, since 22 reach just 0.44.
      elapsed += Time::unscaledDeltaTime();
      co_await NextFrame(token);
    }
    // The comparison makes sure this run releases its own effect and not a newer one. The member
    // is emptied before the release, so a later cancel finds nothing to destroy a second time.
    if (!token.IsCancellationRequested() && effect && unlockEffectObject.get() == effect.get()) {
      unlockEffectObject.reset();
      ReleaseUnlockEffectObject(effect.get());
    }
  } catch (const OperationCanceledError&) {
  } catch (const std::exception& e) {
    Log::Error(std::string(kTag) + "天赋开放特效异常：" + e.what(), sceneObject());
  }
  // A newer run may have stored its own source by now; that one must stay, or it could no longer
  // be cancelled.
  if (unlockEffectCancellation == source) unlockEffectCancellation = nullptr;
  source->Dispose();
}

void Nv1TalentPointView::ReleaseUnlockEffectObject(SceneObject* effect) {
  if (!effect) return;
  // The presenter is told first, while its object still exists.
  if (auto* presenter = effect->GetComponent<Nv1FlashRenderTexturePresenter>()) presenter->PrepareForReplacement();
  Object::Destroy(effect);
}

void Nv1TalentPointView::CancelUnlockEffect() {
  // The source is moved out before Cancel, so a routine that ends during that call finds the
  // member already null and leaves it alone. With nothing running, both members are empty and the
  // method has no effect.
  std::shared_ptr<CancellationTokenSource> source = std::move(unlockEffectCancellation);
  unlockEffectCancellation = nullptr;
  if (source) source->Cancel();
  Ref<SceneObject> effect = std::move(unlockEffectObject);
  unlockEffectObject.reset();
  ReleaseUnlockEffectObject(effect.get());
}

void Nv1TalentPointView::OnDisable() { CancelUnlockEffect(); }

void Nv1TalentPointView::OnDestroy() {
  CancelUnlockEffect();
  // The button is a separate object, so its listener is removed here to keep it from calling a
  // destroyed view.
  if (pointButton) pointButton->onClick().RemoveListener(this, &Nv1TalentPointView::HandlePointClicked);
}

}  // namespace nv1::game
