/*
 * Runs the life of a battle result screen and supplies the tweens its subclasses animate with.
 * InitializeModal stores the owner's callback and wires a disabled close button; Show then
 * activates the object and lets OnShown start a presentation. That presentation runs under a
 * cancellation source shared by the member and the running routine, and it awaits the static
 * tweens, passing them its token. A click, a disable, a destroy or a newer presentation cancels
 * the source, which ends the tween in progress by an exception. Nodes are held through Ref across
 * frames, because they may be destroyed while a tween waits.
 */
#include "src/ui/Nv1BattleModalViewController.h"

#include <algorithm>
#include <limits>

#include "engine/assets/Reflector.h"
#include "engine/render/Sprite.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

namespace {

float Progress(float elapsed, float duration) {
  // A duration of zero or less counts as finished, which also avoids dividing by zero. With a
  // duration of 0.5, an elapsed 0.25 gives 0.5, and a long frame that reaches 0.7 is held at 1.
  return duration <= 0 ? 1.0f : std::clamp(elapsed / duration, 0.0f, 1.0f);
}

void SetGraphicAlpha(Graphic* graphic, float alpha) {
  // The colour is read afresh on each call, so a tint changed by other code during a fade is kept.
  Color c = graphic->color();
  c.a = alpha;
  graphic->SetColor(c);
}

// Puts the rectangle back on its base position when the shake ends, however it ends.
struct ShakeRestore {
  Ref<RectTransform> rect;
  Vector2 base;
  ~ShakeRestore() {
    // The rectangle may have been destroyed during the last wait, so it is tested before it is
    // written.
    if (rect) rect->SetAnchoredPosition(base);
  }
};

// Puts the target back on its static layout when the zoom ends, however it ends.
struct StaticLayoutRestore {
  // Position and size must be captured before the zoom moves the target; they serve both as the
  // tween's end point and as the values put back.
  Ref<RectTransform> target;
  Vector2 position;
  Vector2 size;
  ~StaticLayoutRestore() {
    if (!target) return;
    target->SetAnchoredPosition(position);
    target->SetSizeDelta(size);
  }
};

}  // namespace

void Nv1BattleModalViewController::Reflect(Reflector& r) { r.Field("screenButton", screenButton); }

bool Nv1BattleModalViewController::InitializeModal(Action closedCallback) {
  onClosed = std::move(closedCallback);
  isCloseNotified_ = false;
  // Stays false until the subclass calls MarkInitialized, so a set-up that stops halfway is
  // refused by Show.
  isInitialized_ = false;
  if (!screenButton) {
    Log::Error("[" + std::string(TypeName()) + "] prefab 缺少结果页关闭按钮。", sceneObject());
    return false;
  }
  // Removing first keeps a single registration when the modal is initialised again; a second one
  // would call the handler twice for each click.
  screenButton->onClick().RemoveListener(this, &Nv1BattleModalViewController::HandleScreenClicked);
  screenButton->onClick().AddListener(this, &Nv1BattleModalViewController::HandleScreenClicked);
  // Clicks are ignored until the presentation enables the button through
  // SetScreenButtonInteractable, or until a presentation fails with an error.
  screenButton->SetInteractable(false);
  return true;
}

void Nv1BattleModalViewController::Show() {
  if (!isInitialized_) {
    // The owner treats such a modal as absent; showing it anyway would leave a screen that
    // covers the battle and can never be closed.
    Log::Error("[" + std::string(TypeName()) + "] 结果页未完成初始化，不显示。", sceneObject());
    return;
  }
  sceneObject()->SetActive(true);
  OnShown();
}

void Nv1BattleModalViewController::SetScreenButtonInteractable(bool interactable) {
  if (screenButton) screenButton->SetInteractable(interactable);
}

// An empty presentation is ignored and leaves the running one alone.
void Nv1BattleModalViewController::StartPresentation(Presentation presentation) {
  if (!presentation) return;
  CancelPresentation();
  auto source = std::make_shared<CancellationTokenSource>();
  // Stored before the routine starts: a presentation that finishes at once must find its own
  // source in the member to be able to clear it.
  presentationCancellation = source;
  StartRoutine(RunPresentationAsync(std::move(presentation), std::move(source)));
}

// The presentation is taken by value so that it lives in this coroutine's frame. If it is a lambda
// that is itself a coroutine, its captures belong to that object and have to last until the await
// ends.
Task<void> Nv1BattleModalViewController::RunPresentationAsync(Presentation presentation,
                                                              std::shared_ptr<CancellationTokenSource> source) {
  // The modal can be destroyed while the presentation is awaited, so self is tested before any
  // member is used afterwards.
  Ref<Nv1BattleModalViewController> self(this);
  try {
    co_await presentation(source->Token());
  } catch (const OperationCanceledError&) {
    // Closed, disabled, replaced by a newer presentation or destroyed: silent.
  } catch (const std::exception& e) {
    if (self) {
      Log::Error("[" + std::string(TypeName()) + "] 结果页演出异常：" + e.what(), sceneObject());
      // A presentation that broke before enabling the close button would leave the modal
      // covering the battle for ever: the player can always close it.
      SetScreenButtonInteractable(true);
    }
  }
  source->Dispose();
  // A newer presentation may already have put its own source in the member; only the routine that
  // still owns the member clears it.
  if (self && presentationCancellation == source) presentationCancellation = nullptr;
}

void Nv1BattleModalViewController::CancelPresentation() {
  // Emptied before Cancel, so code that runs during the cancellation already sees no presentation
  // running, and a second call does nothing.
  std::shared_ptr<CancellationTokenSource> source = std::move(presentationCancellation);
  presentationCancellation = nullptr;
  if (source) source->Cancel();
}

void Nv1BattleModalViewController::HandleScreenClicked() {
  if (isCloseNotified_) return;
  // Set before anything else runs, so a further click during the steps below returns at once and
  // the owner is called back a single time.
  isCloseNotified_ = true;
  CancelPresentation();
  OnBeforeClose();
  // Moved to a local so that the function stays alive while it runs, even if the owner destroys
  // the modal inside it and OnDestroy clears onClosed.
  Action closed = std::move(onClosed);
  onClosed = nullptr;
  if (closed) closed();
  Object::Destroy(sceneObject());
}

void Nv1BattleModalViewController::OnDisable() { CancelPresentation(); }

void Nv1BattleModalViewController::OnDestroy() {
  CancelPresentation();
  if (screenButton) screenButton->onClick().RemoveListener(this, &Nv1BattleModalViewController::HandleScreenClicked);
  // Dropped without being called: only a click on the close button reports back to the owner.
  onClosed = nullptr;
}

RectTransform* Nv1BattleModalViewController::ScreenRect() const {
  SceneObject* parent = sceneObject()->parent();
  RectTransform* parentRect = parent ? parent->rectTransform() : nullptr;
  return parentRect ? parentRect : rectTransform();
}

void Nv1BattleModalViewController::ApplyContentScale(RectTransform* contentRoot) const {
  if (!contentRoot) return;
  SceneObject* parent = sceneObject()->parent();
  RectTransform* parentRect = parent ? parent->rectTransform() : nullptr;
  if (!parentRect) return;
  const Rect r = parentRect->rect();
  // A parent without a usable size leaves the content's scale as it is, rather than shrinking it
  // to zero or turning it over.
  if (r.width <= 0 || r.height <= 0) return;
  // The smaller ratio makes both sides fit. A 667 x 750 parent gives min(0.5, 1, 1) = 0.5, and a
  // 2668 x 1500 one gives min(2, 2, 1) = 1.
  const float s = std::min({r.width / DesignWidth, r.height / DesignHeight, 1.0f});
  contentRoot->SetLocalScale({s, s, 1});
}

bool Nv1BattleModalViewController::ApplySprite(Image* image, const std::string& spriteName) {
  if (!image) return false;
  std::shared_ptr<Sprite> sprite;
  // Loaded into a local first, so a failed load never reaches the image.
  if (!QxUtility::QxTryLoadUiSprite(spriteName, sprite) || !sprite) return false;
  image->SetSprite(sprite);
  return true;
}

void Nv1BattleModalViewController::ApplySourceSprite(Image* image, const std::string& spriteName, float scale) {
  if (!ApplySprite(image, spriteName)) return;
  // Runs only after the new sprite is set, because the size is read back from it. A reference size
  // of 100 x 50 at scale 1 becomes about 117.4 x 58.7.
  image->rectTransform()->SetSizeDelta(image->sprite()->referenceSize() * (SourceSpriteToDesignScale * scale));
}

void Nv1BattleModalViewController::FitTextToPreferredSize(Text* text) {
  if (!text) return;
  RectTransform* rect = text->rectTransform();
  rect->SetSizeDelta({text->preferredWidth(), rect->sizeDelta().y});
  rect->SetSizeDelta({rect->sizeDelta().x, text->preferredHeight()});
}

Task<void> Nv1BattleModalViewController::WaitForPresentationSecondsAsync(float duration, CancellationToken token) {
  if (duration <= 0) {
    // Even without a wait the token is tested, so a cancelled presentation stops here instead of
    // going on to its next step.
    token.ThrowIfCancellationRequested();
    co_return;
  }
  float elapsed = 0;
  while (elapsed < duration) {
    token.ThrowIfCancellationRequested();
    // The current frame's time is counted before waiting. With frames of 0.02 s, a wait of 0.03 s
    // reaches 0.02, then 0.04, and ends after two frames.
    elapsed += Time::unscaledDeltaTime();
    co_await NextFrame(token);
  }
}

Task<void> Nv1BattleModalViewController::FadeCanvasGroupAsync(CanvasGroup* group, float fromAlpha, float toAlpha,
                                                              float duration, CancellationToken token) {
  Ref<CanvasGroup> target(group);
  if (!target) co_return;
  // The starting alpha is applied before the first wait, so the group is not drawn at its old
  // alpha.
  target->SetAlpha(fromAlpha);
  float elapsed = 0;
  while (elapsed < duration) {
    token.ThrowIfCancellationRequested();
    if (!target) co_return;
    elapsed += Time::unscaledDeltaTime();
    // From 1 to 0 over 0.5 s, an elapsed 0.125 gives progress 0.25 and alpha 1 + 0.25 x (0 - 1) =
    // 0.75.
    target->SetAlpha(fromAlpha + Progress(elapsed, duration) * (toAlpha - fromAlpha));
    co_await NextFrame(token);
  }
  // Sets the exact end value, and is the step that does so when a duration of zero or less skips
  // the loop. A cancelled fade leaves by exception and keeps the alpha it had reached.
  if (target) target->SetAlpha(toAlpha);
}

Task<void> Nv1BattleModalViewController::FadeGraphicAsync(Graphic* graphic, float fromAlpha, float toAlpha,
                                                          float duration, CancellationToken token) {
  Ref<Graphic> target(graphic);
  if (!target) co_return;
  SetGraphicAlpha(target.get(), fromAlpha);
  float elapsed = 0;
  while (elapsed < duration) {
    token.ThrowIfCancellationRequested();
    if (!target) co_return;
    elapsed += Time::unscaledDeltaTime();
    SetGraphicAlpha(target.get(), fromAlpha + Progress(elapsed, duration) * (toAlpha - fromAlpha));
    co_await NextFrame(token);
  }
  if (target) SetGraphicAlpha(target.get(), toAlpha);
}

Task<void> Nv1BattleModalViewController::ScaleRectAsync(RectTransform* rect, float fromScale, float toScale,
                                                        float duration, CancellationToken token) {
  Ref<RectTransform> target(rect);
  if (!target) co_return;
  target->SetLocalScale({fromScale, fromScale, 1});
  float elapsed = 0;
  while (elapsed < duration) {
    token.ThrowIfCancellationRequested();
    if (!target) co_return;
    elapsed += Time::unscaledDeltaTime();
    // From 1.5 to 1, half the duration gives 1.5 + 0.5 x (1 - 1.5) = 1.25.
    const float s = fromScale + Progress(elapsed, duration) * (toScale - fromScale);
    target->SetLocalScale({s, s, 1});
    co_await NextFrame(token);
  }
  if (target) target->SetLocalScale({toScale, toScale, 1});
}

Task<void> Nv1BattleModalViewController::ShakeRectAsync(RectTransform* rect, float duration, float maxOffset,
                                                        CancellationToken token) {
  if (!rect) co_return;
  // The guard's destructor runs on a normal end, an early return and a cancellation alike, so the
  // rectangle does not stay displaced.
  ShakeRestore restore{Ref<RectTransform>(rect), rect->anchoredPosition()};
  float elapsed = 0;
  while (elapsed < duration) {
    token.ThrowIfCancellationRequested();
    if (!restore.rect) co_return;
    elapsed += Time::unscaledDeltaTime();
    const float x = Random::CosmeticRange(-maxOffset, maxOffset);
    const float y = Random::CosmeticRange(-maxOffset, maxOffset);
    // Each offset is added to the saved base, not to the current position, so the offsets do not
    // build up into a drift. With base x 100 and maxOffset 8, x stays between 92 and 108.
    restore.rect->SetAnchoredPosition(restore.base + Vector2{x, y});
    co_await NextFrame(token);
  }
}

Task<void> Nv1BattleModalViewController::FadeCanvasGroupFromScreenRectAsync(CanvasGroup* group, RectTransform* target,
                                                                            RectTransform* screen, float delay,
                                                                            float duration, CancellationToken token) {
  // Only one of the two alpha targets is passed; the empty Ref tells the shared routine which kind
  // it is fading.
  return FadeFromScreenRectAsync(Ref<CanvasGroup>(group), {}, Ref<RectTransform>(target), Ref<RectTransform>(screen),
                                 delay, duration, std::move(token));
}

Task<void> Nv1BattleModalViewController::FadeGraphicFromScreenRectAsync(Graphic* graphic, RectTransform* target,
                                                                        RectTransform* screen, float delay,
                                                                        float duration, CancellationToken token) {
  return FadeFromScreenRectAsync({}, Ref<Graphic>(graphic), Ref<RectTransform>(target), Ref<RectTransform>(screen),
                                 delay, duration, std::move(token));
}

Task<void> Nv1BattleModalViewController::FadeFromScreenRectAsync(Ref<CanvasGroup> group, Ref<Graphic> graphic,
                                                                 Ref<RectTransform> target, Ref<RectTransform> screen,
                                                                 float delay, float duration,
                                                                 CancellationToken token) {
  // The nodes are checked after the delay, since they could be destroyed during it. Cancelling
  // during the delay leaves the target untouched, because nothing has been moved yet.
  co_await WaitForPresentationSecondsAsync(delay, token);
  if (!target || !screen || (!group && !graphic))
    throw InvalidOperationError("结果页缺少从全屏框恢复静态布局所需的 RectTransform 或透明度组件。");
  // Must come before the target is moved, or the screen frame would be saved as its static layout.
  StaticLayoutRestore restore{target, target->anchoredPosition(), target->sizeDelta()};
  Vector2 screenPosition, screenSize;
  if (!TryGetScreenLayoutInTargetParent(screen.get(), target.get(), screenPosition, screenSize))
    throw InvalidOperationError("结果页目标节点缺少可换算全屏框的 RectTransform 父节点。");
  // The colour is read once and its alpha rewritten each frame, so the red, green and blue from
  // the start of the zoom are used throughout.
  Color remembered = graphic ? graphic->color() : Color(1, 1, 1, 1);
  target->SetAnchoredPosition(screenPosition);
  target->SetSizeDelta(screenSize);
  SetPresentationAlpha(group.get(), graphic.get(), remembered, 0);
  float elapsed = 0;
  while (elapsed < duration) {
    token.ThrowIfCancellationRequested();
    if (!target) co_return;
    elapsed += Time::unscaledDeltaTime();
    const float t = Progress(elapsed, duration);
    target->SetAnchoredPosition(Vector2::Lerp(screenPosition, restore.position, t));
    // Both ends are fixed values, so a frame's result does not depend on the one before. A width
    // going from 1334 to 334 is 834 at t = 0.5.
    target->SetSizeDelta(Vector2::Lerp(screenSize, restore.size, t));
    SetPresentationAlpha(group.get(), graphic.get(), remembered, t);
    co_await NextFrame(token);
  }
  // Only the alpha is finished here; the exact position and size come back from the guard when the
  // coroutine ends.
  SetPresentationAlpha(group.get(), graphic.get(), remembered, 1);
}

void Nv1BattleModalViewController::SetPresentationAlpha(CanvasGroup* group, Graphic* graphic, Color& remembered,
                                                        float alpha) {
  // A canvas group takes precedence over a graphic, and with neither the call does nothing, which
  // covers a component destroyed during the zoom.
  if (group) {
    group->SetAlpha(alpha);
    return;
  }
  if (!graphic) return;
  remembered.a = alpha;
  graphic->SetColor(remembered);
}

bool Nv1BattleModalViewController::TryGetScreenLayoutInTargetParent(const RectTransform* screen,
                                                                     const RectTransform* target,
                                                                     Vector2& anchoredPosition, Vector2& sizeDelta) {
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
  if (!screen || !target) return false;
  SceneObject* parentObject = target->sceneObject()->parent();
  const RectTransform* parent = parentObject ? parentObject->rectTransform() : nullptr;
  if (!parent) return false;
  // The limits start reversed, so the first corner replaces all four. Taking the minimum and
  // maximum gives an upright box in the parent's space even when the screen is rotated against it.
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  for (const Vector3& corner : screen->GetWorldCorners()) {
    const Vector3 local = parent->InverseTransformPoint(corner);
    minX = std::min(minX, local.x);
    maxX = std::max(maxX, local.x);
    minY = std::min(minY, local.y);
    maxY = std::max(maxY, local.y);
  }
  const Vector2 pivot{std::clamp(target->pivot().x, 0.0f, 1.0f), std::clamp(target->pivot().y, 0.0f, 1.0f)};
  const Vector2 mid = (target->anchorMin() + target->anchorMax()) * 0.5f;
  const Vector2 m{std::clamp(mid.x, 0.0f, 1.0f), std::clamp(mid.y, 0.0f, 1.0f)};
  const Rect r = parent->rect();
  // The pivot's place in the box minus the anchor point in the parent. With a box from -667 to
  // 667, a parent from -500 to 500, and pivot and anchors at 0.5, this is 0 - 0 = 0; with the
  // pivot at 0 it is -667.
  anchoredPosition.x = minX + (maxX - minX) * pivot.x - (r.xMin() + m.x * r.width);
  anchoredPosition.y = minY + (maxY - minY) * pivot.y - (r.yMin() + m.y * r.height);
  // The size delta is what the anchors' own span does not cover. For a box 1334 wide in a parent
  // 1000 wide, anchors at one point give 1334, while anchors from 0 to 1 give 334.
  sizeDelta.x = (maxX - minX) - r.width * (target->anchorMax().x - target->anchorMin().x);
  sizeDelta.y = (maxY - minY) - r.height * (target->anchorMax().y - target->anchorMin().y);
  return true;
}

}  // namespace nv1::game
