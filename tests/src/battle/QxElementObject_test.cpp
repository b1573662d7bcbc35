// Effect animations in the world, on the real actor player: their timelines stop the world and
// shake the screen, collisions run the callback once each, and they leave when done.
#include "src/battle/QxElementObject.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "src/battle/BattleFixture.h"

namespace nv1::game {
namespace {

// Counts its steps; it lacks isCantStop unless told.
class Counter : public QxObject {
 public:
  int logicSteps = 0;
  void DoLogic(GameData*, float, QxWorld&) override { ++logicSteps; }
};

class QxElementObjectTest : public testing::BattleFixtureTest {
 protected:
  bool Holds(const std::shared_ptr<QxObject>& object) const {
    return std::find(world_.objectArray.begin(), world_.objectArray.end(), object) != world_.objectArray.end();
  }
};

TEST_F(QxElementObjectTest, AStopRangeThatRunsToTheLastFrameStopsTheWorldOnlyUntilTheEffectLeaves) {
  auto effect = std::make_shared<QxElementObject>("mov_eff_stop", 0, Vector2(300, 200), false, 1.0f);
  auto held = std::make_shared<Counter>();
  auto free = std::make_shared<Counter>();
  free->isCantStop = true;
  world_.AddObjectToWorld(effect);
  world_.AddObjectToWorld(held);
  world_.AddObjectToWorld(free);
  int collisions = 0, stoppedSteps = 0, shakingSteps = 0;
  effect->SetCollisionCallback([&] { ++collisions; });
  for (int i = 0; i < 90 && Holds(effect); ++i) {
    Frame();
    stoppedSteps += world_.stopFrameObject == effect ? 1 : 0;
    shakingSteps += world_.IsShaking() ? 1 : 0;
  }
  // 10 frames at 20 a second, stepped at 60: the stop holds for most of the clip.
  EXPECT_GT(stoppedSteps, 10);
  EXPECT_GT(shakingSteps, 3);
  EXPECT_EQ(collisions, 1);
  EXPECT_EQ(world_.stopFrameObject, nullptr);
  EXPECT_EQ(effect->flashGo, nullptr);  // left the world and released its player
  EXPECT_LT(held->logicSteps, free->logicSteps);
  const int before = held->logicSteps;
  Frames(3);
  EXPECT_EQ(held->logicSteps, before + 3);  // the world runs again
}

TEST_F(QxElementObjectTest, AnEffectAfterAnotherOfItsTemplateReusesItsPlayerAndPlaysAsIfNew) {
  // Each play of the stop effect, with an effect of another template beside it.
  struct Play {
    const SceneObject* top = nullptr;
    int stoppedSteps = 0, collisions = 0, steps = 0;
  };
  auto play = [&](Vector2 at) {
    Play p;
    auto effect = std::make_shared<QxElementObject>("mov_eff_stop", 0, at, false, 1.0f);
    auto other = std::make_shared<QxElementObject>("mov_eff_5", 0, at, false, 1.0f);
    p.top = effect->flashGo->TopObject();
    effect->SetCollisionCallback([&p] { ++p.collisions; });
    world_.AddObjectToWorld(effect);
    world_.AddObjectToWorld(other);
    for (; p.steps < 90 && Holds(effect); ++p.steps) {
      Frame();
      p.stoppedSteps += world_.stopFrameObject == effect ? 1 : 0;
    }
    Frames(30);  // the other one leaves too
    return p;
  };
  const Play first = play({300, 200});
  EXPECT_EQ(controller_.effectActorPool.IdleCount("mov_eff_stop"), 1u);
  const Play second = play({500, 100});
  EXPECT_EQ(second.top, first.top) << "the second effect copied the template again";
  EXPECT_EQ(second.top->transform()->localPosition().x, 500);
  EXPECT_EQ(second.stoppedSteps, first.stoppedSteps);
  EXPECT_EQ(second.collisions, 1);
  EXPECT_EQ(second.steps, first.steps);
  EXPECT_EQ(controller_.effectActorPool.IdleCount("mov_eff_stop"), 1u);
  EXPECT_EQ(controller_.effectActorPool.IdleCount("mov_eff_5"), 1u);
}

TEST_F(QxElementObjectTest, ALoopingEffectStaysAndShakesWhileAOneShotLeavesAfterItsClip) {
  auto loop = std::make_shared<QxElementObject>("mov_eff_loop", -1, Vector2(100, 100), true, 2.0f);
  auto once = std::make_shared<QxElementObject>("mov_eff_5", 0, Vector2(120, 100), false, 1.0f);
  world_.AddObjectToWorld(loop);
  world_.AddObjectToWorld(once);
  ASSERT_TRUE(loop->flashGo);
  EXPECT_EQ(loop->flashGo->TopObject()->transform()->localScale().x, -2.0f);  // flipped
  Frames(60);  // 1 s: the one-shot of 0.3 s is long gone
  ASSERT_EQ(world_.objectArray.size(), 1u);
  EXPECT_EQ(world_.objectArray[0], loop);
  EXPECT_TRUE(world_.IsShaking());
  world_.RemoveActorFromWorld(loop);
  EXPECT_EQ(loop->flashGo, nullptr);
}

TEST_F(QxElementObjectTest, AMissingTemplateWarnsAndLeavesInTheFirstStep) {
  auto missing = std::make_shared<QxElementObject>("mov_eff_nothing", 0, Vector2(0, 0), false, 1.0f);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "QxElementObject: 特效缺失 mov_eff_nothing"));
  world_.AddObjectToWorld(missing);
  Frame();
  EXPECT_TRUE(world_.objectArray.empty());
}

TEST_F(QxElementObjectTest, SortingAndPlacementReachThePlayer) {
  auto effect = std::make_shared<QxElementObject>("mov_eff_loop", -1, Vector2(100, 100), false, 1.0f);
  world_.AddObjectToWorld(effect);
  Frame();
  EXPECT_EQ(effect->flashGo->sortingOrderOffsetValue(), 7000);
  effect->currentPos = Vector2(40, 30);
  effect->isHide = true;
  world_.SyncRender();
  SceneObject* top = effect->flashGo->TopObject();
  EXPECT_EQ(top->transform()->localPosition().x, 40);
  EXPECT_EQ(top->transform()->localPosition().y, 30);
  EXPECT_FALSE(top->activeSelf());
}

}  // namespace
}  // namespace nv1::game
