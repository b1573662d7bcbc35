/*
 * Keeps one process-wide record of screen size, side insets and landscape turn, and derives the
 * safe area and orientation from it on every query. Setters clean sizes and insets on the way in;
 * clamping insets to the width waits until the safe area is read, so a later resize still works
 * from the full insets.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace nv1 {
namespace {

// Until a driver applies its settings (tests that never start one see this landscape screen).
constexpr int kStartWidth = 1334;
constexpr int kStartHeight = 750;

struct ScreenState {
  int width = kStartWidth;
  int height = kStartHeight;
  float insetLeft = 0;
  float insetRight = 0;
  bool landscapeRight = false;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }

Rect Screen::safeArea() {
  const ScreenState& s = State();
  const float width = static_cast<float>(s.width);
  const float left = std::min(s.insetLeft, width);
  // The left inset is served first: at width 100, insets 70 and 50 become 70 and 30, leaving width
  // 0.
  const float right = std::min(s.insetRight, width - left);
  return Rect(left, 0, width - left - right, static_cast<float>(s.height));
}

ScreenOrientation Screen::orientation() {
  const ScreenState& s = State();
  // A square screen counts as landscape.
  if (s.width < s.height) return ScreenOrientation::Portrait;
  return s.landscapeRight ? ScreenOrientation::LandscapeRight : ScreenOrientation::LandscapeLeft;
}

void Screen::SetSize(int width, int height) {
  State().width = std::max(width, 1);
  State().height = std::max(height, 1);
}

void Screen::SetSafeAreaInsets(float left, float right) {
  // NaN counts as no inset too.
  State().insetLeft = left > 0 ? left : 0;
  State().insetRight = right > 0 ? right : 0;
}

void Screen::SetLandscapeRight(bool right) { State().landscapeRight = right; }

void Screen::Apply(const ScreenSettings& settings) {
  // Both dimensions must be positive, otherwise the current size stays; insets and turn are
  // replaced regardless.
  if (settings.width > 0 && settings.height > 0) SetSize(settings.width, settings.height);
  SetSafeAreaInsets(static_cast<float>(settings.safeAreaLeft), static_cast<float>(settings.safeAreaRight));
  SetLandscapeRight(settings.landscapeRight);
}

void Screen::ResetForTests() { State() = ScreenState{}; }

}  // namespace nv1
