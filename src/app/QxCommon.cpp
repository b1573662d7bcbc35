#include "src/app/QxCommon.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/Random.h"

namespace nv1::game {

int QxCommon::Random(int range) {
  if (range == 0) return 0;
  if (range == INT_MIN) {
    // |INT_MIN| does not fit an int: draw [INT_MIN, 0) and shift it to [0, 2^31).
    return static_cast<int>(static_cast<int64_t>(nv1::Random::Range(INT_MIN, 0)) - INT_MIN);
  }
  return nv1::Random::Range(0, range < 0 ? -range : range);
}

bool QxCommon::RandomBool() { return Random(2) == 0; }

bool QxCommon::IsRandomInRange(int numLess100) { return Random(100) <= numLess100; }

int QxCommon::RandomFromBeginToEnd(int begin, int end) {
  if (begin == end) return begin;
  return begin < end ? nv1::Random::Range(begin, end) : nv1::Random::Range(end, begin);
}

int QxCommon::CosmeticRandom(int range) {
  if (range == 0) return 0;
  if (range == INT_MIN) return static_cast<int>(static_cast<int64_t>(nv1::Random::CosmeticRange(INT_MIN, 0)) - INT_MIN);
  return nv1::Random::CosmeticRange(0, range < 0 ? -range : range);
}

int QxCommon::CosmeticRandomFromBeginToEnd(int begin, int end) {
  if (begin == end) return begin;
  return begin < end ? nv1::Random::CosmeticRange(begin, end) : nv1::Random::CosmeticRange(end, begin);
}

float QxCommon::GetDistance(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

float QxCommon::SetValue(float value, float min, float max) {
  if (value < min) value = min;
  if (value > max) value = max;
  return value;
}

float QxCommon::CloseTo(float pos, float endPos, float speed) {
  if (pos == endPos) return pos;
  const float s = std::fabs(speed);
  if (pos > endPos) {
    pos -= s;
    if (pos < endPos) return endPos;
  } else {
    pos += s;
    if (pos > endPos) return endPos;
  }
  return pos;
}

Vector2 QxCommon::CloseToPos(Vector2 begin, Vector2 end, float speed) {
  const float s = std::fabs(speed);
  return {CloseTo(begin.x, end.x, s), CloseTo(begin.y, end.y, s)};
}

namespace {
// The trigonometry runs in double and rounds once to float, so a result does not depend on
// which single-precision library routine a compiler picks.
float Atan(float v) { return static_cast<float>(std::atan(static_cast<double>(v))); }
float Cos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
float Sin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }

// One axis of a straight-line step: lands on the target when the step would pass it.
float StepAxis(float begin, float target, float delta) {
  if (begin == target) return target;
  const float next = begin + delta;
  if ((begin < target && target < next) || (begin > target && target > next)) return target;
  return next;
}
}  // namespace

Vector2 QxCommon::CloseToByDegree(Vector2 begin, Vector2 target, float speed) {
  const float dx = target.x - begin.x;
  const float dy = target.y - begin.y;
  if (dx * dx + dy * dy < 1e-10f) return begin;

  float angle;
  if (dx == 0) {
    angle = dy > 0 ? PI / 2 : -PI / 2;
  } else if (dy == 0) {
    angle = dx > 0 ? 0.0f : PI;
  } else {
    angle = Atan(dy / dx);
    if (dx < 0) angle += PI;
  }
  return {StepAxis(begin.x, target.x, Cos(angle) * speed), StepAxis(begin.y, target.y, Sin(angle) * speed)};
}

bool QxCommon::PointEqualToPointInt(Vector2 a, Vector2 b) {
  // std::trunc rather than a cast to int: same truncation toward zero, and still defined for
  // coordinates beyond the int range.
  return std::trunc(a.x) == std::trunc(b.x) && std::trunc(a.y) == std::trunc(b.y);
}

bool QxCommon::RectIntersects(const Rect& a, const Rect& b) {
  return a.y < b.y + b.height && b.x < a.x + a.width && a.x < b.x + b.width && b.y < a.y + a.height;
}

}  // namespace nv1::game
