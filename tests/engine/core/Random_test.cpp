/*
 * Checks the bounds and the repeatability of the static random generator. Its state is shared, so
 * the fixture resets it after each test and no seed leaks into the next.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace nv1 {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  void TearDown() override { Random::Reset(); }
};

TEST_F(RandomTest, SameSeedReplaysTheSameSequence) {
  Random::Seed(42);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 1000));
  Random::Seed(42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(first[i], Random::Range(0, 1000));
}

TEST_F(RandomTest, IntegerRangeNeverDrawsTheUpperBound) {
  struct Case { int lo, hi; };
  // The last cases sit at the ends of int; INT_MIN to INT_MAX spans more than an int can hold, so
  // a plain hi - lo would overflow.
  for (Case c : {Case{0, 1}, Case{0, 2}, Case{-5, 5}, Case{INT_MIN, INT_MIN + 3}, Case{INT_MAX - 2, INT_MAX},
                 Case{INT_MIN, INT_MAX}}) {
    for (int i = 0; i < 2000; ++i) {
      int v = Random::Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
    }
  }
}

TEST_F(RandomTest, EmptyIntegerRangeReturnsItsMinimum) {
  EXPECT_EQ(Random::Range(7, 7), 7);
  EXPECT_EQ(Random::Range(7, 3), 7);
}

// Unlike the integer overload, both ends may be drawn here.
TEST_F(RandomTest, FloatsStayInsideTheirClosedRange) {
  for (int i = 0; i < 5000; ++i) {
    float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    float r = Random::Range(-2.0f, 3.0f);
    ASSERT_GE(r, -2.0f);
    ASSERT_LE(r, 3.0f);
  }
}

}  // namespace
}  // namespace nv1
