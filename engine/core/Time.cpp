/*
 * Holds one process-wide clock that BeginFrame advances and the accessors read. Scaled and
 * unscaled totals accumulate in double and are narrowed to float only on return. Real time is kept
 * apart: a stepped base plus, while a source is set, that source's progress since its origin.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace nv1 {
namespace {

struct TimeState {
  float timeScale = 1;
  double delta = 0;
  double unscaledDelta = 0;
  double time = 0;
  double unscaledTime = 0;
  double steppedRealTime = 0;
  int frameCount = 0;
  std::function<double()> realTimeSource;
  double realTimeOrigin = 0;
};

TimeState& State() {
  static TimeState state;
  return state;
}

}  // namespace

float Time::deltaTime() { return static_cast<float>(State().delta); }
float Time::unscaledDeltaTime() { return static_cast<float>(State().unscaledDelta); }
float Time::timeScale() { return State().timeScale; }
// NaN and infinity become 0, so no later total can be poisoned. BeginFrame applies the scale, so a
// change leaves the current frame's deltaTime alone.
void Time::SetTimeScale(float scale) { State().timeScale = std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f; }
float Time::time() { return static_cast<float>(State().time); }
double Time::timeAsDouble() { return State().time; }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
double Time::unscaledTimeAsDouble() { return State().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
int Time::frameCount() { return State().frameCount; }

double Time::realtimeSinceStartupAsDouble() {
  TimeState& s = State();
  if (s.realTimeSource) return s.realTimeSource() - s.realTimeOrigin + s.steppedRealTime;
  return s.steppedRealTime;
}

void Time::SetRealTimeSource(std::function<double()> source) {
  TimeState& s = State();
  // The real time never runs backwards across a switch of source.
  s.steppedRealTime = realtimeSinceStartupAsDouble();
  s.realTimeSource = std::move(source);
  // With a base of 5 and an old source gone from 100 to 103, the base becomes 8; a new source
  // starting at 40 then reads 8.
  s.realTimeOrigin = s.realTimeSource ? s.realTimeSource() : 0;
}

void Time::BeginFrame(double elapsedSeconds) {
  TimeState& s = State();
  if (!std::isfinite(elapsedSeconds) || elapsedSeconds < 0) elapsedSeconds = 0;
  // A 2 s stall adds 1/3 s here, but the full 2 s to stepped real time below.
  s.unscaledDelta = std::min(elapsedSeconds, static_cast<double>(kMaximumDeltaTime));
  s.delta = s.unscaledDelta * s.timeScale;
  s.unscaledTime += s.unscaledDelta;
  s.time += s.delta;
  if (!s.realTimeSource) s.steppedRealTime += elapsedSeconds;
  ++s.frameCount;
}

void Time::ResetForTests() { State() = TimeState{}; }

}  // namespace nv1
