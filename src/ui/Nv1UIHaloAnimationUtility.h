#pragma once
// One frame of a highlight halo that shrinks from 1.4 times its base size onto its base
// rectangle while fading in, driven by the caller's progress 0..1 (smooth-stepped). The caller
// owns the halo's rectangle and image and keeps its base anchored position, size and colour;
// the offset moves the enlarged halo left and up by a fifth of its base size (floored), its
// growth on each side when the pivot is the top-left corner.
#include "engine/core/Math.h"

namespace nv1 {
class RectTransform;
class Image;
}  // namespace nv1

namespace nv1::game {

class Nv1UIHaloAnimationUtility {
 public:
  static constexpr float SourceInitialSizeScale = 1.4f;
  static constexpr float SourceExpansionOffsetFraction = 0.2f;

  static void Apply(RectTransform* halo, Image* image, Vector2 basePosition, Vector2 baseSize, Color baseColor,
                    float progress);
  static void Reset(RectTransform* halo, Image* image, Vector2 basePosition, Vector2 baseSize, Color baseColor);
};

}  // namespace nv1::game
