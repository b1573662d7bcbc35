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
  int insetLeft = 0;
  int insetRight = 0;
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
  int left = std::min(s.insetLeft, s.width);
  int right = std::min(s.insetRight, s.width - left);
  return Rect(static_cast<float>(left), 0, static_cast<float>(s.width - left - right), static_cast<float>(s.height));
}

ScreenOrientation Screen::orientation() {
  return State().width >= State().height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetSize(int width, int height) {
  State().width = std::max(width, 1);
  State().height = std::max(height, 1);
}

void Screen::SetSafeAreaInsets(int left, int right) {
  State().insetLeft = std::max(left, 0);
  State().insetRight = std::max(right, 0);
}

void Screen::Apply(const ScreenSettings& settings) {
  if (settings.width > 0 && settings.height > 0) SetSize(settings.width, settings.height);
  SetSafeAreaInsets(settings.safeAreaLeft, settings.safeAreaRight);
}

void Screen::ResetForTests() { State() = ScreenState{}; }

}  // namespace nv1
