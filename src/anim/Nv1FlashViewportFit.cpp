/*
 * Scales an animation's object by one factor in x and y so that its source size covers the design
 * viewport, or restores the plain source scale when that size is not valid.
 */
#include "src/anim/Nv1FlashViewportFit.h"

#include <algorithm>
#include <limits>

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"

namespace nv1::game {
namespace {
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
}

void Nv1FlashViewportFit::ApplyViewportCoverScale() {
  Transform* t = transform();
  if (!t) return;
  if (sourceViewportSize.x > kEpsilon && sourceViewportSize.y > kEpsilon) {
    // The larger ratio covers both sides: 960 x 640 gives max(1.183, 1), so the width fits and the
    // height overflows.
    const float s = std::max(kDesignWidth / sourceViewportSize.x, kDesignHeight / sourceViewportSize.y);
    t->SetLocalScale({s * sourceLocalScale.x, s * sourceLocalScale.y, sourceLocalScale.z});
  } else {
    t->SetLocalScale(sourceLocalScale);
  }
}

void Nv1FlashViewportFit::Reflect(Reflector& r) {
  r.Field("sourceViewportSize", sourceViewportSize);
  r.Field("sourceLocalScale", sourceLocalScale);
}

}  // namespace nv1::game
