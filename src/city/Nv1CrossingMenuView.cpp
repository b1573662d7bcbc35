/*
 * Drives a bar of six buttons and a pulsing mark. Initialize loads a normal and a grey sprite per
 * button into two maps, reads the mark's resting layout and only then binds the clicks;
 * RefreshButtons picks from those maps, so it needs Initialize first. The six click handlers meet
 * in Report, which passes the button to the owner's callback. The pulse is a coroutine held
 * through fameNewAnimationCancellation: showing the mark or enabling the bar starts it, while
 * hiding, disabling or destroying cancels it and restores the layout.
 */
#include "src/city/Nv1CrossingMenuView.h"

#include <cmath>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "src/app/QxUtility.h"

namespace nv1::game {
namespace {

// Initialize loads sprites by walking this list; a button left out would have no entry in the
// sprite maps, and refreshing it would log an error and keep its old picture.
constexpr Nv1CrossingMenuButton kButtons[] = {Nv1CrossingMenuButton::Gang,  Nv1CrossingMenuButton::Shop,
                                              Nv1CrossingMenuButton::Train, Nv1CrossingMenuButton::Fame,
                                              Nv1CrossingMenuButton::Social, Nv1CrossingMenuButton::Bank};

}  // namespace

const char* Nv1CrossingMenuView::SpriteNameOf(Nv1CrossingMenuButton button) {
  switch (button) {
    case Nv1CrossingMenuButton::Gang: return "bt_char";
    case Nv1CrossingMenuButton::Shop: return "bt_shop";
    case Nv1CrossingMenuButton::Train: return "bt_trainning2";
    case Nv1CrossingMenuButton::Fame: return "bt_fame";
    case Nv1CrossingMenuButton::Social: return "bt_social";
    case Nv1CrossingMenuButton::Bank: return "bt_bank";
  }
  // Reached only by a value outside the six; without a default case the compiler can warn when a
  // new button is not handled.
  return "";
}

const char* Nv1CrossingMenuView::NameOf(Nv1CrossingMenuButton button) {
  switch (button) {
    case Nv1CrossingMenuButton::Gang: return "Gang";
    case Nv1CrossingMenuButton::Shop: return "Shop";
    case Nv1CrossingMenuButton::Train: return "Train";
    case Nv1CrossingMenuButton::Fame: return "Fame";
    case Nv1CrossingMenuButton::Social: return "Social";
    case Nv1CrossingMenuButton::Bank: return "Bank";
  }
  return "";
}

void Nv1CrossingMenuView::Reflect(Reflector& r) {
  r.Field("gangButton", gangButton);
  r.Field("shopButton", shopButton);
  r.Field("trainButton", trainButton);
  r.Field("fameButton", fameButton);
  r.Field("socialButton", socialButton);
  r.Field("bankButton", bankButton);
  r.Field("fameNewIndicator", fameNewIndicator);
  r.Field("interactionBlocker", interactionBlocker);
}

Button* Nv1CrossingMenuView::ButtonOf(Nv1CrossingMenuButton kind) const {
  switch (kind) {
    case Nv1CrossingMenuButton::Gang: return gangButton.get();
    case Nv1CrossingMenuButton::Shop: return shopButton.get();
    case Nv1CrossingMenuButton::Train: return trainButton.get();
    case Nv1CrossingMenuButton::Fame: return fameButton.get();
    case Nv1CrossingMenuButton::Social: return socialButton.get();
    case Nv1CrossingMenuButton::Bank: return bankButton.get();
  }
  return nullptr;
}

bool Nv1CrossingMenuView::Initialize(Clicked onClicked) {
  if (!gangButton || !shopButton || !trainButton || !fameButton || !socialButton || !bankButton || !fameNewIndicator ||
      !interactionBlocker) {
    Log::Error("[Nv1CrossingMenuView] prefab 静态引用不完整。", sceneObject());
    return false;
  }
  bool spritesOk = true;
  // The load stands left of && so that it runs even after an earlier button has failed; the other
  // way round, the first failure would hide the later ones from the log.
  for (Nv1CrossingMenuButton kind : kButtons) spritesOk = LoadButtonSprites(kind) && spritesOk;
  if (!spritesOk || !LoadFameNewSprite()) return false;

  interactionBlocker->SetActive(false);
  // A repeated Initialize takes the earlier listeners off before BindButtons adds them again, so
  // that one click is not reported twice.
  if (isInitialized) UnbindButtons();
  buttonClicked = std::move(onClicked);
  RectTransform* mark = fameNewIndicator->rectTransform();
  if (!mark) {
    Log::Error("[Nv1CrossingMenuView] FameNewIndicator 不是 RectTransform，无法播放威名 NEW 动画。", sceneObject());
    buttonClicked = nullptr;
    return false;
  }
  // The resting layout: the pulse adds its offsets to these values, and CancelFameNewAnimation
  // writes them back.
  fameNewBaseSize = mark->sizeDelta();
  fameNewBasePosition = mark->anchoredPosition();
  BindButtons();
  isInitialized = true;
  return true;
}

bool Nv1CrossingMenuView::LoadSprite(const std::string& name, std::shared_ptr<Sprite>& sprite) {
  if (QxUtility::QxTryLoadUiSprite(name, sprite)) return true;
  // The first failure stays. If bt_shop and bt_bank both fail, ImageFailure names bt_shop, since
  // kButtons has Shop before Bank.
  if (imageFailure.empty())
    imageFailure = "the crossing bar's image " + name + " does not load: " + LoadErrorCause(QxUtility::QxLastLoadError());
  return false;
}

bool Nv1CrossingMenuView::LoadButtonSprites(Nv1CrossingMenuButton kind) {
  Button* button = ButtonOf(kind);
  const std::string name = SpriteNameOf(kind);
  // Null both for a button without a target graphic and for one whose graphic is not an Image;
  // either way there is nothing to put the sprite on.
  auto* image = dynamic_cast<Image*>(button->targetGraphic());
  if (!image) {
    Log::Error("[Nv1CrossingMenuView] 按钮缺少 Image 目标图：" + name + "。", sceneObject());
    return false;
  }
  std::shared_ptr<Sprite> normal, gray;
  if (!LoadSprite(name, normal)) {
    Log::Error("[Nv1CrossingMenuView] 无法加载本地化按钮图：" + name + "。", sceneObject());
    return false;
  }
  if (!LoadSprite(name + "_gray", gray)) {
    Log::Error("[Nv1CrossingMenuView] 无法加载本地化灰度按钮图：" + name + "_gray" + "。", sceneObject());
    return false;
  }
  // Stored only once both forms have loaded, so a button is in both maps or in neither.
  normalButtonSprites[kind] = normal;
  disabledButtonSprites[kind] = gray;
  image->SetSprite(normal);
  image->SetColor({1, 1, 1, 1});
  return true;
}

bool Nv1CrossingMenuView::LoadFameNewSprite() {
  auto* image = fameNewIndicator->GetComponent<Image>();
  if (!image) {
    Log::Error("[Nv1CrossingMenuView] FameNewIndicator 缺少 Image。", sceneObject());
    return false;
  }
  std::shared_ptr<Sprite> sprite;
  if (!LoadSprite("icon_new", sprite)) {
    Log::Error("[Nv1CrossingMenuView] 无法加载本地化威名提示图：icon_new。", sceneObject());
    return false;
  }
  image->SetSprite(sprite);
  image->SetColor({1, 1, 1, 1});
  return true;
}

void Nv1CrossingMenuView::RefreshButtons(bool gang, bool shop, bool train, bool fame, bool social, bool bank) {
  SetButtonEnabled(Nv1CrossingMenuButton::Gang, gang);
  SetButtonEnabled(Nv1CrossingMenuButton::Shop, shop);
  SetButtonEnabled(Nv1CrossingMenuButton::Train, train);
  SetButtonEnabled(Nv1CrossingMenuButton::Fame, fame);
  SetButtonEnabled(Nv1CrossingMenuButton::Social, social);
  SetButtonEnabled(Nv1CrossingMenuButton::Bank, bank);
}

void Nv1CrossingMenuView::SetButtonEnabled(Nv1CrossingMenuButton kind, bool enabled) {
  Button* button = ButtonOf(kind);
  if (!button) return;
  if (auto* image = dynamic_cast<Image*>(button->targetGraphic())) {
    const auto& sprites = enabled ? normalButtonSprites : disabledButtonSprites;
    auto it = sprites.find(kind);
    // Happens when the bar is refreshed before its sprites are loaded or after OnDestroy has
    // emptied the maps. The old picture stays, but the tint and the interactable state below are
    // still applied.
    if (it == sprites.end()) {
      Log::Error(std::string("[Nv1CrossingMenuView] 按钮状态图未初始化：") + NameOf(kind) + "。", sceneObject());
    } else {
      image->SetSprite(it->second);
    }
    image->SetColor({1, 1, 1, 1});
  }
  // The grey sprite shows as drawn: the disabled tint is white, the other tints stay.
  ColorBlock colors = button->colors();
  colors.disabledColor = {1, 1, 1, 1};
  button->SetColors(colors);
  button->SetInteractable(enabled);
}

void Nv1CrossingMenuView::SetInteractionEnabled(bool enabled) {
  if (interactionBlocker) interactionBlocker->SetActive(!enabled);
}

void Nv1CrossingMenuView::SetFameNewVisible(bool visible) {
  if (!fameNewIndicator) return;
  // The mark is activated first because StartFameNewAnimation returns at once for an inactive one.
  // If the bar itself is inactive no pulse starts here; OnEnable starts it later from the mark's
  // own active flag.
  fameNewIndicator->SetActive(visible);
  if (!visible) {
    CancelFameNewAnimation();
  } else if (isActiveAndEnabled()) {
    StartFameNewAnimation();
  }
}

void Nv1CrossingMenuView::StartFameNewAnimation() {
  if (!fameNewIndicator || !fameNewIndicator->rectTransform() || !fameNewIndicator->activeInHierarchy()) return;
  // Ends a running pulse and puts the mark back at rest, so two coroutines never write the same
  // mark.
  CancelFameNewAnimation();
  auto source = std::make_shared<CancellationTokenSource>();
  // Stored before the routine starts, because the routine clears the field at its end only when it
  // finds its own source there. Set afterwards, a routine that ended in its first step would leave
  // IsFameNewAnimationRunning true.
  fameNewAnimationCancellation = source;
  StartRoutine(PlayFameNewAnimationAsync(std::move(source)));
}

void Nv1CrossingMenuView::CancelFameNewAnimation() {
  std::shared_ptr<CancellationTokenSource> source = std::move(fameNewAnimationCancellation);
  // Emptied before Cancel, so IsFameNewAnimationRunning is already false for whatever runs during
  // the cancel.
  fameNewAnimationCancellation = nullptr;
  if (source) source->Cancel();
  // Until Initialize has succeeded the base values may not have been read from the mark, and
  // writing them would spoil the template's layout.
  if (RectTransform* mark = isInitialized && fameNewIndicator ? fameNewIndicator->rectTransform() : nullptr) {
    mark->SetSizeDelta(fameNewBaseSize);
    mark->SetAnchoredPosition(fameNewBasePosition);
  }
}

// The mark grows by (20, 16) and back once a second, its anchored position moving by half that,
// so it swells around the same spot.
Task<void> Nv1CrossingMenuView::PlayFameNewAnimationAsync(std::shared_ptr<CancellationTokenSource> source) {
  const CancellationToken token = source->Token();
  try {
    float elapsed = 0;
    while (!token.IsCancellationRequested()) {
      // Looked up again each frame, since the mark can go away during a wait; the loop then ends
      // through the normal clean-up.
      RectTransform* mark = fameNewIndicator ? fameNewIndicator->rectTransform() : nullptr;
      if (!mark) break;
      // Unscaled time keeps the pulse at its pace even when the game's time scale is zero.
      elapsed += Time::unscaledDeltaTime();
      // phase runs from 0 to 2 and u folds it into 0 to 1 and back. At 0.25 s phase and u are 0.5:
      // size +(10, 8), position +(5, 4). At 0.75 s phase is 1.5 and u is 0.5 again, now shrinking.
      const float phase = std::fmod(elapsed / FameNewAnimationDuration, 2.0f);
      const float u = phase <= 1 ? phase : 2 - phase;
      mark->SetSizeDelta(fameNewBaseSize + Vector2{FameNewWidthDelta * u, FameNewHeightDelta * u});
      mark->SetAnchoredPosition(fameNewBasePosition + Vector2{FameNewWidthDelta / 2 * u, FameNewHeightDelta / 2 * u});
      co_await NextFrame(token);
    }
  } catch (const OperationCanceledError&) {
  } catch (const std::exception& e) {
    Log::Error(std::string("[Nv1CrossingMenuView] 威名 NEW 动画异常：") + e.what(), sceneObject());
  }
  // After a restart the field already holds the newer routine's source, which this older one must
  // not clear.
  if (fameNewAnimationCancellation == source) fameNewAnimationCancellation = nullptr;
  // Disposed here rather than in CancelFameNewAnimation, since this routine uses the token until
  // it ends.
  source->Dispose();
}

void Nv1CrossingMenuView::OnEnable() {
  // Covers a mark shown while the bar was inactive and a pulse stopped by OnDisable; both start
  // again from rest.
  if (isInitialized && fameNewIndicator && fameNewIndicator->activeSelf()) StartFameNewAnimation();
}

void Nv1CrossingMenuView::OnDisable() { CancelFameNewAnimation(); }

bool Nv1CrossingMenuView::TryGetButtonRect(Nv1CrossingMenuButton kind, RectTransform*& rect) const {
  Button* button = ButtonOf(kind);
  // Written on failure too, so a caller never keeps an old rect next to a false result.
  rect = button ? button->rectTransform() : nullptr;
  return rect != nullptr;
}

// Called only after Initialize has checked the six references, so it does not test them.
// UnbindButtons does, as it also runs from OnDestroy, when a button may already be gone.
void Nv1CrossingMenuView::BindButtons() {
  gangButton->onClick().AddListener(this, &Nv1CrossingMenuView::OnGang);
  shopButton->onClick().AddListener(this, &Nv1CrossingMenuView::OnShop);
  trainButton->onClick().AddListener(this, &Nv1CrossingMenuView::OnTrain);
  fameButton->onClick().AddListener(this, &Nv1CrossingMenuView::OnFame);
  socialButton->onClick().AddListener(this, &Nv1CrossingMenuView::OnSocial);
  bankButton->onClick().AddListener(this, &Nv1CrossingMenuView::OnBank);
}

void Nv1CrossingMenuView::UnbindButtons() {
  if (gangButton) gangButton->onClick().RemoveListener(this, &Nv1CrossingMenuView::OnGang);
  if (shopButton) shopButton->onClick().RemoveListener(this, &Nv1CrossingMenuView::OnShop);
  if (trainButton) trainButton->onClick().RemoveListener(this, &Nv1CrossingMenuView::OnTrain);
  if (fameButton) fameButton->onClick().RemoveListener(this, &Nv1CrossingMenuView::OnFame);
  if (socialButton) socialButton->onClick().RemoveListener(this, &Nv1CrossingMenuView::OnSocial);
  if (bankButton) bankButton->onClick().RemoveListener(this, &Nv1CrossingMenuView::OnBank);
}

void Nv1CrossingMenuView::OnGang() { Report(Nv1CrossingMenuButton::Gang); }
void Nv1CrossingMenuView::OnShop() { Report(Nv1CrossingMenuButton::Shop); }
void Nv1CrossingMenuView::OnTrain() { Report(Nv1CrossingMenuButton::Train); }
void Nv1CrossingMenuView::OnFame() { Report(Nv1CrossingMenuButton::Fame); }
void Nv1CrossingMenuView::OnSocial() { Report(Nv1CrossingMenuButton::Social); }
void Nv1CrossingMenuView::OnBank() { Report(Nv1CrossingMenuButton::Bank); }

void Nv1CrossingMenuView::Report(Nv1CrossingMenuButton kind) {
  // Initialize accepts an empty callback; the bar then ignores its clicks.
  if (buttonClicked) buttonClicked(kind);
}

void Nv1CrossingMenuView::OnDestroy() {
  CancelFameNewAnimation();
  UnbindButtons();
  normalButtonSprites.clear();
  disabledButtonSprites.clear();
  buttonClicked = nullptr;
}

}  // namespace nv1::game
