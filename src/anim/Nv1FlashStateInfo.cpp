/*
 * Holds a template's source size and reports it only when both sides are valid, so a reader cannot
 * take a half-set size for a real one.
 */
#include "src/anim/Nv1FlashStateInfo.h"

#include <limits>

#include "engine/assets/Reflector.h"

namespace nv1::game {
namespace {
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
}

bool Nv1FlashStateInfo::IsValidSourceContentSize(Vector2 size) { return size.x > kEpsilon && size.y > kEpsilon; }

bool Nv1FlashStateInfo::TryGetSourceContentSize(Vector2& contentSize) const {
  if (!HasSourceContentSize()) {
    contentSize = {0, 0};
    return false;
  }
  contentSize = sourceContentSize;
  return true;
}

void Nv1FlashStateInfo::SetSourceContentSizeForEditor(float width, float height) {
  const Vector2 size{width, height};
  // A pair such as 100 by 0 is dropped whole, so no lone side is kept.
  sourceContentSize = IsValidSourceContentSize(size) ? size : Vector2{0, 0};
}

void Nv1FlashStateInfo::Reflect(Reflector& r) { r.Field("sourceContentSize", sourceContentSize); }

}  // namespace nv1::game
