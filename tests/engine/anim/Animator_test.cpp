#include <gtest/gtest.h>

#include "engine/anim/AnimationTarget.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Reflector.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

// A component with one animated field that counts the notices it gets.
struct Dial : Component {
  NV1_COMPONENT(Dial)
 public:
  float value = -1;
  int notices = 0;
  std::vector<float> seenAtNotice;

  void Reflect(Reflector& r) override { r.Field("value", value); }

 protected:
  void OnDidApplyAnimationProperties() override {
    ++notices;
    seenAtNotice.push_back(value);
  }
};

// A component that takes its animated floats without the notice, and a bystander beside it.
struct Gauge : Component, AnimationTarget {
  NV1_COMPONENT(Gauge)
 public:
  float level = -1;
  float spare = 0;
  std::vector<bool> writes;  // changed, per call
  int notices = 0;
  void Reflect(Reflector& r) override {
    r.Field("level", level);
    r.Field("spare", spare);
  }
  void OnAnimatedFloatsWritten(bool changed) override { writes.push_back(changed); }

 protected:
  void OnDidApplyAnimationProperties() override { ++notices; }
};

struct Bystander : Component {
  NV1_COMPONENT(Bystander)
 public:
  int notices = 0;

 protected:
  void OnDidApplyAnimationProperties() override { ++notices; }
};

class AnimatorTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Animator::ResetForTests();
    Animator::InstallFrameHook();
  }
  void TearDown() override {
    Animator::ResetForTests();
    EngineFixture::TearDown();
  }

  // A root with an animator and a child "needle" with a dial; clip "spin" (1 s, looping,
  // value = frame index at 10 frames per second) and clip "once" (0.5 s, one shot).
  Animator* Build() {
    root = SceneObject::Create("root");
    SceneObject* needle = SceneObject::Create("needle", root);
    dial = needle->AddComponent<Dial>();
    auto spin = std::make_shared<AnimationClip>("spin", 1.0f, true, 10.0f);
    std::vector<Keyframe> keys;
    for (int i = 0; i < 10; ++i) keys.push_back({i / 10.0f, float(i)});
    spin->AddCurve({"needle", "Dial", "value"}, AnimationCurve(keys));
    spin->AddCurve({"needle", "SceneObject", "active"}, AnimationCurve({{0, 1}}));
    auto once = std::make_shared<AnimationClip>("once", 0.5f, false, 10.0f);
    once->AddCurve({"needle", "Dial", "value"}, AnimationCurve({{0, 100}, {0.4f, 104}}));
    once->AddCurve({"missing/node", "Dial", "value"}, AnimationCurve({{0, 7}}));
    Animator* a = root->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(std::make_shared<AnimatorController>("ctrl", std::vector{spin, once}));
    return a;
  }

  SceneObject* root = nullptr;
  Dial* dial = nullptr;
};

TEST_F(AnimatorTest, NormalisedTimeGrowsAcrossLoopsAndSpeedZeroPauses) {
  Animator* a = Build();
  AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("spin"));
  EXPECT_NE(info.fullPathHash, 0);
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.spin"));
  EXPECT_TRUE(info.loop);

  struct Step {
    float advance, normalised, value;
  };
  // 0.25 s -> frame 2; 1.25 s -> second pass, frame 2 again; 2.55 s -> third pass, frame 5.
  for (Step s : {Step{0.25f, 0.25f, 2}, Step{1.0f, 1.25f, 2}, Step{1.3f, 2.55f, 5}}) {
    a->Update(s.advance);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, s.normalised, 1e-4) << s.normalised;
    EXPECT_FLOAT_EQ(dial->value, s.value) << s.normalised;
  }
  a->SetSpeed(0);
  const float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  StepFrames(5);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
  a->SetSpeed(2);
  a->Update(0.1f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before + 0.2f, 1e-4);
}

TEST_F(AnimatorTest, RebindAndPlayAtNormalisedTime) {
  Animator* a = Build();
  a->Play("once", 0, 0.999f);
  a->Update(0);
  AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("once"));
  EXPECT_FALSE(info.loop);
  EXPECT_NEAR(info.normalizedTime, 0.999f, 1e-5);
  EXPECT_FLOAT_EQ(dial->value, 104);
  // A one-shot holds its last frame while its normalised time keeps growing.
  a->Update(1);
  EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.9f);
  EXPECT_FLOAT_EQ(dial->value, 104);
  // Playing the state that plays, without a time, keeps its time; with a time it jumps.
  const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  a->Play(Animator::StringToHash("Base Layer.once"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
  a->Play("once", 0, 0);
  a->Update(0);
  EXPECT_FLOAT_EQ(dial->value, 100);

  a->Rebind();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("spin"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  EXPECT_FLOAT_EQ(dial->value, 100);  // a rebind writes nothing by itself
  a->Update(0);
  EXPECT_FLOAT_EQ(dial->value, 0);

  LogCapture capture;
  a->Play(12345);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Animator.Play: state 12345 not found in ctrl"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("spin"));
}

TEST_F(AnimatorTest, ClipWritesInTheAnimationPhaseWithOneNoticePerFrame) {
  Build();
  StepFrames(1);
  // Written before the notice: the component sees the new value in its callback.
  EXPECT_EQ(dial->notices, 1);
  ASSERT_EQ(dial->seenAtNotice.size(), 1u);
  EXPECT_FLOAT_EQ(dial->seenAtNotice[0], dial->value);
  StepFrames(3);
  EXPECT_EQ(dial->notices, 4);  // two curves write the needle, one notice a frame

  // An animator on an inactive object does not advance.
  const float t = root->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime;
  root->SetActive(false);
  StepFrames(3);
  root->SetActive(true);
  EXPECT_FLOAT_EQ(root->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
  EXPECT_EQ(dial->notices, 4);
}

TEST_F(AnimatorTest, ActiveCurveSwitchesTheNodeAndControllerListsClipLengths) {
  Animator* a = Build();
  dial->sceneObject()->SetActive(false);
  a->Update(0);
  EXPECT_TRUE(dial->sceneObject()->activeSelf());
  const auto& clips = a->runtimeAnimatorController()->animationClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_FLOAT_EQ(clips[0]->length(), 1.0f);
  EXPECT_FLOAT_EQ(clips[1]->length(), 0.5f);
  EXPECT_FALSE(a->IsInTransition(0));

  Animator* bare = SceneObject::Create("bare")->AddComponent<Animator>();
  EXPECT_FALSE(bare->hasController());
  EXPECT_EQ(bare->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
  bare->Update(1);  // nothing to play: no effect, no error
}

TEST_F(AnimatorTest, AFrozenAnimatorWritesNothingUntilItsStateChanges) {
  Animator* a = Build();
  StepFrames(1);
  a->SetSpeed(0);
  StepFrames(1);
  const int frozen = dial->notices;
  StepFrames(5);
  a->Update(0);
  EXPECT_EQ(dial->notices, frozen) << "speed 0 and nothing changed: no evaluation";
  a->Play("spin", 0, 0.25f);
  StepFrames(1);
  EXPECT_EQ(dial->notices, frozen + 1) << "a new time is written once";
  StepFrames(2);
  EXPECT_EQ(dial->notices, frozen + 1);
  a->Rebind();
  a->Update(0);
  EXPECT_EQ(dial->notices, frozen + 2) << "a rebind is evaluated in place";
  a->SetSpeed(1);
  StepFrames(1);
  EXPECT_EQ(dial->notices, frozen + 3);
}

TEST_F(AnimatorTest, ARebindReachesANodeMadeAgain) {
  Animator* a = Build();
  a->Update(0.35f);
  EXPECT_EQ(dial->value, 3);
  a->Rebind();
  a->Update(0.25f);
  EXPECT_EQ(dial->value, 2) << "the same nodes: written through the kept setters";
  // The needle is made again under the same name: the rebind must find the new dial.
  Object::DestroyImmediate(dial->sceneObject());
  Dial* fresh = SceneObject::Create("needle", root)->AddComponent<Dial>();
  a->Rebind();
  a->Update(0.45f);
  EXPECT_EQ(fresh->value, 4);
}

// The gauge's floats are written in place: it alone hears of each evaluation, told whether a
// value changed, and its object's layout is marked as the notice marks it. A field of another
// component on the same object brings the notice back to every component.
TEST_F(AnimatorTest, AnAnimationTargetAloneHearsWhetherItsFloatsChanged) {
  root = SceneObject::Create("root");
  SceneObject* dialObject = SceneObject::Create("gauge", root);
  Gauge* gauge = dialObject->AddComponent<Gauge>();
  Bystander* bystander = dialObject->AddComponent<Bystander>();
  // 10 source frames a second, each value held for six frames of 1/60 s; "spare" never moves.
  auto clip = std::make_shared<AnimationClip>("fill", 1.0f, true, 10.0f);
  std::vector<Keyframe> keys;
  for (int i = 0; i < 10; ++i) keys.push_back({i / 10.0f, float(i)});
  clip->AddCurve({"gauge", "Gauge", "level"}, AnimationCurve(keys));
  clip->AddCurve({"gauge", "Gauge", "spare"}, AnimationCurve({{0, 0}}));
  auto mixed = std::make_shared<AnimationClip>("mixed", 1.0f, true, 10.0f);
  mixed->AddCurve({"gauge", "Gauge", "level"}, AnimationCurve({{0, 50}}));
  mixed->AddCurve({"gauge", "Gauge", "enabled"}, AnimationCurve({{0, 1}}));
  Animator* a = root->AddComponent<Animator>();
  a->SetRuntimeAnimatorController(std::make_shared<AnimatorController>("ctrl", std::vector{clip, mixed}));

  a->Update(0);
  ASSERT_EQ(gauge->writes, std::vector<bool>{true}) << "-1 became 0";
  EXPECT_EQ(gauge->level, 0);
  a->Update(0.05f);
  a->Update(0.04f);
  a->Update(0.02f);
  EXPECT_EQ(gauge->writes, (std::vector<bool>{true, false, false, true})) << "0, 0, then 1 at 0.11 s";
  EXPECT_EQ(gauge->level, 1);
  EXPECT_EQ(gauge->notices + bystander->notices, 0) << "no component got the notice";
  root->ClearLayoutMarks();
  dialObject->ClearLayoutMarks();
  a->Update(0.01f);
  EXPECT_NE(dialObject->layoutMarks() & SceneObject::kLayoutChanged, 0) << "the layout is marked as by the notice";

  // Inactive: written as a setter writes, but not told.
  dialObject->SetActive(false);
  a->Update(0.3f);
  EXPECT_EQ(gauge->level, 4);
  EXPECT_EQ(gauge->writes.size(), 5u);
  dialObject->SetActive(true);

  // A setter on the object ("enabled"): the notice reaches every component, the target's call none.
  a->Play("mixed", 0, 0);
  a->Update(0);
  EXPECT_EQ(gauge->level, 50);
  EXPECT_EQ(gauge->notices, 1);
  EXPECT_EQ(bystander->notices, 1);
  EXPECT_EQ(gauge->writes.size(), 5u);

  // A target destroyed while bound is written nothing and told nothing.
  a->Play("fill", 0, 0.5f);
  a->Update(0);
  EXPECT_EQ(gauge->writes.size(), 6u);
  Object::DestroyImmediate(gauge);
  a->Update(0.1f);
  EXPECT_EQ(bystander->notices, 1);
}

}  // namespace
}  // namespace nv1
