// A seeded battle replays exactly: the state hash after every frame is the same in two runs of
// one process, and another seed fights another battle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/BattleDriver.h"
#include "support/BattleStateHash.h"

namespace nv1::game {
namespace {

using testing::BattleDriver;
using testing::BattleOutcome;
using testing::BattleStateHash;
using testing::DemoTeam;

struct Replay {
  std::vector<uint64_t> hashes;  // after each battle frame
  BattleOutcome outcome;
};

Replay Play(int stageId, DemoTeam team, uint64_t seed) {
  Replay replay;
  BattleDriver driver(NV1_DEMO_PACKAGE);
  if (!driver.StartUp()) {
    ADD_FAILURE() << driver.lastError();
    return replay;
  }
  GameViewController* c = driver.OpenStage(stageId, team, seed);
  if (!c) {
    ADD_FAILURE() << driver.lastError();
    return replay;
  }
  driver.afterFrame = [&] { replay.hashes.push_back(BattleStateHash(*c)); };
  replay.outcome = driver.PlayToResult({.bot = true});
  return replay;
}

// The first frame where two sequences part, or -1.
int FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) return static_cast<int>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()));
}

TEST(BattleDeterminismTest, ASeededBattleReplaysFrameByFrameAndAnotherSeedDiffers) {
  const Replay first = Play(101, DemoTeam::Strong, 7);
  const Replay second = Play(101, DemoTeam::Strong, 7);
  ASSERT_TRUE(first.outcome.reachedResult);
  ASSERT_FALSE(first.hashes.empty());
  EXPECT_EQ(FirstDifference(first.hashes, second.hashes), -1) << "the replay parts at that frame";
  EXPECT_EQ(first.outcome.frames, second.outcome.frames);

  const Replay other = Play(101, DemoTeam::Strong, 8);
  EXPECT_NE(FirstDifference(first.hashes, other.hashes), -1) << "the seed does not reach the battle";
}

}  // namespace
}  // namespace nv1::game
