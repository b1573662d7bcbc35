#pragma once
// The model of a character's HP bar: the fraction the bar shows at once and the trailing
// fraction of the red layer behind it, which follows at 0.6 a second of engine frame time.
namespace nv1::game {

class QxHPBar {
 public:
  static constexpr float SourceLogicFrameRate = 30;
  static constexpr float SourcePercentStepPerFrame = 0.02f;

  float targetPercent = 1;   // hp / maxHp after the last change
  float currentPercent = 1;  // the trailing fraction

  // Moves the trailing fraction toward the target, never past it.
  void DoLogic();
  QxHPBar Clone() const { return *this; }
};

}  // namespace nv1::game
