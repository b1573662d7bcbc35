/*
 * Binds one hero, or none, to a portrait button and passes its taps to the owning screen.
 * Initialize stores both, looks up the helper components, attaches the click handler and draws the
 * first state. Refresh redraws from the hero's current flags, so it has to be called again after
 * they change. The initialized flag makes it do nothing until the references have been found
 * complete.
 */
#include "src/city/Nv1GangHeroButtonView.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1GangViewController.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/data/QxHero.h"
#include "src/ui/Nv1PopAnimationView.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1GangHeroButtonView] ";

}  // namespace

void Nv1GangHeroButtonView::Reflect(Reflector& r) {
  r.Field("heroButton", heroButton);
  r.Field("portraitImage", portraitImage);
  r.Field("joinedIndicator", joinedIndicator);
}

void Nv1GangHeroButtonView::Initialize(Nv1GangViewController* ownerController, std::shared_ptr<QxHero> buttonHero) {
  owner = ownerController;
  hero = std::move(buttonHero);
  // Cleared before the checks, so a failed repeat of Initialize also stops Refresh from drawing.
  initialized = false;
  heroButtonPopAnimation = heroButton ? heroButton->sceneObject()->GetComponent<Nv1PopAnimationView>() : nullptr;
  joinedIndicatorImage = joinedIndicator ? joinedIndicator->GetComponent<Image>() : nullptr;
  if (!heroButton || !portraitImage || !joinedIndicator || !joinedIndicatorImage || !heroButtonPopAnimation) {
    Log::Error(std::string(kTag) + "prefab 静态引用不完整: " + sceneObject()->name(), sceneObject());
    return;
  }
  std::shared_ptr<Sprite> joined;
  if (QxUtility::QxTryLoadUiSprite("icon_joined", joined)) {
    joinedIndicatorImage->SetSprite(joined);
    joinedIndicatorImage->SetNativeSize();
  } else {
    // A missing mark picture is logged but not fatal: the button still works with the template's
    // picture.
    Log::Error(std::string(kTag) + "当前语言缺少 icon_joined: " + sceneObject()->name(), sceneObject());
  }
  heroButton->onClick().RemoveListener(this, &Nv1GangHeroButtonView::OnClicked);
  heroButton->onClick().AddListener(this, &Nv1GangHeroButtonView::OnClicked);
  initialized = true;
  Refresh();
}

void Nv1GangHeroButtonView::Refresh() {
  if (!initialized) return;
  // The null test is folded into this flag, so the hero is dereferenced below only when it is
  // true.
  const bool joined = hero && hero->isJoin;
  std::shared_ptr<Sprite> portrait;
  if (QxUtility::QxTryLoadUiSprite(joined ? hero->GetHeaderSpriteName() : std::string("icon_lock"), portrait)) {
    portraitImage->SetSprite(portrait);
    portraitImage->SetNativeSize();
  }
  Nv1GangWidgetUtility::SetActive(joinedIndicator.get(), joined && hero->isInBattle);
}

// Affects taps only; the portrait and the mark stay as they are.
void Nv1GangHeroButtonView::SetInteractionEnabled(bool enabled) {
  if (heroButton) heroButton->SetInteractable(enabled);
}

void Nv1GangHeroButtonView::OnClicked() {
  if (heroButtonPopAnimation) heroButtonPopAnimation->Play();
  // The hero is passed on even when null or not joined, so the owner has to decide what such a tap
  // means.
  if (owner) owner->HandleHeroButtonClicked(hero, this);
}

void Nv1GangHeroButtonView::OnDestroy() {
  if (heroButton) heroButton->onClick().RemoveListener(this, &Nv1GangHeroButtonView::OnClicked);
}

}  // namespace nv1::game
