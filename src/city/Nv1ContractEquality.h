#pragma once
// The equality of the city's layout contracts: two positions, sizes, anchors, scales or colours
// are the same when their squared distance is below 1e-10, as the engine compares vectors.
#include "engine/core/Math.h"

namespace nv1::game::contract {

inline bool Same(Vector2 a, Vector2 b) { return (a - b).SqrLength() < 1e-10f; }
inline bool Same(Vector3 a, Vector3 b) {
  const Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}
inline bool Same(Color a, Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

}  // namespace nv1::game::contract
