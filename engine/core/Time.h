#pragma once
// Frame time. The frame loop calls BeginFrame once per frame with the elapsed time; every
// frame-time reading during that frame sees the same values.
//   unscaledDeltaTime   elapsed time, capped at kMaximumDeltaTime so that a stall or a return
//                       from the background does not jump the game forward
//   deltaTime           unscaledDeltaTime * timeScale
//   realtimeSinceStartup  real seconds since start-up; stepped by the frame times in headless
//                       runs and tests (so a run replays exactly), read from a live clock in
//                       the window
#include <functional>

namespace nv1 {

class Time {
 public:
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  // Negative scales count as 0.
  static void SetTimeScale(float scale);
  // Scaled and unscaled seconds since start-up, at the start of this frame.
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  // Frames begun since start-up (the first frame is 1).
  static int frameCount();

  // A live real-time source in seconds (the window's clock); null goes back to stepping the
  // real time by the frame times.
  static void SetRealTimeSource(std::function<double()> source);

  // Frame loop only.
  static void BeginFrame(double elapsedSeconds);
  static void ResetForTests();
};

}  // namespace nv1
