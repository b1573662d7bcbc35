/*
 * Checks that QxCSharpSingleton builds its object on the first Instance() call, hands out that
 * same object afterwards, and builds a fresh one after ResetForTests.
 */
#include "src/app/QxCSharpSingleton.h"

#include <gtest/gtest.h>

namespace nv1::game::singleton_test {

class Counter : public QxCSharpSingleton<Counter> {
 public:
  Counter() { ++made; }
  static inline int made = 0;
  int value = 0;
};

TEST(QxCSharpSingletonTest, MadeOnFirstAccessAndSharedAfterwards) {
  Counter::ResetForTests();
  // Zeroed after the first reset, because the static count outlives the instances.
  Counter::made = 0;
  Counter::ResetForTests();
  EXPECT_EQ(Counter::made, 0) << "forgetting the instance makes none";
  Counter::Instance().value = 5;
  EXPECT_EQ(Counter::Instance().value, 5);
  EXPECT_EQ(&Counter::Instance(), &Counter::Instance());
  EXPECT_EQ(Counter::made, 1);
  Counter::ResetForTests();
  EXPECT_EQ(Counter::Instance().value, 0);
  EXPECT_EQ(Counter::made, 2);
  Counter::ResetForTests();
}

}  // namespace nv1::game::singleton_test
