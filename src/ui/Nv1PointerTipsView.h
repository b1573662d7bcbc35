#pragma once
// The tutorial pointer (the interface template "Nv1PointerTipsView"): a hand that points at a spot
// and bobs toward it, or drags again and again from one spot to another, with an optional text
// bubble beside it and an optional full-screen tap catcher. City screens and the battle's script
// create it on a canvas node, move it when their target moves and close it when the step is done;
// callers hold it weakly (Ref), since a tap closes it on its own.
//
// Design positions are anchored positions in the widget's parent: x from its left edge, y up from
// its bottom edge; the bubble's and the pointer's positions are their centres. In a safe-area mode
// (the battle, whose display follows the notch) text, bubble and pointer are drawn at 0.82, the
// bubble keeps clear of the notch and, in ClampBubbleAndOffsetLeftPointer, the pointer moves with a
// left notch.
//
// One animation runs at a time (bob or drag, on the unscaled frame time); starting one cancels the
// other, and a cancelled one stops where it is. Close works once: a tap after it began does nothing.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "src/data/DIR.h"

namespace nv1 {
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace nv1

namespace nv1::game {

enum class Nv1PointerSafeAreaMode { None = 0, ClampBubble = 1, ClampBubbleAndOffsetLeftPointer = 2 };

class Nv1PointerTipsView final : public Component {
  NV1_COMPONENT(Nv1PointerTipsView)
 public:
  static constexpr const char* PrefabName = "Nv1PointerTipsView";
  // Callers offset a tap pointer by its height (above a battle character) or its half (from a
  // city button), and the battle's drag positions by half the drag pointer's width.
  static constexpr float TapPointerHeight = 113;
  static constexpr float DragPointerWidth = 88;
  static constexpr float BobHalfDuration = 0.3f;  // seconds
  static constexpr float BobDistance = 10;        // design units
  static constexpr float DragDuration = 1;        // seconds per pass
  static constexpr float BubbleContentPadding = 64;
  // A bubble pushed in from an edge is centred its width / 1.9 from that edge.
  static constexpr float BubbleHorizontalInsetDivisor = 1.9f;
  static constexpr float BattleTutorialVisualScale = 0.82f;
  static constexpr float FallbackVisibleWidth = 1334;

  using Action = std::function<void()>;

  // References set in the template.
  Ref<Image> screenBlockerImage;
  Ref<Button> screenButton;
  Ref<SceneObject> bubbleObject;
  Ref<RectTransform> bubbleRect;
  Ref<Image> bubbleImage;
  Ref<Text> tipsText;
  Ref<RectTransform> pointerRect;
  Ref<Image> pointerImage;

  // The template instantiated under the parent and laid out; null, with its error, for no parent,
  // a template that does not load or lacks the component, or a failed Initialize (the instance is
  // then destroyed).
  static Nv1PointerTipsView* Create(Transform* parentTransform, const std::string& tips,
                                    const std::string& pointerSpriteName, Vector2 designPos, DIR dir,
                                    Nv1PointerSafeAreaMode pointerSafeAreaMode);

  // Lays the widget out and starts the bob; false, with its error, when a reference is missing.
  bool Initialize(const std::string& tips, const std::string& pointerSpriteName, Vector2 designPos, DIR dir,
                  Nv1PointerSafeAreaMode pointerSafeAreaMode);
  // The tap catcher is on exactly while an action is set.
  void SetTapScreenAction(Action onTap);
  // Pointer and bubble placed again from a new source position (stored direction, current bubble
  // size), the bob restarted; nothing before the first lay-out.
  void RefreshPointerDesignPosition(Vector2 designPosition);
  // Placed at the initial position, then dragging from begin to target.
  void RefreshDragLayout(Vector2 initialDesignPosition, Vector2 beginDesignPosition, Vector2 targetDesignPosition);
  void StartDragAnimation(Vector2 beginDesignPos, Vector2 targetDesignPos);
  // The bubble's height times the scale, its top edge kept; the text moves down with it.
  void ScaleBubbleHeightKeepingTopEdge(float heightScale);
  // Once only: the catcher off, the action forgotten, the animation cancelled, the widget destroyed.
  void Close();

  bool IsCloseStarted() const { return isCloseStarted; }
  bool IsTapCatcherOn() const;
  bool IsAnimating() const { return animationCancellation != nullptr; }
  Nv1PointerSafeAreaMode SafeAreaMode() const { return safeAreaMode; }

  // The bubble's centre x for a bubble of width bubbleWidth, in a visible width of visibleWidth
  // with the notch inset (canvas units) on the left or the right; mode None ignores the notch.
  static float ComputeBubbleCenterX(float sourceCenterX, float bubbleWidth, float visibleWidth, float notchInset,
                                    bool isNotchOnLeft, Nv1PointerSafeAreaMode mode);
  // Where a pointer created under `root` points at the centre of `target`: that centre in the
  // root's local space, measured from the root's bottom-left corner (y up).
  static Vector2 DesignPositionOf(const RectTransform& root, const RectTransform& target);
  // The bob's offset at elapsed seconds for a direction: the pointer draws back from its spot.
  static Vector2 BobOffset(DIR dir, float elapsed);

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool HasReferences() const;
  void SetTapCatcher(bool on);
  void HandleScreenTap();
  void HandleSafeAreaChanged();
  void RefreshSafeAreaLayout();
  Canvas* NearestCanvas() const;
  float NotchInset() const;
  float VisibleWidth() const;
  float VisibleHeight() const;
  float Scale() const;
  // Steps 10 to 14 of the lay-out: pointer, turn, bubble clamp and bubble x, then the bob.
  void PlaceFromSource(Vector2 sourcePosition);
  Vector2 NotchAdjustedSource() const;
  void PlaceBubbleX();
  void StartBobAnimation();
  void CancelAnimation();
  std::shared_ptr<CancellationTokenSource> BeginAnimation();
  Task<void> BobAsync(std::shared_ptr<CancellationTokenSource> source, DIR dir);
  Task<void> DragAsync(std::shared_ptr<CancellationTokenSource> source, Vector2 begin, Vector2 target);
  void EndAnimation(const std::shared_ptr<CancellationTokenSource>& source);

  Action onTapScreen;
  std::shared_ptr<CancellationTokenSource> animationCancellation;
  bool isCloseStarted = false;
  Nv1PointerSafeAreaMode safeAreaMode = Nv1PointerSafeAreaMode::None;
  float sourceBubbleCenterX = 0;
  Vector2 sourcePointerDesignPosition;
  DIR sourcePointerDirection = DIR::DIR_DOWN;
  float pointerVerticalClampOffset = 0;
  bool hasInitializedSafeAreaLayout = false;
  int templateFontSize = -1;  // the template's own size, read once
  bool isTapBound = false;
  bool isSafeAreaSubscribed = false;
};

}  // namespace nv1::game
