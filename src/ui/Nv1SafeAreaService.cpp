/*
 * Reduces the screen's safe area to one inset, its side and its canvas units, held in static state
 * that consumers share. Both polls end in PollWith, which measures, compares with the stored
 * values, records what it saw and raises the event only on a difference. Handlers and other
 * readers then take the results from the getters.
 */
#include "src/ui/Nv1SafeAreaService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace nv1::game {

Nv1StaticEvent Nv1SafeAreaService::OnSafeAreaChanged;
Rect Nv1SafeAreaService::lastSafeArea{-1, -1, -1, -1};
int Nv1SafeAreaService::lastScreenWidth = -1;
int Nv1SafeAreaService::lastScreenHeight = -1;
int Nv1SafeAreaService::lastOrientation = -1;
float Nv1SafeAreaService::lastCanvasScaleFactor = -1;
float Nv1SafeAreaService::notchInsetPixels = 0;
float Nv1SafeAreaService::notchInsetCanvasUnits = 0;
bool Nv1SafeAreaService::isNotchOnLeft = false;
int Nv1SafeAreaService::horizontalLayoutRevision = 0;

// A scale of 0 marks a poll without a canvas.
void Nv1SafeAreaService::PollScreen() { PollWith(0); }

void Nv1SafeAreaService::Poll(const Canvas* targetCanvas) {
  if (!targetCanvas) return;
  PollWith(targetCanvas->scaleFactor());
}

float Nv1SafeAreaService::GetNotchInsetCanvasUnits(const Canvas* targetCanvas) {
  if (!targetCanvas) return 0;
  const float scale = targetCanvas->scaleFactor();
  return scale > 0 ? notchInsetPixels / scale : 0;
}

bool Nv1SafeAreaService::ResolveNotchOnLeft(float leftInsetPixels, float rightInsetPixels) {
  // Insets of 44 and 0 are decided here, for the left; 30 and 30.3 are too close and fall through
  // to the orientation.
  if (std::fabs(leftInsetPixels - rightInsetPixels) > InsetSymmetryTolerancePixels)
    return leftInsetPixels > rightInsetPixels;
  return Screen::orientation() == ScreenOrientation::LandscapeLeft;
}

void Nv1SafeAreaService::PollWith(float canvasScale) {
  const bool withCanvas = canvasScale > 0;
  const Rect safe = Screen::safeArea();
  const int width = Screen::width();
  // A safe area reaching past a screen edge would give a negative inset, which counts as none.
  // With a screen 2400 wide and a safe area from x = 100, 2300 wide, left is 100 and right is 0.
  const float left = std::max(safe.x, 0.0f);
  const float right = std::max(static_cast<float>(width) - (safe.x + safe.width), 0.0f);
  const bool onLeft = ResolveNotchOnLeft(left, right);
  const float inset = onLeft ? left : right;
  const float units = withCanvas ? inset / canvasScale : notchInsetCanvasUnits;

  // The side is compared as well, because turning the device round can move an inset of the same
  // size to the other edge.
  const bool insetChanged = !Approximately(inset, notchInsetPixels) || onLeft != isNotchOnLeft;
  // The scale counts even when the units stay equal, as they do for an inset of 0. The stored
  // scale starts at -1, so the first poll with a canvas raises the event.
  const bool canvasChanged =
      withCanvas && (!Approximately(units, notchInsetCanvasUnits) || !Approximately(canvasScale, lastCanvasScaleFactor));

  // Recorded after the comparison above, which still needs the previous scale, and before the
  // early return.
  lastSafeArea = safe;
  lastScreenWidth = width;
  lastScreenHeight = Screen::height();
  lastOrientation = static_cast<int>(Screen::orientation());
  if (withCanvas) lastCanvasScaleFactor = canvasScale;

  if (!insetChanged && !canvasChanged) return;
  notchInsetPixels = inset;
  if (withCanvas) notchInsetCanvasUnits = units;
  isNotchOnLeft = onLeft;
  ++horizontalLayoutRevision;
  // Raised last, so that handlers already read the new inset, side, units and revision.
  OnSafeAreaChanged.Raise();
}

void Nv1SafeAreaService::ResetForTests() {
  OnSafeAreaChanged.Clear();
  lastSafeArea = Rect{-1, -1, -1, -1};
  lastScreenWidth = -1;
  lastScreenHeight = -1;
  lastOrientation = -1;
  lastCanvasScaleFactor = -1;
  notchInsetPixels = 0;
  notchInsetCanvasUnits = 0;
  isNotchOnLeft = false;
  horizontalLayoutRevision = 0;
}

}  // namespace nv1::game
