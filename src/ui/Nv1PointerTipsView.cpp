/*
 * Shows a pointer image with an optional text bubble and keeps both within the visible area and
 * clear of the notch. Create instantiates the template, Initialize sizes the text, the bubble and
 * the pointer, and PlaceFromSource positions them and starts the back-and-forth motion. The
 * unadjusted source position is kept, so a safe area change can work out the layout again without
 * adding to earlier corrections. One animation runs at a time, owned through
 * animationCancellation; starting another, disabling, closing or destroying the view cancels it.
 */
#include "src/ui/Nv1PointerTipsView.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "src/app/Nv1UiTemplate.h"
#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"
#include "src/ui/Nv1SafeAreaService.h"

namespace nv1::game {

namespace {

constexpr const char* kBubbleSpriteName = "tips_pop";

// Does not limit t; DragAsync caps it at 1 before the call.
Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The image's sprite of that name; a sprite that does not load leaves the image as it is.
void TrySetSprite(Image* image, const std::string& name) {
  std::shared_ptr<Sprite> sprite;
  if (QxUtility::QxTryLoadUiSprite(name, sprite)) image->SetSprite(sprite);
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------

Nv1PointerTipsView* Nv1PointerTipsView::Create(Transform* parentTransform, const std::string& tips,
                                               const std::string& pointerSpriteName, Vector2 designPos, DIR dir,
                                               Nv1PointerSafeAreaMode pointerSafeAreaMode) {
  if (!parentTransform) {
    Log::Error("[Nv1PointerTipsView] 缺少宿主 Canvas 节点。");
    return nullptr;
  }
  Nv1PointerTipsView* view = Nv1UiTemplate::Instantiate<Nv1PointerTipsView>(
      PrefabName, parentTransform->sceneObject(),
      {"[Nv1PointerTipsView] 无法加载 Nv1PointerTipsView prefab。", "[Nv1PointerTipsView] prefab 缺少 Nv1PointerTipsView 控制器。"});
  if (!view) return nullptr;
  SceneObject* copy = view->sceneObject();
  if (!view->Initialize(tips, pointerSpriteName, designPos, dir, pointerSafeAreaMode)) {
    // Nothing half-made stays behind to be counted as a shown pointer.
    Object::DestroyImmediate(copy);
    return nullptr;
  }
  return view;
}

bool Nv1PointerTipsView::HasReferences() const {
  return screenBlockerImage && screenButton && bubbleObject && bubbleRect && bubbleImage && tipsText && pointerRect &&
         pointerImage;
}

// ---- lay-out ----------------------------------------------------------------------------------

bool Nv1PointerTipsView::Initialize(const std::string& tips, const std::string& pointerSpriteName, Vector2 designPos,
                                    DIR dir, Nv1PointerSafeAreaMode pointerSafeAreaMode) {
  if (!HasReferences()) {
    Log::Error("[Nv1PointerTipsView] prefab 静态引用不完整。", sceneObject());
    return false;
  }
  isCloseStarted = false;
  safeAreaMode = pointerSafeAreaMode;
  sourcePointerDesignPosition = designPos;
  sourcePointerDirection = dir;
  pointerVerticalClampOffset = 0;
  // Stays false until PlaceFromSource has finished, so a safe area change that arrives in between
  // does not move rectangles whose sizes are not set yet.
  hasInitializedSafeAreaLayout = false;
  // Honours an action that was set before this call. Without one, the screen layer takes no taps.
  SetTapCatcher(onTapScreen != nullptr);
  // Removed before it is added, so initializing the same view again leaves one listener, not two.
  screenButton->onClick().RemoveListener(this, &Nv1PointerTipsView::HandleScreenTap);
  screenButton->onClick().AddListener(this, &Nv1PointerTipsView::HandleScreenTap);
  isTapBound = true;

  TrySetSprite(bubbleImage.get(), kBubbleSpriteName);
  TrySetSprite(pointerImage.get(), pointerSpriteName);

  tipsText->SetText(tips);
  bubbleObject->SetActive(!tips.empty());

  const float s = Scale();
  // Read from the text once, while the field is still negative. A second Initialize then scales
  // the template's size again and not the already scaled one: at a scale of 1.5, a size of 20
  // gives 30 both times, not 45.
  if (templateFontSize < 0) templateFontSize = tipsText->fontSize();
  tipsText->SetFontSize(std::max(1, static_cast<int>(std::nearbyint(s * static_cast<float>(templateFontSize)))));
  // Takes off the same padding that the bubble's size adds further down; the two must change
  // together.
  tipsText->rectTransform()->SetSizeDelta({-BubbleContentPadding * s, -BubbleContentPadding * s});

  // Polled before the placing, which reads the notch's side and inset from the service.
  if (safeAreaMode != Nv1PointerSafeAreaMode::None) Nv1SafeAreaService::Poll(NearestCanvas());

  // The text as wide as it runs, up to half the visible width; as tall as it wraps at that width.
  const float maxTextWidth = VisibleWidth() * 0.5f * s;
  const float textWidth = std::min(
      TextGenerator::PreferredWidthUnits(tips, tipsText->GetGenerationSettings({maxTextWidth, 0})), maxTextWidth);
  const float textHeight = TextGenerator::PreferredHeightUnits(tips, tipsText->GetGenerationSettings({textWidth, 0}));

  // The sprite's native size is the bubble's minimum. Without a sprite, the rectangle's current
  // size serves instead.
  const Vector2 bubbleSprite = bubbleImage->sprite() ? bubbleImage->NativeSize() : bubbleRect->sizeDelta();
  // At scale 1, with a padding of 40 and a sprite 100 wide, a text 200 wide gives a bubble of 240,
  // while a text 30 wide gives 70 and the sprite's 100 wins.
  bubbleRect->SetSizeDelta({std::max(s * bubbleSprite.x, BubbleContentPadding * s + textWidth),
                            std::max(s * bubbleSprite.y, BubbleContentPadding * s + textHeight)});
  if (pointerImage->sprite()) pointerRect->SetSizeDelta(pointerImage->NativeSize() * s);

  // Comes after all sizing, because the placing reads the sizes of both rectangles.
  PlaceFromSource(designPos);
  return true;
}

void Nv1PointerTipsView::PlaceFromSource(Vector2 sourcePosition) {
  // The position is stored as given, before the notch correction, so that a later refresh starts
  // from the same value.
  sourcePointerDesignPosition = sourcePosition;
  Vector2 p = NotchAdjustedSource();
  pointerRect->SetAnchoredPosition(p);
  // Kept before any horizontal limit is applied; PlaceBubbleX limits it afresh on each call.
  sourceBubbleCenterX = p.x;

  // The turn and the mirror are set outright, so placing the pointer again never adds to them.
  const Vector2 pointerSize = pointerRect->sizeDelta();
  const Vector2 bubbleSize = bubbleRect->sizeDelta();
  const DIR dir = sourcePointerDirection;
  // Half of the pointer's upright extent on screen. A quarter turn makes the sprite's width its
  // height, so a 60 x 100 pointer facing left or right counts 30, otherwise 50.
  const float half = (dir == DIR::DIR_LEFT || dir == DIR::DIR_RIGHT) ? pointerSize.x / 2 : pointerSize.y / 2;
  float rotation = 0;
  float mirror = 1;
  float bubbleY = p.y + half + bubbleSize.y / 2;  // above the pointer
  // With the pointer at y 200, a half extent of 50 and a bubble 80 tall, the bubble's centre is at
  // 290, or at 110 for DIR_UP. DIR_DOWN takes the default: no turn, bubble above.
  switch (dir) {
    case DIR::DIR_UP:
      rotation = 180;
      bubbleY = p.y - half - bubbleSize.y / 2;  // below it
      break;
    case DIR::DIR_RIGHT:
      rotation = 90;
      break;
    case DIR::DIR_LEFT:
      rotation = -90;
      mirror = -1;
      break;
    default:
      break;
  }
  pointerRect->SetLocalScale({mirror, 1, 1});
  pointerRect->SetLocalRotation(rotation);

  // A bubble taller than the parent has no room either way: its bottom edge stays on the
  // parent's bottom edge.
  const float lo = bubbleSize.y / 2;
  const float hi = VisibleHeight() - bubbleSize.y / 2;
  // In a parent 640 high, a bubble 80 tall may have its centre from 40 to 600. The outer max makes
  // the lower limit win when the two cross.
  const float clampedY = std::max(lo, std::min(bubbleY, hi));
  // In the safe area modes the pointer moves by as much as the bubble was shifted: a bubble wanted
  // at 650 and held at 600 takes the pointer down 50. In mode None the pointer stays on its source
  // and only the bubble gives way.
  if (safeAreaMode != Nv1PointerSafeAreaMode::None) {
    pointerVerticalClampOffset = clampedY - bubbleY;
    p.y += pointerVerticalClampOffset;
    pointerRect->SetAnchoredPosition(p);
  }
  // Only y is settled here; PlaceBubbleX then replaces x and keeps this y.
  bubbleRect->SetAnchoredPosition({bubbleRect->anchoredPosition().x, clampedY});
  PlaceBubbleX();

  hasInitializedSafeAreaLayout = true;
  // Started after the last change to the pointer's position, since the motion takes the position
  // it finds as its base.
  StartBobAnimation();
}

Vector2 Nv1PointerTipsView::NotchAdjustedSource() const {
  // Works on a copy, so the inset is never added twice: a source x of 100 with an inset of 44
  // gives 144 however often it is asked.
  Vector2 p = sourcePointerDesignPosition;
  if (safeAreaMode == Nv1PointerSafeAreaMode::ClampBubbleAndOffsetLeftPointer && Nv1SafeAreaService::IsNotchOnLeft())
    p.x += NotchInset();
  return p;
}

void Nv1PointerTipsView::PlaceBubbleX() {
  const float x = ComputeBubbleCenterX(sourceBubbleCenterX, bubbleRect->sizeDelta().x, VisibleWidth(), NotchInset(),
                                       Nv1SafeAreaService::IsNotchOnLeft(), safeAreaMode);
  bubbleRect->SetAnchoredPosition({x, bubbleRect->anchoredPosition().y});
}

float Nv1PointerTipsView::ComputeBubbleCenterX(float sourceCenterX, float bubbleWidth, float visibleWidth,
                                               float notchInset, bool isNotchOnLeft, Nv1PointerSafeAreaMode mode) {
  // The notch narrows the free span from its own side. With a width of 1136, an inset of 44 and a
  // bubble 300 wide, the centre may lie from 194 to 986 with the notch on the left, and from 150
  // to 942 with it on the right.
  float inset = 0;
  float width = visibleWidth;
  if (mode != Nv1PointerSafeAreaMode::None) {
    inset = notchInset;
    if (!isNotchOnLeft) {
      width = std::max(width - inset, 0.0f);
      inset = 0;
    }
  }
  const float lo = bubbleWidth / 2 + inset;
  const float hi = width - bubbleWidth / 2;
  // A bubble wider than the free span is centred in it: width 400, left inset 40 and bubble 380
  // give limits of 230 and 210, so the centre is 220. This return also guarantees the ordered
  // limits that std::clamp requires below.
  if (lo > hi) return (width + inset) / 2;
  float c = sourceCenterX;
  // A bubble past an edge is set a fraction of its width from that edge, not on the limit itself.
  // The closing clamp holds the result within the limits whatever that fraction gives.
  if (c < lo) c = bubbleWidth / BubbleHorizontalInsetDivisor + inset;
  if (c > hi) c = width - bubbleWidth / BubbleHorizontalInsetDivisor;
  return std::clamp(c, lo, hi);
}

void Nv1PointerTipsView::RefreshPointerDesignPosition(Vector2 designPosition) {
  // Ignored until Initialize has completed a layout, because the sizes, direction and mode it set
  // are used again here.
  if (!hasInitializedSafeAreaLayout || !HasReferences()) return;
  PlaceFromSource(designPosition);
}

void Nv1PointerTipsView::RefreshDragLayout(Vector2 initialDesignPosition, Vector2 beginDesignPosition,
                                           Vector2 targetDesignPosition) {
  // The order matters: this call places the bubble and starts the back-and-forth motion, which the
  // drag then cancels. From there on only the pointer travels; the bubble stays where the initial
  // position put it.
  RefreshPointerDesignPosition(initialDesignPosition);
  StartDragAnimation(beginDesignPosition, targetDesignPosition);
}

void Nv1PointerTipsView::ScaleBubbleHeightKeepingTopEdge(float heightScale) {
  if (heightScale <= 0 || !bubbleRect || !tipsText) return;
  // Works from the current size, so repeated calls multiply. A bubble 100 tall centred at y 300
  // and scaled by 0.8 becomes 80 tall and its centre rises to 310, which leaves the top edge at
  // 350.
  const Vector2 size = bubbleRect->sizeDelta();
  const float height = size.y * heightScale;
  bubbleRect->SetSizeDelta({size.x, height});
  bubbleRect->SetAnchoredPosition(bubbleRect->anchoredPosition() + Vector2{0, (size.y - height) / 2});
  RectTransform* text = tipsText->rectTransform();
  // The text moves down by half of the share taken off its preferred height: 0.8 with a text 50
  // tall lowers it by 5.
  text->SetAnchoredPosition(text->anchoredPosition() - Vector2{0, (1 - heightScale) * tipsText->preferredHeight() / 2});
}

float Nv1PointerTipsView::Scale() const {
  return safeAreaMode == Nv1PointerSafeAreaMode::None ? 1.0f : BattleTutorialVisualScale;
}

Canvas* Nv1PointerTipsView::NearestCanvas() const { return Canvas::FindNearest(sceneObject()); }

float Nv1PointerTipsView::NotchInset() const {
  return Nv1SafeAreaService::GetNotchInsetCanvasUnits(NearestCanvas());
}

float Nv1PointerTipsView::VisibleWidth() const {
  const auto* parent = dynamic_cast<const RectTransform*>(transform()->parent());
  // A parent that is not a RectTransform, or one whose width is still zero, gives the fallback, so
  // the limits are never worked out from an empty span.
  const float width = parent ? parent->rect().width : 0;
  return width > 0 ? width : FallbackVisibleWidth;
}

float Nv1PointerTipsView::VisibleHeight() const {
  const auto* parent = dynamic_cast<const RectTransform*>(transform()->parent());
  const float height = parent ? parent->rect().height : 0;
  return height > 0 ? height : QxDefine::VisibleDesignHeight();
}

// ---- the notch ----------------------------------------------------------------------------------

void Nv1PointerTipsView::OnEnable() {
  // The flag pairs each subscription with one removal, in OnDisable or in OnDestroy.
  if (!isSafeAreaSubscribed) {
    Nv1SafeAreaService::OnSafeAreaChanged.Add(QxCallback<>(this, &Nv1PointerTipsView::HandleSafeAreaChanged));
    isSafeAreaSubscribed = true;
  }
  if (safeAreaMode == Nv1PointerSafeAreaMode::None) return;
  // Changes that came while the view was disabled were not delivered, so the state is fetched and
  // applied now. Before the first layout, the refresh returns without doing anything.
  Nv1SafeAreaService::Poll(NearestCanvas());
  RefreshSafeAreaLayout();
}

void Nv1PointerTipsView::HandleSafeAreaChanged() { RefreshSafeAreaLayout(); }

void Nv1PointerTipsView::RefreshSafeAreaLayout() {
  if (safeAreaMode == Nv1PointerSafeAreaMode::None || !hasInitializedSafeAreaLayout || !bubbleRect || !pointerRect)
    return;
  if (safeAreaMode == Nv1PointerSafeAreaMode::ClampBubbleAndOffsetLeftPointer) {
    // The source carries no vertical correction, so the shift found by the last placing is added
    // again; without it the pointer would drift away from its bubble.
    const Vector2 p = NotchAdjustedSource() + Vector2{0, pointerVerticalClampOffset};
    pointerRect->SetAnchoredPosition(p);
    sourceBubbleCenterX = p.x;
    // The running motion still holds the old base and would move the pointer back on its next
    // frame, so it is started anew.
    StartBobAnimation();
  }
  PlaceBubbleX();
}

void Nv1PointerTipsView::OnDisable() {
  if (isSafeAreaSubscribed) {
    Nv1SafeAreaService::OnSafeAreaChanged.Remove(QxCallback<>(this, &Nv1PointerTipsView::HandleSafeAreaChanged));
    isSafeAreaSubscribed = false;
  }
  CancelAnimation();
}

void Nv1PointerTipsView::OnDestroy() {
  if (isSafeAreaSubscribed) {
    Nv1SafeAreaService::OnSafeAreaChanged.Remove(QxCallback<>(this, &Nv1PointerTipsView::HandleSafeAreaChanged));
    isSafeAreaSubscribed = false;
  }
  // The button may already have been destroyed, hence the test. The tap action is dropped below
  // without being called.
  if (isTapBound && screenButton) screenButton->onClick().RemoveListener(this, &Nv1PointerTipsView::HandleScreenTap);
  isTapBound = false;
  CancelAnimation();
  onTapScreen = nullptr;
}

// ---- the tap catcher and the close ----------------------------------------------------------------

void Nv1PointerTipsView::SetTapScreenAction(Action onTap) {
  onTapScreen = std::move(onTap);
  SetTapCatcher(onTapScreen != nullptr);
}

void Nv1PointerTipsView::SetTapCatcher(bool on) {
  // Image and button are switched together, and IsTapCatcherOn reports true only when both are on.
  if (screenBlockerImage) screenBlockerImage->SetRaycastTarget(on);
  if (screenButton) screenButton->SetInteractable(on);
}

bool Nv1PointerTipsView::IsTapCatcherOn() const {
  return screenBlockerImage && screenBlockerImage->raycastTarget() && screenButton && screenButton->interactable();
}

void Nv1PointerTipsView::HandleScreenTap() {
  if (isCloseStarted) return;
  // Taken out first because Close clears onTapScreen. It runs last, when this view already counts
  // as closed.
  Action action = std::move(onTapScreen);
  onTapScreen = nullptr;
  Close();
  if (action) action();
}

void Nv1PointerTipsView::Close() {
  if (isCloseStarted) return;
  // Set before anything else: from now on BeginAnimation refuses, so a late refresh cannot start a
  // motion on an object that is about to go.
  isCloseStarted = true;
  SetTapCatcher(false);
  onTapScreen = nullptr;
  CancelAnimation();
  Object::Destroy(sceneObject());
}

// ---- animations -----------------------------------------------------------------------------------

Vector2 Nv1PointerTipsView::DesignPositionOf(const RectTransform& root, const RectTransform& target) {
  const Vector3 world = target.TransformPoint({target.rect().center().x, target.rect().center().y, 0});
  const Vector3 local = root.InverseTransformPoint(world);
  // Subtracting the rectangle's minimum corner measures from the root's lower left corner instead
  // of its pivot. In a 1136 x 640 root with a centred pivot, the local point (100, 50) becomes
  // (668, 370).
  return {local.x - root.rect().x, local.y - root.rect().y};
}

Vector2 Nv1PointerTipsView::BobOffset(DIR dir, float elapsed) {
  // The motion runs against the named direction, towards the bubble for DIR_UP and DIR_DOWN. After
  // one and a half half cycles u is 1.5 and t is 0.5, so the pointer is halfway back.
  Vector2 offset;
  switch (dir) {
    case DIR::DIR_UP: offset = {0, -BobDistance}; break;
    case DIR::DIR_DOWN: offset = {0, BobDistance}; break;
    case DIR::DIR_LEFT: offset = {BobDistance, 0}; break;
    case DIR::DIR_RIGHT: offset = {-BobDistance, 0}; break;
    default: return {0, 0};
  }
  // 0 to 1 in one half cycle, back to 0 in the next.
  const float u = std::fmod(elapsed, 2 * BobHalfDuration) / BobHalfDuration;
  const float t = u <= 1 ? u : 2 - u;
  return offset * t;
}

void Nv1PointerTipsView::CancelAnimation() {
  // The member is emptied before the cancel, so whatever the cancel sets off finds no current
  // animation.
  std::shared_ptr<CancellationTokenSource> source = std::move(animationCancellation);
  animationCancellation = nullptr;
  if (source) source->Cancel();
}

std::shared_ptr<CancellationTokenSource> Nv1PointerTipsView::BeginAnimation() {
  // The old animation ends even when no new one may start.
  CancelAnimation();
  // A routine cannot run on an inactive object; the pointer then simply stands.
  if (isCloseStarted || !sceneObject()->activeInHierarchy()) return nullptr;
  animationCancellation = std::make_shared<CancellationTokenSource>();
  return animationCancellation;
}

void Nv1PointerTipsView::EndAnimation(const std::shared_ptr<CancellationTokenSource>& source) {
  source->Dispose();
  // A cancelled routine may finish after its successor has begun. The comparison lets it clear
  // only its own source, so the newer one can still be cancelled.
  if (animationCancellation == source) animationCancellation = nullptr;
}

void Nv1PointerTipsView::StartBobAnimation() {
  if (std::shared_ptr<CancellationTokenSource> source = BeginAnimation())
    StartRoutine(BobAsync(std::move(source), sourcePointerDirection));
}

void Nv1PointerTipsView::StartDragAnimation(Vector2 beginDesignPos, Vector2 targetDesignPos) {
  // Cancelled before the pointer is moved, so the old motion cannot write over the begin position.
  // The pointer is put there even when no routine can run.
  CancelAnimation();
  if (!pointerRect) return;
  pointerRect->SetAnchoredPosition(beginDesignPos);
  if (std::shared_ptr<CancellationTokenSource> source = BeginAnimation())
    StartRoutine(DragAsync(std::move(source), beginDesignPos, targetDesignPos));
}

Task<void> Nv1PointerTipsView::BobAsync(std::shared_ptr<CancellationTokenSource> source, DIR dir) {
  const CancellationToken token = source->Token();
  try {
    // Each frame adds its offset to this fixed base and not to the current position, so no error
    // builds up over the cycles.
    const Vector2 base = pointerRect ? pointerRect->anchoredPosition() : Vector2{};
    // Summed in double, so that sixty frames of 1/60 s make a whole second.
    double elapsed = 0;
    for (;;) {
      token.ThrowIfCancellationRequested();
      if (!pointerRect) break;
      pointerRect->SetAnchoredPosition(base + BobOffset(dir, static_cast<float>(elapsed)));
      elapsed += Time::unscaledDeltaTime();
      co_await NextFrame(token);
    }
  } catch (const OperationCanceledError&) {
    // A newer animation, a close or the end of the object: the pointer stays where it is.
  } catch (const std::exception& e) {
    Log::Error(std::string("[Nv1PointerTipsView] 手指往返动画异常：") + e.what(), sceneObject());
  }
  // Reached after a lost pointer, a cancel or a logged error alike, since the handlers above do
  // not rethrow; the source is therefore disposed of on each of these ways out.
  EndAnimation(source);
}

Task<void> Nv1PointerTipsView::DragAsync(std::shared_ptr<CancellationTokenSource> source, Vector2 begin,
                                         Vector2 target) {
  const CancellationToken token = source->Token();
  try {
    double elapsed = 0;
    for (;;) {
      token.ThrowIfCancellationRequested();
      if (!pointerRect) break;
      // Capped at 1, so a long frame cannot carry the pointer past the target.
      const float t = static_cast<float>(std::min(elapsed / DragDuration, 1.0));
      pointerRect->SetAnchoredPosition(Lerp(begin, target, t));
      if (t >= 1) {
        // The pass ends on the target and the next one starts from begin in the same frame.
        elapsed = 0;
        pointerRect->SetAnchoredPosition(begin);
      }
      elapsed += Time::unscaledDeltaTime();
      co_await NextFrame(token);
    }
  } catch (const OperationCanceledError&) {
  } catch (const std::exception& e) {
    Log::Error(std::string("[Nv1PointerTipsView] 手指拖动动画异常：") + e.what(), sceneObject());
  }
  EndAnimation(source);
}

// ---- fields -----------------------------------------------------------------------------------------

void Nv1PointerTipsView::Reflect(Reflector& r) {
  // These are the same eight references that HasReferences demands; one added to either list
  // belongs in the other too.
  r.Field("screenBlockerImage", screenBlockerImage);
  r.Field("screenButton", screenButton);
  r.Field("bubbleObject", bubbleObject);
  r.Field("bubbleRect", bubbleRect);
  r.Field("bubbleImage", bubbleImage);
  r.Field("tipsText", tipsText);
  r.Field("pointerRect", pointerRect);
  r.Field("pointerImage", pointerImage);
}

}  // namespace nv1::game
