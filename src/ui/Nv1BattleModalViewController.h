#pragma once
// The base of every result modal of a battle (and of the city's advert-reward item modal). The
// owner instantiates the modal's template inactive, calls the subclass's Initialize, treats a
// modal whose Initialize returned false as absent (it destroys it and never shows it), then
// calls Show. The full-screen close button closes the modal once: the presentation is
// cancelled, OnBeforeClose runs, the owner's closed callback runs, the modal's object is
// destroyed. A modal destroyed any other way (the scene unloads) never calls its owner back.
//
// One presentation runs at a time; starting one cancels the one before, and an old
// presentation's clean-up never clears a newer one's source. The tweens run on the unscaled
// frame time, so a paused or slowed battle does not slow a result screen: each resumes once a
// frame, tests its token before changing anything and ends with OperationCanceledError when
// cancelled. Sizes are in units of the 1334 x 750 design canvas, durations in seconds.
#include <functional>
#include <memory>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

namespace nv1::game {

class Nv1BattleModalViewController : public Component {
 public:
  using Action = std::function<void()>;
  using Presentation = std::function<Task<void>(CancellationToken)>;

  static constexpr float DesignWidth = 1334;
  static constexpr float DesignHeight = 750;
  static constexpr float SourceSpriteToDesignScale = 1.1742958f;

  // Activates the modal and starts its presentation. A modal whose set-up failed stays hidden.
  void Show();

  bool isCloseNotified() const { return isCloseNotified_; }
  bool isInitialized() const { return isInitialized_; }
  bool IsPresentationRunning() const { return presentationCancellation != nullptr; }
  Button* screenButtonForTests() const { return screenButton.get(); }

  void Reflect(Reflector& r) override;

 protected:
  // Called first by every subclass's Initialize: stores the callback, wires the close button
  // once and disables it. False (with an error) without a close button.
  bool InitializeModal(Action closedCallback);
  // A subclass whose own set-up finished calls this; Show refuses a modal without it.
  void MarkInitialized() { isInitialized_ = true; }
  void StartPresentation(Presentation presentation);
  void SetScreenButtonInteractable(bool interactable);

  virtual void OnShown() = 0;
  virtual void OnBeforeClose() {}
  void OnDisable() override;
  void OnDestroy() override;

  // The content root scaled to fit the modal's parent, never enlarged: min(w/1334, h/750, 1).
  void ApplyContentScale(RectTransform* contentRoot) const;
  // The rectangle the zooms start from: the modal's parent when it is a rectangle, else the
  // modal's own.
  RectTransform* ScreenRect() const;

  static Task<void> WaitForPresentationSecondsAsync(float duration, CancellationToken token);
  static Task<void> FadeCanvasGroupAsync(CanvasGroup* group, float fromAlpha, float toAlpha, float duration,
                                         CancellationToken token);
  // Keeps the graphic's colour and replaces only its alpha.
  static Task<void> FadeGraphicAsync(Graphic* graphic, float fromAlpha, float toAlpha, float duration,
                                     CancellationToken token);
  // Local scale (s, s, 1).
  static Task<void> ScaleRectAsync(RectTransform* rect, float fromScale, float toScale, float duration,
                                   CancellationToken token);
  // Random offsets of at most maxOffset each frame; the base position comes back however it ends.
  static Task<void> ShakeRectAsync(RectTransform* rect, float duration, float maxOffset, CancellationToken token);
  // After the delay the target grows from the screen rectangle's frame onto its static layout
  // while fading in; its static position and size come back however it ends (not its alpha).
  static Task<void> FadeCanvasGroupFromScreenRectAsync(CanvasGroup* group, RectTransform* target, RectTransform* screen,
                                                       float delay, float duration, CancellationToken token);
  static Task<void> FadeGraphicFromScreenRectAsync(Graphic* graphic, RectTransform* target, RectTransform* screen,
                                                   float delay, float duration, CancellationToken token);

 public:
  // The interface image of that name on the image, sized to its pixels (counted at 100 per unit,
  // so a finer picture measures the same) x 1.1742958 (the earlier art's scale) x scale; a sprite
  // that does not load leaves the template's sprite and size.
  static void ApplySourceSprite(Image* image, const std::string& spriteName, float scale);
  // The interface image of that name on the image, which keeps the template's size (so a picture
  // drawn larger than it is shown is shown sharp); false, leaving the template's sprite, when it
  // does not load.
  static bool ApplySprite(Image* image, const std::string& spriteName);
  // The text's rectangle sized to what it holds: the preferred width first, so that the height
  // is measured at it.
  static void FitTextToPreferredSize(Text* text);
  // The anchored position and size delta that put target over the screen rectangle, in
  // target's parent; false without a rectangle parent or a screen.
  static bool TryGetScreenLayoutInTargetParent(const RectTransform* screen, const RectTransform* target,
                                               Vector2& anchoredPosition, Vector2& sizeDelta);

 private:
  static Task<void> FadeFromScreenRectAsync(Ref<CanvasGroup> group, Ref<Graphic> graphic, Ref<RectTransform> target,
                                            Ref<RectTransform> screen, float delay, float duration,
                                            CancellationToken token);
  static void SetPresentationAlpha(CanvasGroup* group, Graphic* graphic, Color& remembered, float alpha);
  Task<void> RunPresentationAsync(Presentation presentation, std::shared_ptr<CancellationTokenSource> source);
  void CancelPresentation();
  void HandleScreenClicked();

  Ref<Button> screenButton;
  Action onClosed;
  bool isCloseNotified_ = false;
  bool isInitialized_ = false;
  std::shared_ptr<CancellationTokenSource> presentationCancellation;
};

}  // namespace nv1::game
