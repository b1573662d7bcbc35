/*
 * Pins down how curves turn a time into a value and how clips are read from JSON, written back and
 * mapped from state time to clip time. The curve tests cover both interpolations, times outside
 * the keys, keys sharing a time and lookup from a kept position. The clip tests build on them:
 * parsed frames and keys are checked by evaluating the resulting curves, and damaged input must
 * fail with an error that names its source.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Errors.h"

namespace nv1 {
namespace {

TEST(AnimationCurveTest, StepAndLinearEvaluation) {
  const std::vector<Keyframe> keys = {{0, 1}, {0.05f, 3}, {0.1f, 7}};
  AnimationCurve step(keys, CurveInterpolation::Step);
  AnimationCurve linear(keys, CurveInterpolation::Linear);
  struct Case {
    float time, stepValue, linearValue;
  };
  // Times outside the keys hold the nearest end value. At 0.075, halfway from 3 to 7, step stays
  // at 3 and linear gives 5.
  for (Case c : {Case{-1, 1, 1}, Case{0, 1, 1}, Case{0.025f, 1, 2}, Case{0.05f, 3, 3}, Case{0.075f, 3, 5},
                 Case{0.1f, 7, 7}, Case{5, 7, 7}}) {
    EXPECT_FLOAT_EQ(step.Evaluate(c.time), c.stepValue) << c.time;
    EXPECT_FLOAT_EQ(linear.Evaluate(c.time), c.linearValue) << c.time;
  }
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
  // Two keys at one time: the later wins from that time on.
  AnimationCurve jump({{0, 0}, {1, 5}, {1, 9}}, CurveInterpolation::Linear);
  EXPECT_FLOAT_EQ(jump.Evaluate(1), 9);
  // Before the jump the slope aims at the earlier of the two keys: half of 5 is 2.5, where aiming
  // at 9 would give 4.5.
  EXPECT_FLOAT_EQ(jump.Evaluate(0.5f), 2.5f);
  // Equal times are accepted, but a time that goes backwards is refused.
  EXPECT_THROW(AnimationCurve({{1, 0}, {0, 1}}), ArgumentError);
}

// A player keeps the key it found from one evaluation to the next: walking forward, looping back,
// jumping and starting from any hint, it reads what a plain scan of the keys gives.
TEST(AnimationCurveTest, AKeptKeyGivesTheValueOfAScanWhereverTheTimeGoes) {
  const std::vector<Keyframe> keys = {{0, 1}, {0.05f, 3}, {0.1f, 7}, {0.1f, 8}, {0.15f, -2}, {0.3f, 4}};
  // Picks the last key not later than the time, so of the two at 0.1 the one holding 8 wins. The
  // next key is then strictly later, and the division is never by zero.
  const auto scan = [&keys](float time, CurveInterpolation mode) {
    if (time < keys.front().time) return keys.front().value;
    size_t at = 0;
    for (size_t k = 0; k < keys.size(); ++k)
      if (keys[k].time <= time) at = k;
    if (at + 1 == keys.size() || mode == CurveInterpolation::Step) return keys[at].value;
    const float t = (time - keys[at].time) / (keys[at + 1].time - keys[at].time);
    return keys[at].value + (keys[at + 1].value - keys[at].value) * t;
  };
  std::vector<float> times;
  for (int i = 0; i <= 40; ++i) times.push_back(float(i) / 120);  // forward, a third of a key at a time
  for (float t : {0.0f, 0.29f, 0.1f, -1.0f, 0.1f, 5.0f, 0.04999f, 0.15f, 0.0f}) times.push_back(t);  // back and jumps
  for (CurveInterpolation mode : {CurveInterpolation::Step, CurveInterpolation::Linear}) {
    const AnimationCurve curve(keys, mode);
    // 99 lies past the last key: a stale or foreign hint must still give the right value.
    for (size_t start : {size_t(0), size_t(3), size_t(5), size_t(99)}) {
      size_t hint = start;
      for (float t : times) EXPECT_EQ(curve.Evaluate(t, hint), scan(t, mode)) << "time " << t << ", first hint " << start;
    }
  }
}

TEST(AnimationClipTest, ReadsFramesAndKeysAndRoundTrips) {
  auto json = nlohmann::json::parse(R"({
    "name": "mov_test", "frameRate": 10, "loop": true,
    "curves": [
      {"path": "body/arm", "component": "QxFlashNodeState", "field": "localM00", "frames": [1, 0.5, 0.25]},
      {"component": "QxFlashNodeState", "field": "localMulA", "interpolation": "linear", "keys": [[0, 1], [0.2, 0]]}
    ]})");
  auto clip = AnimationClip::FromJson(json, "mov_test.json");
  EXPECT_EQ(clip->name(), "mov_test");
  EXPECT_TRUE(clip->isLooping());
  EXPECT_FLOAT_EQ(clip->length(), 0.3f);  // three source frames at 10 per second
  ASSERT_EQ(clip->curves().size(), 2u);
  EXPECT_EQ(clip->curves()[0].binding, (CurveBinding{"body/arm", "QxFlashNodeState", "localM00"}));
  // 0.15 s falls in the second frame, which covers 0.1 to 0.2. With no interpolation named the
  // value is held at 0.5; linear would give 0.375.
  EXPECT_FLOAT_EQ(clip->curves()[0].curve.Evaluate(0.15f), 0.5f);
  EXPECT_EQ(clip->curves()[1].binding.path, "");
  EXPECT_FLOAT_EQ(clip->curves()[1].curve.Evaluate(0.1f), 0.5f);

  auto again = AnimationClip::FromJson(clip->ToJson(), "round trip");
  EXPECT_FLOAT_EQ(again->length(), clip->length());
  EXPECT_EQ(again->curves()[0].curve.keys(), clip->curves()[0].curve.keys());
  EXPECT_EQ(again->curves()[1].curve.interpolation(), CurveInterpolation::Linear);
}

TEST(AnimationClipTest, ClipTimeWrapsLoopsAndHoldsOneShots) {
  AnimationClip loop("l", 2, true), once("o", 2, false), empty("e", 0, true);
  struct Case {
    float stateTime, loopTime, onceTime;
  };
  // A loop wraps in both directions, so 5 becomes 1 and -0.5 becomes 1.5, while a one-shot clamps
  // to 0 and 2. At exactly the length the loop is back at 0 and the one-shot stays at its end.
  for (Case c : {Case{0, 0, 0}, Case{1.5f, 1.5f, 1.5f}, Case{2, 0, 2}, Case{5, 1, 2}, Case{-0.5f, 1.5f, 0}}) {
    EXPECT_FLOAT_EQ(loop.ClipTime(c.stateTime), c.loopTime) << c.stateTime;
    EXPECT_FLOAT_EQ(once.ClipTime(c.stateTime), c.onceTime) << c.stateTime;
  }
  // With length 0 there is nothing to wrap by, and the time is 0.
  EXPECT_FLOAT_EQ(empty.ClipTime(3), 0);
}

TEST(AnimationClipTest, DamagedClipsNameTheSource) {
  const char* damaged[] = {
      R"([1, 2])",
      R"({"curves": {}})",
      R"({"curves": [{"component": "A"}]})",
      R"({"curves": [{"component": "A", "field": "x"}]})",
      R"({"curves": [{"component": "A", "field": "x", "keys": [[1, 0], [0, 1]]}]})",
      R"({"curves": [{"component": "A", "field": "x", "keys": [[0]]}]})",
      R"({"curves": [{"component": "A", "field": "x", "frames": ["a"]}]})",
      R"({"curves": [{"component": "A", "field": "x", "interpolation": "cubic", "frames": [1]}]})",
      R"({"length": -1})",
  };
  // Keys out of order must surface here as InvalidDataError, not as the ArgumentError the curve's
  // constructor throws; another exception type would escape the catch and fail the test.
  for (const char* text : damaged) {
    try {
      AnimationClip::FromJson(nlohmann::json::parse(text), "bad.clip");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const InvalidDataError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("[AnimationClip] bad.clip: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace nv1
