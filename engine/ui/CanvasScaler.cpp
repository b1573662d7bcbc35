/*
 * Works out a scale factor from the screen size and the reference resolution according to the
 * chosen modes.
 */
#include "engine/ui/ReflectedEnums.h"
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace nv1 {

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (mode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
  // Sizes of 0 or less would lead to a division by zero or a logarithm without a finite value, so
  // the factor falls back to 1.
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1;
  // A 1600 by 600 screen against 800 by 600 gives ratios 2 and 1: Expand returns 1, Shrink 2, and
  // a match of 0.5 about 1.41.
  const float rw = screen.x / referenceResolution_.x;
  const float rh = screen.y / referenceResolution_.y;
  switch (matchMode_) {
    case ScreenMatchMode::Expand:
      return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
      return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blending on a log scale keeps a screen twice as wide and half as high neutral at 0.5.
  return std::exp2(Lerp(std::log2(rw), std::log2(rh), match_));
}

void CanvasScaler::Reflect(Reflector& r) {
  r.Field("uiScaleMode", mode_, kScaleModeMembers);
  r.Field("scaleFactor", scaleFactor_);
  r.Field("referenceResolution", referenceResolution_);
  r.Field("screenMatchMode", matchMode_, kScreenMatchModeMembers);
  r.Field("matchWidthOrHeight", match_);
  r.Field("referencePixelsPerUnit", referencePixelsPerUnit_);
}

}  // namespace nv1
