#pragma once
// A 0.5 s squash-and-stretch pop of its own object from a fixed table of 15 keys, on the unscaled
// frame time: it starts squashed to (0.88, 1.12), stretches to (1.11, 0.89) near 29 %, swings
// back to (0.94, 1.06) and settles at (1, 1). It plays when enabled (with playOnEnable, set in
// the template) and whenever its owner calls Play.
#include <array>

#include "src/ui/Nv1ScaleAnimation.h"

namespace nv1::game {

class Nv1PopAnimationView final : public Nv1ScaleAnimation {
  NV1_COMPONENT(Nv1PopAnimationView)
 public:
  static constexpr float AnimationDuration = 0.5f;
  static constexpr std::array<float, 15> KeyTimes = {0,    0.07f, 0.14f, 0.21f, 0.29f, 0.36f, 0.43f, 0.5f,
                                                     0.57f, 0.64f, 0.71f, 0.79f, 0.86f, 0.93f, 1};
  static constexpr std::array<float, 15> ScaleXValues = {0.88f, 0.98f, 1.05f, 1.09f, 1.11f, 1.10f, 1.06f, 1.02f,
                                                         0.98f, 0.95f, 0.94f, 0.94f, 0.95f, 0.98f, 1.00f};
  static constexpr std::array<float, 15> ScaleYValues = {1.12f, 1.02f, 0.95f, 0.91f, 0.89f, 0.90f, 0.94f, 0.98f,
                                                         1.02f, 1.05f, 1.06f, 1.06f, 1.05f, 1.02f, 1.00f};

  bool playOnEnable = true;

  // The table's value at normalised time t, linear between keys.
  static float EvaluateKeyframes(float t, const std::array<float, 15>& values);

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  Task<void> Run(CancellationToken token) override;
  const char* ErrorPrefix() const override { return "[Nv1PopAnimationView] 弹出动画异常："; }
};

}  // namespace nv1::game
