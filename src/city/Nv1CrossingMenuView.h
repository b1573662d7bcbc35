#pragma once
// The crossing bar above the street map: six buttons that open the city's screens, each drawn
// with the language's own sprite and its grey form when disabled, the NEW mark on the fame
// button and a cover that swallows taps on the whole bar while the bar is locked (a battle start
// has been confirmed). A click reports its button to the owner.
//
// Initialize checks the references and loads every sprite (all of them are tried, so every
// missing one is logged) and returns false when anything is missing.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace nv1 {
class Button;
class RectTransform;
class Sprite;
}  // namespace nv1

namespace nv1::game {

enum class Nv1CrossingMenuButton : int32_t { Gang = 0, Shop = 1, Train = 2, Fame = 3, Social = 4, Bank = 5 };

class Nv1CrossingMenuView final : public Component {
  NV1_COMPONENT(Nv1CrossingMenuView)
 public:
  using Clicked = std::function<void(Nv1CrossingMenuButton)>;

  static constexpr float FameNewAnimationDuration = 0.5f;
  static constexpr float FameNewWidthDelta = 20;
  static constexpr float FameNewHeightDelta = 16;

  // The interface sprite of a button; its grey form is the name followed by "_gray".
  static const char* SpriteNameOf(Nv1CrossingMenuButton button);
  static const char* NameOf(Nv1CrossingMenuButton button);

  bool Initialize(Clicked onClicked);
  void RefreshButtons(bool gang, bool shop, bool train, bool fame, bool social, bool bank);
  // The blocker is active exactly while the bar is not enabled.
  void SetInteractionEnabled(bool enabled);
  // Shows the NEW mark, pulsing while the bar is active (hidden: the pulse stops and the mark
  // takes its base size and position back).
  void SetFameNewVisible(bool visible);
  bool IsFameNewAnimationRunning() const { return static_cast<bool>(fameNewAnimationCancellation); }
  bool TryGetButtonRect(Nv1CrossingMenuButton kind, RectTransform*& rect) const;
  Button* ButtonOf(Nv1CrossingMenuButton kind) const;
  bool IsInitialized() const { return isInitialized; }
  // After a failed Initialize: the first image that did not load and why (its file), or empty.
  const std::string& ImageFailure() const { return imageFailure; }

  void Reflect(Reflector& r) override;

  // Fields in their declared order.
  Ref<Button> gangButton;
  Ref<Button> shopButton;
  Ref<Button> trainButton;
  Ref<Button> fameButton;
  Ref<Button> socialButton;
  Ref<Button> bankButton;
  Ref<SceneObject> fameNewIndicator;
  Ref<SceneObject> interactionBlocker;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // A language's interface sprite; the first failure is kept in imageFailure.
  bool LoadSprite(const std::string& name, std::shared_ptr<Sprite>& sprite);
  bool LoadButtonSprites(Nv1CrossingMenuButton kind);
  bool LoadFameNewSprite();
  void SetButtonEnabled(Nv1CrossingMenuButton kind, bool enabled);
  void BindButtons();
  void UnbindButtons();
  void OnGang();
  void OnShop();
  void OnTrain();
  void OnFame();
  void OnSocial();
  void OnBank();
  void Report(Nv1CrossingMenuButton kind);
  void StartFameNewAnimation();
  void CancelFameNewAnimation();
  Task<void> PlayFameNewAnimationAsync(std::shared_ptr<CancellationTokenSource> source);

  Clicked buttonClicked;
  bool isInitialized = false;
  std::string imageFailure;
  Vector2 fameNewBaseSize;
  Vector2 fameNewBasePosition;
  std::shared_ptr<CancellationTokenSource> fameNewAnimationCancellation;
  std::map<Nv1CrossingMenuButton, std::shared_ptr<Sprite>> normalButtonSprites;
  std::map<Nv1CrossingMenuButton, std::shared_ptr<Sprite>> disabledButtonSprites;
};

}  // namespace nv1::game
