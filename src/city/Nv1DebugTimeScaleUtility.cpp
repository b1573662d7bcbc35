/*
 * Moves the engine's time scale up or down one step and words the result for log and toast. It
 * keeps no state: each call reads the current scale from Time, so a scale set elsewhere is the
 * next starting point. Comparisons allow 0.001, because repeated steps of 0.2 do not land exactly
 * on 1 or 0.2 in floating point.
 */
#include "src/city/Nv1DebugTimeScaleUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace nv1::game {

namespace {

// A speed as the log and the toast write it: at most one decimal, none when whole.
std::string SpeedText(float scale) {
  char text[32];
  // Rounding to tenths first hides float drift: 0.6000001 becomes 0.6, and 0.99999 becomes 1 and
  // prints without a decimal.
  const double tenths = std::round(double(scale) * 10) / 10;
  if (std::fabs(tenths - std::round(tenths)) < 1e-9)
    std::snprintf(text, sizeof text, "%.0f", tenths);
  else
    std::snprintf(text, sizeof text, "%.1f", tenths);
  return text;
}

}  // namespace

bool Nv1DebugTimeScaleUtility::TryIncrease() {
  constexpr const char* kTag = "----Nv1DebugTimeScaleUtility.TryIncrease---- 2026-07-29 Kf ";
  const float scale = Time::timeScale();
  if (scale >= MaxTimeScale - 0.001f) {
    Log::Warning(std::string(kTag) + "已达上限 timeScale=" + SpeedText(scale));
    return false;
  }
  // From a slow speed the step goes straight to normal: 0.4 becomes 1, not 1.4. From 1 up it adds
  // 1 and stops at the limit, so 9.5 becomes 10.
  const float next = scale < NormalTimeScale - 0.001f ? NormalTimeScale : std::min(scale + FastStep, MaxTimeScale);
  Time::SetTimeScale(next);
  Log::Info(std::string(kTag) + "timeScale=" + SpeedText(next));
  return true;
}

bool Nv1DebugTimeScaleUtility::TryDecrease() {
  constexpr const char* kTag = "----Nv1DebugTimeScaleUtility.TryDecrease---- 2026-07-29 Kf ";
  const float scale = Time::timeScale();
  float next = 0;
  if (scale > NormalTimeScale + 0.001f) {
    // The clamp keeps a fast step from skipping normal speed: 1.5 becomes 1, not 0.5.
    next = std::max(scale - FastStep, NormalTimeScale);
  } else if (scale <= MinSlowTimeScale + 0.001f) {
    Log::Warning(std::string(kTag) + "已达慢速下限 timeScale=" + SpeedText(scale));
    return false;
  } else {
    // Reached from about 1 downwards: 1 becomes 0.8, and 0.3 stops at 0.2.
    next = std::max(scale - SlowStep, MinSlowTimeScale);
  }
  Time::SetTimeScale(next);
  Log::Info(std::string(kTag) + "timeScale=" + SpeedText(next));
  return true;
}

std::string Nv1DebugTimeScaleUtility::BuildCurrentSpeedMessage() {
  const float scale = Time::timeScale();
  if (scale < NormalTimeScale - 0.001f) return "当前速度 x" + SpeedText(scale);
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", double(scale));
  return std::string("当前速度 x") + text;
}

}  // namespace nv1::game
