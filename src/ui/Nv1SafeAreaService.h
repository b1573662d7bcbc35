#pragma once
// The notch: one horizontal inset of the screen's safe area, on one side. Nothing measures on
// its own; consumers poll (some every frame), and the change event fires only when the inset,
// its side or its canvas units really changed, so listeners lay out only then.
//
// A poll takes the larger of the left and right insets as the notch. Insets within half a
// pixel of each other count as equal (rounded corners on both sides); the notch is then on
// the left exactly when the screen is turned landscape-left.
#include "engine/core/Math.h"
#include "src/ui/Nv1StaticEvent.h"

namespace nv1 {
class Canvas;
}

namespace nv1::game {

class Nv1SafeAreaService {
 public:
  static constexpr float InsetSymmetryTolerancePixels = 0.5f;

  // Pixels and side only; the canvas units keep their value.
  static void PollScreen();
  // Also converts the inset into the units of the canvas; a null canvas does nothing at all.
  static void Poll(const Canvas* targetCanvas);
  // The current pixels in that canvas's units, without polling; 0 for no canvas or a scale
  // factor of 0 or less.
  static float GetNotchInsetCanvasUnits(const Canvas* targetCanvas);
  static bool ResolveNotchOnLeft(float leftInsetPixels, float rightInsetPixels);

  static float NotchInsetPixels() { return notchInsetPixels; }
  static float NotchInsetCanvasUnits() { return notchInsetCanvasUnits; }
  static bool IsNotchOnLeft() { return isNotchOnLeft; }
  static int HorizontalLayoutRevision() { return horizontalLayoutRevision; }
  // Subscribe when enabled, unsubscribe when disabled.
  static Nv1StaticEvent OnSafeAreaChanged;

  // What the last poll saw (every poll records it, changed or not).
  static Rect LastSafeArea() { return lastSafeArea; }
  static int LastScreenWidth() { return lastScreenWidth; }
  static int LastScreenHeight() { return lastScreenHeight; }
  static int LastOrientation() { return lastOrientation; }
  static float LastCanvasScaleFactor() { return lastCanvasScaleFactor; }

  static void ResetForTests();

 private:
  // canvasScale > 0: a poll with a canvas.
  static void PollWith(float canvasScale);

  static Rect lastSafeArea;
  static int lastScreenWidth;
  static int lastScreenHeight;
  static int lastOrientation;  // a ScreenOrientation, -1 before the first poll
  static float lastCanvasScaleFactor;
  static float notchInsetPixels;
  static float notchInsetCanvasUnits;
  static bool isNotchOnLeft;
  static int horizontalLayoutRevision;
};

}  // namespace nv1::game
