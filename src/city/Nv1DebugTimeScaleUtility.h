#pragma once
// The developer menu's game speed: the engine's time scale in the steps 0.2, 0.4, 0.6, 0.8, 1, 2,
// 3 ... 10.
#include <string>

namespace nv1::game {

class Nv1DebugTimeScaleUtility {
 public:
  static constexpr float MinSlowTimeScale = 0.2f;
  static constexpr float NormalTimeScale = 1;
  static constexpr float MaxTimeScale = 10;
  static constexpr float FastStep = 1;
  static constexpr float SlowStep = 0.2f;

  // Below 0.999 it becomes 1, else one step up to 10; false (with a warning) at 10.
  static bool TryIncrease();
  // Above 1.001 one whole step down to 1, else 0.2 down to 0.2; false (with a warning) at 0.2.
  static bool TryDecrease();
  // "当前速度 x0.4" below 1 (one optional decimal), else "当前速度 x3".
  static std::string BuildCurrentSpeedMessage();
};

}  // namespace nv1::game
