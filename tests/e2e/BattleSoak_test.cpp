// A short soak: seeded battles one after another in one process, a stage fought, restarted and
// fought again, then back to the city and the next stage; scripts/soak.sh runs the long one.
#include <gtest/gtest.h>

#include "support/BattleSoak.h"

namespace nv1::game {
namespace {

using testing::BattleDriver;
using testing::RunBattleSoak;

TEST(BattleSoakTest, BattlesInARowLeaveNothingBehindAndLogNoError) {
  BattleDriver driver(NV1_DEMO_PACKAGE);
  ASSERT_TRUE(driver.StartUp()) << driver.lastError();
  const auto report = RunBattleSoak(driver, {.battles = 3, .firstSeed = 100});
  ASSERT_TRUE(report.failure.empty()) << report.failure;
  ASSERT_EQ(report.battles.size(), 3u);
  for (const auto& b : report.battles) {
    EXPECT_TRUE(b.outcome.reachedResult) << "battle " << b.index << " on stage " << b.stageId;
    EXPECT_GT(b.residentAtEnd, 0u);
    for (const auto& p : b.problems) ADD_FAILURE() << "battle " << b.index << " (stage " << b.stageId << "): " << p;
  }
}

}  // namespace
}  // namespace nv1::game
