// The world's step order, stops, removals, shake and draw bands, on objects whose answers the
// test scripts.
#include "src/battle/QxWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace nv1::game {
namespace {

using Log = std::vector<std::string>;

// Stands in for a real battle object so each test decides what the world hears from it. The hooks
// for pre-logic, logic and removal append a phase and the name to a shared log, which the tests
// compare with an expected call order; the flags are the answers to the world's questions, and the
// sorting orders the world hands out are kept for checking.
class ScriptedObject : public QxObject {
 public:
  ScriptedObject(std::string name_, Log& log_, float y = 0, float z = 0) : name(std::move(name_)), log(log_) {
    // Only y and z vary. The expected lists show z ranking first, lowest ahead, and then y,
    // highest ahead.
    currentPos = Vector2(0, y);
    posZ = z;
  }
  std::string name;
  Log& log;
  // Counted down only while stops is true. Left at 0, the object holds the world until the test
  // itself clears stops.
  int stopSteps = 0;   // steps of its own logic after which it lets the world go
  bool stops = false;  // asks the world to stop from its next DoLogic on
  bool shakes = false;
  bool needRemove = false;
  int removedCount = 0;
  int bottomSpan = 0, mainSpan = 1, topSpan = 0;
  // -1 marks an order the world has not handed out yet.
  int bottomOrder = -1, mainOrder = -1, topOrder = -1;
  std::function<void(QxWorld&)> onLogic;

  bool IsLetWorldStop() override { return stops; }
  bool IsLetWorldShake() override { return shakes; }
  void DoPreLogic(GameData*, float, QxWorld&) override { log.push_back("pre " + name); }
  void DoLogic(GameData*, float, QxWorld& world) override {
    log.push_back("logic " + name);
    // Stops turns false inside the object's own logic call, so the world can notice the release
    // within that same step.
    if (stops && stopSteps > 0 && --stopSteps == 0) stops = false;
    if (onLogic) onLogic(world);
  }
  bool IsNeedRemove() override { return needRemove; }
  void OnRemovedFromWorld() override {
    ++removedCount;
    log.push_back("removed " + name);
  }
  int GetWorldBottomSortingOrderSpan() override { return bottomSpan; }
  void SyncWorldBottomSortingOrder(int order) override { bottomOrder = order; }
  int GetWorldMainSortingOrderSpan() override { return mainSpan; }
  void SyncWorldSortingOrder(int order) override { mainOrder = order; }
  int GetWorldTopSortingOrderSpan() override { return topSpan; }
  void SyncWorldTopSortingOrder(int order) override { topOrder = order; }
};

class QxWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Step begins no frame of its own, so this single frame of 1/60 s stays the current one for a
    // whole test, and the fixed seed makes the shake samples repeatable.
    Time::ResetForTests();
    Time::BeginFrame(1.0 / 60);
    Random::Seed(7);
  }
  void TearDown() override {
    Time::ResetForTests();
    Random::Reset();
  }
  std::shared_ptr<ScriptedObject> Add(const std::string& name, float y = 0, float z = 0) {
    auto object = std::make_shared<ScriptedObject>(name, log, y, z);
    world.AddObjectToWorld(object);
    return object;
  }
  // Clearing first limits the result to one step, so anything logged between steps is dropped. The
  // copy returned stays valid when the next step clears the log.
  Log Step() {
    log.clear();
    world.DoLogic(nullptr, 1.0f / 60);
    return log;
  }
  // Must stay declared before world: members are destroyed in reverse order, and the world's
  // objects hold a reference to this log.
  Log log;
  QxWorld world;
};

TEST_F(QxWorldTest, AStepRunsPreLogicForAllThenLogicInListOrder) {
  Add("a", 300);
  Add("b", 200);
  EXPECT_EQ(Step(), (Log{"pre a", "pre b", "logic a", "logic b"}));
}

TEST_F(QxWorldTest, AnObjectAddedDuringTheWalkRunsInTheSameStepWithoutPreLogic) {
  auto a = Add("a", 300);
  Add("b", 200);
  a->onLogic = [this](QxWorld& w) {
    // A y of 100 is below both others, so the newcomer is last in the list whether it was just
    // appended or already sorted.
    auto late = std::make_shared<ScriptedObject>("late", log, 100);
    w.AddObjectToWorld(late);
  };
  EXPECT_EQ(Step(), (Log{"pre a", "pre b", "logic a", "logic b", "logic late"}));
  // Without this, the second step would add another late object.
  a->onLogic = nullptr;
  EXPECT_EQ(Step(), (Log{"pre a", "pre b", "pre late", "logic a", "logic b", "logic late"}));
}

TEST_F(QxWorldTest, NoneAndDuplicatesAreIgnored) {
  auto a = Add("a");
  world.AddObjectToWorld(a);
  world.AddObjectToWorld(nullptr);
  EXPECT_EQ(world.objectArray.size(), 1u);
  // Removing an object the world does not hold must not reach its removal hook, which would leave
  // a "removed stranger" entry in the log.
  world.RemoveActorFromWorld(std::make_shared<ScriptedObject>("stranger", log));
  EXPECT_TRUE(log.empty());
}

TEST_F(QxWorldTest, AnObjectThatStopsTheWorldHoldsEveryLaterObjectButThoseThatCannotStop) {
  auto a = Add("a", 400);
  auto s = Add("s", 300);
  auto b = Add("b", 200);
  auto c = Add("c", 100);
  c->isCantStop = true;
  s->stops = true;
  // Traced over the three steps: 3 becomes 2, then 1, then 0, so s lets go during its third logic
  // call.
  s->stopSteps = 3;
  // a stands ahead of s and has already run when the stop begins; b comes after and is held, while
  // c is exempt. Pre-logic is not held for anyone.
  EXPECT_EQ(Step(), (Log{"pre a", "pre s", "pre b", "pre c", "logic a", "logic s", "logic c"}));
  EXPECT_EQ(world.stopFrameObject, s);
  // During the stop the stop object runs first and alone, then the isCantStop objects.
  EXPECT_EQ(Step(), (Log{"pre a", "pre s", "pre b", "pre c", "logic s", "logic c"}));
  // It lets go in this step: the others run again in the same step.
  EXPECT_EQ(Step(), (Log{"pre a", "pre s", "pre b", "pre c", "logic s", "logic a", "logic b", "logic c"}));
  EXPECT_EQ(world.stopFrameObject, nullptr);
}

TEST_F(QxWorldTest, WhenTheStopObjectLetsGoTheNextStoppingObjectTakesOverWithoutRunning) {
  auto a = Add("a", 400);
  auto s = Add("s", 300);
  auto t = Add("t", 200);
  auto c = Add("c", 100);
  c->isCantStop = true;
  s->stops = true;
  // The first step uses one count and the second uses the other, so s lets go in the step where t
  // is already asking to stop.
  s->stopSteps = 2;
  Step();
  t->stops = true;  // t's clip reaches its own stop frame while s holds the world
  // Neither a nor t runs here: t becomes the stop object before the held objects get their turn,
  // and its own logic waits until the next step.
  EXPECT_EQ(Step(), (Log{"pre a", "pre s", "pre t", "pre c", "logic s", "logic c"}));
  EXPECT_EQ(world.stopFrameObject, t);
  EXPECT_EQ(Step(), (Log{"pre a", "pre s", "pre t", "pre c", "logic t", "logic c"}));
}

TEST_F(QxWorldTest, AStopObjectThatIsDoneLeavesAtOnceAndOnlyOnce) {
  auto s = Add("s", 300);
  auto b = Add("b", 200);
  s->stops = true;  // its last frame is a stop frame: it would stop the world for ever
  Step();
  s->needRemove = true;
  // A finished stop object is removed before the others resume, so "removed s" precedes "logic b".
  // An ordinary finished object leaves only after the walk.
  EXPECT_EQ(Step(), (Log{"pre s", "pre b", "logic s", "removed s", "logic b"}));
  EXPECT_EQ(world.stopFrameObject, nullptr);
  EXPECT_EQ(Step(), (Log{"pre b", "logic b"}));
  EXPECT_EQ(s->removedCount, 1);
}

TEST_F(QxWorldTest, DoneObjectsLeaveAfterTheWalkWithoutRunning) {
  auto a = Add("a", 300);
  Add("b", 200);
  a->needRemove = true;
  // Removal is decided after pre-logic, so a still gets its "pre" entry but no logic call.
  EXPECT_EQ(Step(), (Log{"pre a", "pre b", "logic b", "removed a"}));
  EXPECT_EQ(world.objectArray.size(), 1u);
  EXPECT_EQ(a->removedCount, 1);
}

TEST_F(QxWorldTest, APausedWorldChangesNothing) {
  auto a = Add("a", 100);
  auto b = Add("b", 200);
  a->shakes = true;
  Step();
  const int offset = world.shakeOffset;
  const DIR dir = world.shakeDir;
  const int order = a->mainOrder;
  world.Stop();
  b->currentPos = Vector2(0, 50);  // would sort b first
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Step().empty());
  EXPECT_TRUE(world.IsShaking());
  EXPECT_EQ(world.shakeOffset, offset);
  EXPECT_EQ(world.shakeDir, dir);
  EXPECT_EQ(a->mainOrder, order);
  // The list keeps the order from before the pause, when b led with y 200 against a's 100. Once
  // the world runs again, the sort uses b's new y of 50 and a moves to the front.
  EXPECT_EQ(world.objectArray[0], b);
  world.Resume();
  Step();
  EXPECT_EQ(world.objectArray[0], a);
}

TEST_F(QxWorldTest, TheShakeIsSampledAtOnceThenEveryThirtiethOfASecondOfFrameTime) {
  auto a = Add("a");
  a->shakes = true;
  std::vector<int> sampleSteps;
  int lastOffset = -1;
  DIR lastDir = DIR::DIR_NONE;
  for (int step = 0; step < 12; ++step) {
    const float before = world.shakeFrameAccumulator;
    Step();
    // The world exposes no sample count, so a new sample is inferred from the accumulator dropping
    // or from a changed offset or direction. The accumulator matters because a fresh sample may
    // repeat the previous values.
    const bool sampled = !world.hasShakeSample || world.shakeFrameAccumulator < before || step == 0 ||
                         world.shakeOffset != lastOffset || world.shakeDir != lastDir;
    if (sampled) sampleSteps.push_back(step);
    lastOffset = world.shakeOffset;
    lastDir = world.shakeDir;
    EXPECT_GE(world.shakeOffset, 0);
    EXPECT_LT(world.shakeOffset, QxWorld::SHAKE_MAX_OFFSET);
    EXPECT_TRUE(world.shakeDir == DIR::DIR_LEFT || world.shakeDir == DIR::DIR_UP);
  }
  // 60 frames a second: the first step samples, then every second frame.
  EXPECT_EQ(sampleSteps, (std::vector<int>{0, 2, 4, 6, 8, 10}));
  // When nothing shakes any more the sample and the accumulator are both cleared, so a later shake
  // starts afresh.
  a->shakes = false;
  Step();
  EXPECT_FALSE(world.IsShaking());
  EXPECT_FALSE(world.hasShakeSample);
  EXPECT_EQ(world.shakeFrameAccumulator, 0);
}

TEST_F(QxWorldTest, AStopObjectThatShakesKeepsTheScreenShakingDuringTheStop) {
  auto s = Add("s", 300);
  Add("b", 200);
  s->stops = true;
  s->shakes = true;
  Step();
  // In this second step s already holds the world and b is skipped, so the shake has to come from
  // the stop object alone.
  Step();
  EXPECT_TRUE(world.IsShaking());
}

TEST_F(QxWorldTest, SeededShakesReplayIdentically) {
  // Each run reseeds and builds its own world, so no accumulator or earlier sample carries over
  // from one run to the next.
  auto run = [this](uint64_t seed) {
    Random::Seed(seed);
    QxWorld w;
    auto a = std::make_shared<ScriptedObject>("a", log);
    a->shakes = true;
    w.AddObjectToWorld(a);
    std::vector<int> offsets;
    for (int i = 0; i < 40; ++i) {
      w.DoLogic(nullptr, 1.0f / 60);
      // Packs both values into one number to compare them together: offset 3 with direction value
      // 1 gives 31.
      offsets.push_back(w.shakeOffset * 10 + static_cast<int>(w.shakeDir));
    }
    return offsets;
  };
  EXPECT_EQ(run(99), run(99));
}

TEST_F(QxWorldTest, TheSortIsStableAndHandsOutTheThreeBands) {
  auto back = Add("back", 400);
  auto twinA = Add("twinA", 200);
  auto twinB = Add("twinB", 200);
  auto shot = Add("shot", 500, 1);
  auto effect = Add("effect", 100, 2);
  auto front = Add("front", 100);
  twinA->mainSpan = 5;  // a character with three buffers
  twinA->bottomSpan = 1;
  twinA->topSpan = 2;
  back->topSpan = -3;  // negative spans count as 0
  // Repeated sorting must not swap the twins, which share y 200 and keep the order they were added
  // in.
  for (int i = 0; i < 3; ++i) Step();
  // shot has the highest y of all, yet follows front because its z of 1 outranks y.
  const std::vector<std::shared_ptr<QxObject>> expected{back, twinA, twinB, front, shot, effect};
  EXPECT_EQ(world.objectArray, expected);
  // Within a z layer each object starts where the previous span ended: back takes 1000, twinA's
  // span of 5 covers 1001 to 1005, and twinB gets 1006. The layers for z 1 and z 2 start at 6000
  // and 7000.
  EXPECT_EQ(back->mainOrder, 1000);
  EXPECT_EQ(twinA->mainOrder, 1001);
  EXPECT_EQ(twinB->mainOrder, 1006);
  EXPECT_EQ(front->mainOrder, 1007);
  EXPECT_EQ(shot->mainOrder, 6000);
  EXPECT_EQ(effect->mainOrder, 7000);
  // back has a bottom span of 0 and uses up no order, so twinA still receives the band's first
  // number.
  EXPECT_EQ(twinA->bottomOrder, 600);
  EXPECT_EQ(twinB->bottomOrder, 601);
  // Had back's span of -3 been added as it is, twinA would start at 7997, below the top band.
  EXPECT_EQ(twinA->topOrder, 8000);
  EXPECT_EQ(twinB->topOrder, 8002);
}

TEST_F(QxWorldTest, ClearAllObjectsLeavesARunningQuietEmptyWorld) {
  auto s = Add("s", 300);
  auto b = Add("b", 200);
  s->stops = true;
  s->shakes = true;
  Step();
  // Pausing first shows that clearing also lifts a pause, not just the stop and the shake.
  world.Stop();
  world.ClearAllObjects();
  EXPECT_TRUE(world.objectArray.empty());
  EXPECT_EQ(world.stopFrameObject, nullptr);
  EXPECT_FALSE(world.IsShaking());
  EXPECT_FALSE(world.isPause);
  EXPECT_EQ(world.shakeOffset, 0);
  EXPECT_EQ(s->removedCount, 1);
  EXPECT_EQ(b->removedCount, 1);
}

TEST_F(QxWorldTest, SyncRenderRunsThreePassesInListOrder) {
  class Renderer : public QxObject {
   public:
    Renderer(std::string n, Log& l) : name(std::move(n)), log(l) {}
    std::string name;
    Log& log;
    void SyncRenderBottom() override { log.push_back("bottom " + name); }
    void SyncRender() override { log.push_back("main " + name); }
    void SyncRenderTop() override { log.push_back("top " + name); }
  };
  world.AddObjectToWorld(std::make_shared<Renderer>("a", log));
  world.AddObjectToWorld(std::make_shared<Renderer>("b", log));
  world.SyncRender();
  // Each pass covers the whole list before the next begins, so every bottom part is synced ahead
  // of any main part.
  EXPECT_EQ(log, (Log{"bottom a", "bottom b", "main a", "main b", "top a", "top b"}));
}

}  // namespace
}  // namespace nv1::game
