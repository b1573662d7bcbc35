#pragma once
// The screen in pixels (y up) and its safe area. A notch is simulated by left and right insets
// (--safe-area L,R); the safe area is the screen without them. The window driver keeps the size
// in step with the window; headless runs set it from --screen. A screen at least as wide as it
// is tall is held in landscape, turned left (the default) or right (--orientation, a scripted
// turn, or a display that reports being turned); a taller one is portrait.
#include "engine/core/Math.h"

namespace nv1 {

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

// What a driver is told of the screen it simulates or opens, in pixels. A zero width or
// height keeps the screen's current size.
struct ScreenSettings {
  int width = 0;
  int height = 0;
  int safeAreaLeft = 0;
  int safeAreaRight = 0;
  bool landscapeRight = false;  // a landscape screen turned right (--orientation right)
};

class Screen {
 public:
  static int width();
  static int height();
  static Rect safeArea();
  static ScreenOrientation orientation();

  // Driver: sizes below 1 pixel are raised to 1.
  static void SetSize(int width, int height);
  // Insets in pixels (fractions allowed, negatives count as 0); insets wider than the screen
  // are cut back so that the safe area never turns negative.
  static void SetSafeAreaInsets(float left, float right);
  // Which way a landscape screen is turned; a portrait screen stays portrait.
  static void SetLandscapeRight(bool right);
  // Size (unless zero) and insets from a driver's settings.
  static void Apply(const ScreenSettings& settings);
  static void ResetForTests();
};

}  // namespace nv1
