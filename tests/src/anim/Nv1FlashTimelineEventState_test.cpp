// The baked timeline's clock: the frame of an elapsed time, frames dispatched per tick for loops
// and one-shots, the collision queue, sound cues, and the stop controller that freezes an
// interface animation on the command-stop frame a tick lands on.
#include "src/anim/Nv1FlashTimelineEventState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/anim/Nv1FlashStateInfo.h"
#include "src/anim/Nv1FlashTimelineStopController.h"
#include "src/anim/Nv1FlashViewportFit.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

// Feeds elapsed times to a baked timeline and checks the frame it shows, the collision frames and
// sound cues it hands out, and how a stop controller freezes it. Timeline builds a configured
// state, TickTimelineEvents moves it to a frame and queues the collisions passed on the way, and
// Drain empties that queue through TryConsumeCollision. The ticks carry seconds since the start
// rather than steps, so later ticks take larger values. StopControllerTest reuses the fixture but
// lets StepFrames run animator, timeline and controller on one object.
class Nv1FlashTimelineEventStateTest : public nv1::testing::EngineFixture {
 protected:
  Nv1FlashTimelineEventState* Timeline(int frameCount, std::vector<int32_t> collisions,
                                       std::vector<int32_t> commandStops = {}) {
    auto* t = SceneObject::Create("mov_x")->AddComponent<Nv1FlashTimelineEventState>();
    // At 20 frames a second each frame lasts 0.05 s. The range 3 to 4 answers the stop questions
    // and 6 to 6 the shake question; frame 2 holds two cues, one of them nameless.
    t->ConfigureTimelineEvents("mov_x", frameCount, 20, std::move(collisions), {{3, 4}}, {{6, 6}},
                               std::move(commandStops), {{2, "sound_401", 0}, {2, "", 3}, {5, "sound_402", 3}}, {});
    return t;
  }
  static std::vector<int> Drain(Nv1FlashTimelineEventState* t) {
    std::vector<int> frames;
    int index = 0, frame = 0;
    while (t->TryConsumeCollision(index, frame)) frames.push_back(frame);
    return frames;
  }
};

struct TickCase {
  const char* what;
  int frameCount;
  bool loop;
  // Elapsed seconds at each tick, not deltas: 0.4 then 0.6 on a ten-frame loop means frame 8, then
  // frame 12, which wraps to 2.
  std::vector<float> ticks;
  int frame;                 // after the last tick
  std::vector<int> queued;   // collision frames queued by the ticks, oldest first
};

TEST_F(Nv1FlashTimelineEventStateTest, TicksLandOnFramesAndDispatchWhatTheyPassed) {
  const TickCase cases[] = {
      {"0.049 s is frame 0", 10, false, {0.049f}, 0, {0}},
      {"0.05 s is frame 1", 10, false, {0.05f}, 1, {0, 1}},
      {"short of a boundary by less than 0.0001 frame", 10, false, {0.0999999f}, 2, {0, 1}},
      {"first tick dispatches from frame 0", 10, false, {0.2f}, 4, {0, 1, 4}},
      {"loop wraps: 8 then 12 dispatches 9 and 0 to 2", 10, true, {0.4f, 0.6f}, 2, {0, 1, 4, 9, 0, 1}},
      {"one-shot clamps at its last frame", 10, false, {0.45f, 3.0f, 9.0f}, 9, {0, 1, 4, 9}},
      {"a loop past a whole cycle counts only positions", 10, true, {0.05f, 0.6f}, 2, {0, 1}},
      {"frame count 0 always frame 0", 0, false, {0.5f, 1.0f}, 0, {0}},
      {"frame count 1 looping always frame 0", 1, true, {0.5f, 1.0f}, 0, {0}},
      {"same frame twice dispatches nothing new", 10, false, {0.06f, 0.07f}, 1, {0, 1}},
  };
  for (const TickCase& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh timeline for each case keeps the queue and last frame of one case out of the next.
    // The frames are given unsorted, while the expected queues come out in play order.
    Nv1FlashTimelineEventState* t = Timeline(k.frameCount, {4, 0, 9, 1});
    for (float s : k.ticks) t->TickTimelineEvents(s, k.loop);
    EXPECT_EQ(t->CurrentFrameIndex(), k.frame);
    EXPECT_EQ(Drain(t), k.queued);
  }
}

TEST_F(Nv1FlashTimelineEventStateTest, CollisionsAreConsumedOldestFirstAndQuestionsFollowTheFrame) {
  Nv1FlashTimelineEventState* t = Timeline(10, {9, 3, 3});
  EXPECT_EQ(t->CollisionFrameCount(), 3);
  // Both start at 7 so that the checks below prove a failed consume overwrites them with -1 rather
  // than leaving them alone.
  int index = 7, frame = 7;
  EXPECT_FALSE(t->TryConsumeCollision(index, frame));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(frame, -1);
  std::vector<std::pair<std::string, int>> sounds;
  // 0.16 s x 20 is 3.2, so frame 3. Sorted, the collisions are 3, 3, 9: both threes are queued and
  // 9 is not reached yet. The cue on frame 2 is passed too, and its loop count of 0 arrives as 1.
  t->TickTimelineEvents(0.16f, false, [&](const std::string& name, int loops) { sounds.emplace_back(name, loops); });
  EXPECT_TRUE(t->HasAdvancedFromReset());
  EXPECT_TRUE(t->IsCollision());
  EXPECT_TRUE(t->IsSourceStopObjectFrame());
  EXPECT_EQ(t->IsSourceBattleRootStopObjectFrame(), t->IsSourceStopObjectFrame());
  EXPECT_FALSE(t->IsShakeFrame());
  ASSERT_TRUE(t->TryConsumeCollision(index, frame));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(frame, 3);
  ASSERT_TRUE(t->TryConsumeCollision(index, frame)) << "a frame listed twice is queued twice";
  EXPECT_EQ(index, 1);
  EXPECT_EQ(frame, 3);
  EXPECT_FALSE(t->HasPendingCollision());
  EXPECT_EQ(sounds, (std::vector<std::pair<std::string, int>>{{"sound_401", 1}})) << "empty names never sent";
  // 0.3 s is frame 6, so the cue on frame 5 is passed on the way and keeps its loop count of 3.
  t->TickTimelineEvents(0.3f, false, [&](const std::string& name, int loops) { sounds.emplace_back(name, loops); });
  EXPECT_EQ(sounds.back(), (std::pair<std::string, int>{"sound_402", 3}));
  EXPECT_TRUE(t->IsShakeFrame());
  // 5 s would be frame 100; the one-shot stays on frame 9. That also queues the collision there,
  // which gives the reset below something to drop.
  t->TickTimelineEvents(5, false);
  EXPECT_TRUE(t->IsCollision()) << "clamped on a collision frame";
  t->ResetTimelineEvents();
  EXPECT_FALSE(t->HasPendingCollision()) << "a reset drops unconsumed collisions";
  EXPECT_FALSE(t->HasAdvancedFromReset());
  EXPECT_FLOAT_EQ(t->DurationSeconds(), 0.5f);
}

TEST_F(Nv1FlashTimelineEventStateTest, ConfigureSortsAndNormalises) {
  auto* t = SceneObject::Create("x")->AddComponent<Nv1FlashTimelineEventState>();
  // A negative frame count becomes 0 and a frame rate of 0 becomes 20, so the duration is 0 / 20
  // with no division by zero.
  t->ConfigureTimelineEvents("", -3, 0, {5, 1}, {{7, 8}, {2, 3}}, {}, {9, 4}, {}, {});
  EXPECT_EQ(t->FrameCount(), 0);
  EXPECT_EQ(t->FrameRate(), 20);
  EXPECT_EQ(t->DurationSeconds(), 0);
  EXPECT_EQ(t->collisionFrames(), (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(t->commandStopFrames(), (std::vector<int32_t>{4, 9}));
  EXPECT_EQ(t->sourceStopRanges().front().StartFrameIndex, 2);
}

// The animator plays on its own; the controller's clock picks the command-stop frame.
class StopControllerTest : public Nv1FlashTimelineEventStateTest {
 protected:
  // The object stays inactive until its clip, timeline and controller are all in place, then
  // starts with everything configured. The clip lasts 1 s and the timeline has 20 frames at 20 a
  // second, so both clocks cover the same span.
  void SetUp() override {
    Nv1FlashTimelineEventStateTest::SetUp();
    Animator::InstallFrameHook();
    object_ = SceneObject::Create("mov_loading");
    object_->SetActive(false);
    animator_ = object_->AddComponent<Animator>();
    auto clip = std::make_shared<AnimationClip>("mov_loading", 1.0f, false);
    animator_->SetRuntimeAnimatorController(std::make_shared<AnimatorController>("c", std::vector{clip}));
    timeline_ = object_->AddComponent<Nv1FlashTimelineEventState>();
    timeline_->ConfigureTimelineEvents("mov_loading", 20, 20, {}, {}, {}, {5, 9}, {}, {});
    controller_ = object_->AddComponent<Nv1FlashTimelineStopController>();
    object_->SetActive(true);
  }
  SceneObject* object_ = nullptr;
  Animator* animator_ = nullptr;
  Nv1FlashTimelineEventState* timeline_ = nullptr;
  Nv1FlashTimelineStopController* controller_ = nullptr;
};

TEST_F(StopControllerTest, FreezesOnTheFirstStopFrameATickLandsOn) {
  StepFrames(4, 0.05);  // frames 1..4
  EXPECT_EQ(timeline_->CurrentFrameIndex(), 4);
  EXPECT_FALSE(controller_->isStopped());
  // 0.2 s + 0.1 s is frame 6. The controller compares the frame landed on with the stop list, so a
  // long tick can pass a stop without freezing.
  StepFrames(1, 0.1);  // 4 -> 6: frame 5 is jumped over, on purpose
  EXPECT_EQ(timeline_->CurrentFrameIndex(), 6);
  EXPECT_FALSE(controller_->isStopped());
  StepFrames(3, 0.05);  // 7, 8, 9
  EXPECT_TRUE(controller_->isStopped());
  EXPECT_EQ(timeline_->CurrentFrameIndex(), 9);
  EXPECT_EQ(animator_->speed(), 0);
  // The animator is held at the pose of the stop frame, 9 / 20 = 0.45 of the clip, so picture and
  // timeline agree.
  EXPECT_NEAR(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 9.0f / 20.0f, 1e-5);
  StepFrames(4, 0.05);
  EXPECT_EQ(timeline_->CurrentFrameIndex(), 9) << "stopped: the clock stays";
  controller_->ResetPlayback();
  EXPECT_FALSE(controller_->isStopped());
  EXPECT_EQ(animator_->speed(), 1);
  EXPECT_FALSE(timeline_->HasAdvancedFromReset());
}

TEST(Nv1FlashStateInfoTest, SizeIsValidOnlyWithBothSides) {
  auto root = SceneObject::CreateFree("x");
  auto* info = root->AddComponent<Nv1FlashStateInfo>();
  // A non-zero start shows that a failed query resets the size to zero.
  Vector2 size{5, 5};
  info->SetSourceContentSizeForEditor(0, 300);
  EXPECT_FALSE(info->TryGetSourceContentSize(size));
  EXPECT_EQ(size, Vector2(0, 0));
  info->SetSourceContentSizeForEditor(120, 300);
  EXPECT_TRUE(info->TryGetSourceContentSize(size));
  EXPECT_EQ(size, Vector2(120, 300));

  auto* fit = root->AddComponent<Nv1FlashViewportFit>();
  fit->ApplyViewportCoverScale();
  EXPECT_NEAR(root->transform()->localScale().x, 1136.0f / 960.0f, 1e-5);
  EXPECT_EQ(root->transform()->localScale().z, 1);
  // Cover takes the larger ratio: 1136 / 1136 is 1 and 640 / 500 is 1.28. It multiplies the given
  // base scale, so x becomes 2 x 1.28 = 2.56 and y 1.28.
  fit->SetSource({1136, 500}, {2, 1, 1});
  fit->ApplyViewportCoverScale();
  EXPECT_NEAR(root->transform()->localScale().x, 2.56f, 1e-5);
  EXPECT_NEAR(root->transform()->localScale().y, 1.28f, 1e-5);
}

}  // namespace
}  // namespace nv1::game
