/*
 * Works out position, size and alpha from the progress alone, with no state between calls, so
 * frames may be skipped or repeated. Either target may be null and is then left out.
 */
#include "src/ui/Nv1UIHaloAnimationUtility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"

namespace nv1::game {

void Nv1UIHaloAnimationUtility::Apply(RectTransform* halo, Image* image, Vector2 basePosition, Vector2 baseSize,
                                      Color baseColor, float progress) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  // Slow at both ends: p = 0.25 gives 0.15625 and p = 0.5 gives 0.5, where the size factor below
  // is 1.2.
  const float e = 3 * p * p - 2 * p * p * p;
  const float k = SourceInitialSizeScale - (SourceInitialSizeScale - 1) * e;
  // Only the full offset is floored: a base of 101 by 52 starts at (-20, 10) and is at (-10, 5)
  // when e is 0.5.
  const Vector2 offset{-(1 - e) * std::floor(SourceExpansionOffsetFraction * baseSize.x),
                       (1 - e) * std::floor(SourceExpansionOffsetFraction * baseSize.y)};
  if (halo) {
    halo->SetAnchoredPosition(basePosition + offset);
    halo->SetSizeDelta(baseSize * k);
    halo->SetLocalScale({1, 1, 1});
  }
  if (image) image->SetColor({baseColor.r, baseColor.g, baseColor.b, baseColor.a * e});
}

void Nv1UIHaloAnimationUtility::Reset(RectTransform* halo, Image* image, Vector2 basePosition, Vector2 baseSize,
                                      Color baseColor) {
  if (halo) {
    halo->SetAnchoredPosition(basePosition);
    halo->SetSizeDelta(baseSize);
    halo->SetLocalScale({1, 1, 1});
  }
  if (image) image->SetColor(baseColor);
}

}  // namespace nv1::game
