#pragma once
// Chances and two-dimensional geometry for the battle. The battle's feel rests on the exact
// single-precision arithmetic here, so these are not to be swapped for the engine's Vector2
// helpers: distances are city-block, and steps clamp each axis on its own.
#include "engine/core/Math.h"

namespace nv1::game {

class QxCommon {
 public:
  // pi as the battle has always used it (single precision).
  static constexpr float PI = 3.1415927f;

  // 0 for 0; otherwise uniform in [0, |range|) from the engine's shared generator.
  static int Random(int range);
  static bool RandomBool();
  // Succeeds for numLess100 + 1 of the 100 draws: 0 still wins once in a hundred, 99 and
  // above always win, a negative chance never does. The tables' percentages rely on it.
  static bool IsRandomInRange(int numLess100);
  // Uniform in [min(begin, end), max(begin, end)); equal bounds give that value.
  static int RandomFromBeginToEnd(int begin, int end);
  // The same two draws from the engine's cosmetic stream, for what is only seen or heard (an
  // effect's variant or spot, a sound's variant, the shake): they never move the battle's own
  // stream, so a battle plays the same whatever its presentation draws.
  static int CosmeticRandom(int range);
  static int CosmeticRandomFromBeginToEnd(int begin, int end);

  // City-block distance.
  static float GetDistance(Vector2 a, Vector2 b);
  // Raised to min, then lowered to max (so max wins when min > max).
  static float SetValue(float value, float min, float max);
  // One step of |speed| from pos toward endPos, never past it.
  static float CloseTo(float pos, float endPos, float speed);
  // CloseTo on each axis with the same |speed|: a diagonal move covers up to speed per axis.
  static Vector2 CloseToPos(Vector2 begin, Vector2 end, float speed);
  // One step of length speed along the line to target (a negative speed steps away); each
  // axis is clamped at the target on its own, so the last step lands on it exactly.
  static Vector2 CloseToByDegree(Vector2 begin, Vector2 target, float speed);
  // Both coordinates equal once truncated toward zero.
  static bool PointEqualToPointInt(Vector2 a, Vector2 b);
  // Overlap by more than an edge (all comparisons strict).
  static bool RectIntersects(const Rect& a, const Rect& b);
};

}  // namespace nv1::game
