/*
 * Supplies vector, colour, rectangle and 2D transform arithmetic as plain value types; apart from
 * the compound assignments, operations return a new value and leave their operands alone. Equality
 * is exact, member by member, so calculated floats are better compared with Approximately. Vector
 * and colour results are not clamped, and dividing a vector by zero follows float rules. Affine2D
 * maps are built by TRS, combined with operator* and undone by Inverse.
 */
#pragma once
// Small value types shared by every engine module: trivially copyable, passed by value.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nv1 {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vector2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  // Enough for comparing distances without the square root: (3, 4) gives 25, to be set against a
  // squared radius, where Length gives 5.
  constexpr float SqrLength() const { return x * x + y * y; }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
  // t is not limited to 0..1: from (0, 0) to (10, 0), 1.5 gives (15, 0). Pass t through Clamp01
  // where overshoot is unwanted.
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vector3(Vector2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vector3&) const = default;

  constexpr Vector2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vector4&) const = default;
};

// Colour with float channels in 0..1 (not premultiplied unless a caller says so).
struct Color {
  // The default is opaque white, which leaves another colour unchanged when multiplied with it.
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    // Dividing by 255 and not 256 makes a full byte exactly 1; 51 becomes 0.2.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr bool operator==(const Color&) const = default;
  constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
  static constexpr Color FromVector4(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
  static constexpr Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

// Axis-aligned rectangle: position is the minimum corner (bottom-left with y up).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // The minimum edges belong to the rectangle and the maximum edges do not: Rect(0, 0, 10, 10)
  // holds (0, 0) but not (10, 5). Rectangles side by side thus do not both claim a point on their
  // shared edge, and one of zero width or height holds nothing.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool Overlaps(const Rect& o) const {
    // Strict on all sides, so touching is not overlapping: with x from 0 to 10 beside x from 10 to
    // 15, the test 10 < 10 fails.
    return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
  }
  static constexpr Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
    // Corners are not reordered: (2, 3, 10, 7) gives width 8 and height 4, while swapped corners
    // give negative sizes.
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  constexpr bool operator==(const Rect&) const = default;
};

// Integer vectors (grid positions and integer pairs read from tables).
struct Vector2Int {
  int x = 0, y = 0;
  constexpr bool operator==(const Vector2Int&) const = default;
};
struct Vector3Int {
  int x = 0, y = 0, z = 0;
  constexpr bool operator==(const Vector3Int&) const = default;
};

// Integer rectangle in pixels (sprite rects inside a texture, clip rectangles).
struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const RectInt&) const = default;
};

// 2D affine map [a c tx; b d ty]: x' = a*x + c*y + tx, y' = b*x + d*y + ty. Transforms
// compose their local placement into one of these.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2D TRS(Vector2 translation, float rotationDegrees, Vector2 scale) {
    float r = rotationDegrees * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    // Scales first, then rotates, then moves. With translation (5, 0), 90 degrees and scale (2,
    // 1), the map is about a=0, b=2, c=-1, d=0, so (1, 0) lands at (5, 2): counter-clockwise when
    // y points up.
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
  }
  constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out tx and ty, as the offset between two points does not change when both are moved.
  constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  constexpr float Determinant() const { return a * d - b * c; }
  // The inverse map; a singular map (a zero scale) inverts to all zeros rather than to infinities.
  constexpr Affine2D Inverse() const {
    float det = Determinant();
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is the old one sent through the inverted linear part and negated. For scale
    // 2 and tx 10, ia is 0.5 and the new tx is -5: x = 2 maps to 14, and 14 * 0.5 - 5 returns 2.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // this * o: apply o first, then this.
  constexpr Affine2D operator*(const Affine2D& o) const {
    // The translation of o passes through this map's linear part, so the order of factors matters:
    // a scale by 2 times a move of 3 gives tx 6, the reverse gives 3.
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  constexpr bool operator==(const Affine2D&) const = default;
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Equal within a millionth of the larger magnitude, or within a few of the smallest
// positive floats near zero.
inline bool Approximately(float a, float b) {
  constexpr float kTiny = 8 * 1.401298464e-45f;
  // The kTiny floor matters at zero: the comparison is strict, so without it two zeros would give
  // 0 < 0 and count as different. At 1000 the tolerance is about 0.001, so 1000.0005 matches and
  // 1000.002 does not.
  return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), kTiny);
}

}  // namespace nv1
