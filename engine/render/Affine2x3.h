#pragma once
// A 2x3 affine matrix (stands in for the core Affine2D until the object model lands; then
// the renderers move to that one) in the cell names of a 4x4 transform (m00 m01 | m03, m10 m11 | m13):
// a point (x, y) maps to (m00 x + m01 y + m03, m10 x + m11 y + m13). The renderers use it for
// sprite-local -> world -> target pixel chains; z never changes what is drawn.
#include <cmath>

#include "engine/core/Math.h"

namespace nv1 {

struct Affine2x3 {
  float m00 = 1, m01 = 0, m03 = 0;
  float m10 = 0, m11 = 1, m13 = 0;

  static constexpr Affine2x3 Identity() { return {}; }
  static constexpr Affine2x3 Translation(Vector2 t) { return {1, 0, t.x, 0, 1, t.y}; }
  static constexpr Affine2x3 Scale(Vector2 s) { return {s.x, 0, 0, 0, s.y, 0}; }
  static Affine2x3 Rotation(float degrees) {
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c, -s, 0, s, c, 0};
  }
  // translation * rotation * scale, the order a transform applies to its children.
  static Affine2x3 TRS(Vector2 t, float degrees, Vector2 s) {
    return Translation(t) * Rotation(degrees) * Scale(s);
  }

  constexpr Vector2 MultiplyPoint(Vector2 p) const { return {m00 * p.x + m01 * p.y + m03, m10 * p.x + m11 * p.y + m13}; }
  constexpr Vector2 MultiplyVector(Vector2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
  constexpr float Determinant() const { return m00 * m11 - m01 * m10; }

  constexpr Affine2x3 operator*(const Affine2x3& o) const {
    return {m00 * o.m00 + m01 * o.m10, m00 * o.m01 + m01 * o.m11, m00 * o.m03 + m01 * o.m13 + m03,
            m10 * o.m00 + m11 * o.m10, m10 * o.m01 + m11 * o.m11, m10 * o.m03 + m11 * o.m13 + m13};
  }

  // The inverse; a singular matrix gives the zero matrix (nothing maps back).
  constexpr Affine2x3 Inverse() const {
    float det = Determinant();
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    float i00 = m11 / det, i01 = -m01 / det, i10 = -m10 / det, i11 = m00 / det;
    return {i00, i01, -(i00 * m03 + i01 * m13), i10, i11, -(i10 * m03 + i11 * m13)};
  }
  constexpr bool operator==(const Affine2x3&) const = default;
};

}  // namespace nv1
