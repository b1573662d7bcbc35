/*
 * Checks the arithmetic helpers of QxCommon: random draws, chance rolls, clamping, stepping toward
 * a value or point, and point and rectangle comparisons. Random results are tested by bounds over
 * many draws, or by seeding the engine generator so that one draw can be replayed. The geometry
 * tests are mostly tables whose calls run while the list is built; the loop then compares the
 * results and names the row that failed.
 */
#include "src/app/QxCommon.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Random.h"

namespace nv1::game {
namespace {

class QxCommonRandomTest : public ::testing::Test {
 protected:
  // Seeds set by the chance test would otherwise carry over into later tests.
  void TearDown() override { nv1::Random::Reset(); }
};

TEST_F(QxCommonRandomTest, RandomStaysInsideTheMagnitudeOfItsRange) {
  EXPECT_EQ(QxCommon::Random(0), 0);
  for (int range : {1, 5, -5, 100, INT_MAX, INT_MIN}) {
    // Widened before negating, because the magnitude of INT_MIN, 2147483648, does not fit in an
    // int.
    const long long bound = range < 0 ? -static_cast<long long>(range) : range;
    for (int i = 0; i < 200; ++i) {
      const int v = QxCommon::Random(range);
      ASSERT_GE(v, 0) << "range " << range;
      ASSERT_LT(v, bound) << "range " << range;
    }
  }
}

TEST_F(QxCommonRandomTest, RandomFromBeginToEndTakesEitherOrderAndExcludesTheUpperBound) {
  struct Case { int begin, end, lo, hi; };  // expected [lo, hi]
  // The upper bound is excluded, so -2 to -1 can only give -2, but equal ends give that value. The
  // last row spans more values than an int can count, so a width computed in int would overflow.
  for (const Case& c : {Case{3, 10, 3, 9}, Case{10, 3, 3, 9}, Case{4, 4, 4, 4}, Case{-2, -1, -2, -2},
                        Case{INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1}}) {
    for (int i = 0; i < 200; ++i) {
      const int v = QxCommon::RandomFromBeginToEnd(c.begin, c.end);
      ASSERT_GE(v, c.lo) << c.begin << ".." << c.end;
      ASSERT_LE(v, c.hi) << c.begin << ".." << c.end;
    }
  }
}

TEST_F(QxCommonRandomTest, IsRandomInRangeWinsForTheDrawItselfButNotOneBelow) {
  // Replaying a seed shows the draw the chance is compared with: n wins exactly when the
  // draw is at most n, so a chance of n has n + 1 winning draws.
  bool sawZero = false;
  for (uint64_t seed = 1; seed <= 2000; ++seed) {
    nv1::Random::Seed(seed);
    const int draw = QxCommon::Random(100);
    ASSERT_GE(draw, 0);
    ASSERT_LE(draw, 99);
    sawZero = sawZero || draw == 0;
    // Seeding again makes IsRandomInRange see the same draw: if the seed gives 37, a chance of 37
    // wins and 36 loses. This holds as long as the helper takes its draw the way Random(100) does.
    nv1::Random::Seed(seed);
    EXPECT_TRUE(QxCommon::IsRandomInRange(draw)) << "seed " << seed;
    nv1::Random::Seed(seed);
    EXPECT_FALSE(QxCommon::IsRandomInRange(draw - 1)) << "seed " << seed;
  }
  EXPECT_TRUE(sawZero) << "no seed drew 0, so the chance-0 case went unchecked";
}

TEST_F(QxCommonRandomTest, IsRandomInRangeBoundsAlwaysAndNever) {
  // Draws run from 0 to 99, so 99 already wins every time, while a negative chance lies below the
  // smallest draw.
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(QxCommon::IsRandomInRange(99));
    ASSERT_TRUE(QxCommon::IsRandomInRange(100));
    ASSERT_FALSE(QxCommon::IsRandomInRange(-1));
    ASSERT_FALSE(QxCommon::IsRandomInRange(INT_MIN));
  }
}

TEST(QxCommonGeometryTest, ScalarHelpers) {
  struct Case { const char* what; float got, want; };
  // City-block distance adds the differences of the two axes: |1 - 4| + |2 + 2| = 7.
  for (const Case& c : {
           Case{"distance is city-block", QxCommon::GetDistance({1, 2}, {4, -2}), 7},
           Case{"SetValue raises to min", QxCommon::SetValue(-1, 0, 5), 0},
           Case{"SetValue lowers to max", QxCommon::SetValue(9, 0, 5), 5},
           Case{"SetValue max wins when min > max", QxCommon::SetValue(5, 10, 2), 2},
           Case{"CloseTo uses |speed|", QxCommon::CloseTo(0, 10, -3), 3},
           Case{"CloseTo stops at the end", QxCommon::CloseTo(9, 10, 3), 10},
           Case{"CloseTo downward stops at the end", QxCommon::CloseTo(1, 0, 3), 0},
           Case{"CloseTo downward", QxCommon::CloseTo(10, 0, 4), 6},
           Case{"CloseTo at the end stays", QxCommon::CloseTo(10, 10, 3), 10},
       }) {
    EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
  }
}

TEST(QxCommonGeometryTest, SteppingTowardAPoint) {
  struct Case { const char* what; Vector2 got, want; };
  // CloseToPos moves each axis by up to |speed| on its own. CloseToByDegree moves along the line:
  // (3, 4) is 5 away, so a step of 1 gives (0.6, 0.8). A negative speed reverses that step,
  // whereas CloseToPos uses only the magnitude.
  for (const Case& c : {
           Case{"per-axis step covers speed on each axis", QxCommon::CloseToPos({0, 0}, {10, 1}, 3), {3, 1}},
           Case{"per-axis step with negative speed", QxCommon::CloseToPos({5, 5}, {0, 10}, -2), {3, 7}},
           Case{"line step lands on a near target", QxCommon::CloseToByDegree({0, 0}, {3, 4}, 10), {3, 4}},
           Case{"line step of exactly the distance", QxCommon::CloseToByDegree({0, 0}, {3, 4}, 5), {3, 4}},
           Case{"line step along the diagonal", QxCommon::CloseToByDegree({0, 0}, {3, 4}, 1), {0.6f, 0.8f}},
           Case{"straight down", QxCommon::CloseToByDegree({0, 0}, {0, -2}, 1), {0, -1}},
           Case{"straight left", QxCommon::CloseToByDegree({0, 0}, {-2, 0}, 1), {-1, 0}},
           Case{"up-left quadrant", QxCommon::CloseToByDegree({0, 0}, {-3, 4}, 1), {-0.6f, 0.8f}},
           Case{"down-left quadrant", QxCommon::CloseToByDegree({0, 0}, {-3, -4}, 1), {-0.6f, -0.8f}},
           Case{"negative speed steps away", QxCommon::CloseToByDegree({0, 0}, {3, 4}, -1), {-0.6f, -0.8f}},
           Case{"a steep line moves mostly along y", QxCommon::CloseToByDegree({0, 0}, {0.1f, 10}, 5),
                {0.05f, 4.99975f}},
           Case{"at the target stays", QxCommon::CloseToByDegree({7, 7}, {7, 7}, 3), {7, 7}},
       }) {
    EXPECT_NEAR(c.got.x, c.want.x, 1e-4f) << c.what;
    EXPECT_NEAR(c.got.y, c.want.y, 1e-4f) << c.what;
  }
}

TEST(QxCommonGeometryTest, AnAxisWhereBeginAndTargetAgreeKeepsTheTargetExactly) {
  const Vector2 up = QxCommon::CloseToByDegree({2.5f, 0}, {2.5f, 9}, 1);
  // Compared exactly, since a rounding error on the unchanging axis would let a straight path
  // drift sideways over repeated steps.
  EXPECT_EQ(up.x, 2.5f);
  EXPECT_FLOAT_EQ(up.y, 1);
  const Vector2 right = QxCommon::CloseToByDegree({0, -1.25f}, {9, -1.25f}, 1);
  EXPECT_FLOAT_EQ(right.x, 1);
  EXPECT_EQ(right.y, -1.25f);
}

TEST(QxCommonGeometryTest, IntegerPointsAndRectangles) {
  struct Case { const char* what; bool got, want; };
  // Truncation takes -0.5 and 0.4 both to 0, where rounding down would split them. Rectangles are
  // x, y, width, height and must share some area: the first one ends at x = 10, exactly where its
  // neighbour begins, so they do not intersect.
  for (const Case& c : {
           Case{"truncation toward zero", QxCommon::PointEqualToPointInt({2.9f, -0.5f}, {2.1f, 0.4f}), true},
           Case{"different integer x", QxCommon::PointEqualToPointInt({3.0f, 0}, {2.99f, 0}), false},
           Case{"-1.5 and -0.5 differ", QxCommon::PointEqualToPointInt({0, -1.5f}, {0, -0.5f}), false},
           Case{"shared edge only", QxCommon::RectIntersects({0, 0, 10, 10}, {10, 0, 5, 5}), false},
           Case{"shared top edge only", QxCommon::RectIntersects({0, 0, 10, 10}, {0, 10, 5, 5}), false},
           Case{"corner overlap", QxCommon::RectIntersects({0, 0, 10, 10}, {9.5f, 9.5f, 1, 1}), true},
           Case{"containment", QxCommon::RectIntersects({0, 0, 10, 10}, {2, 2, 1, 1}), true},
           Case{"apart", QxCommon::RectIntersects({0, 0, 1, 1}, {5, 5, 1, 1}), false},
       }) {
    EXPECT_EQ(c.got, c.want) << c.what;
  }
}

}  // namespace
}  // namespace nv1::game
