// The pop, zoom and halo on a stepped unscaled clock.
#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "src/ui/Nv1PopAnimationView.h"
#include "src/ui/Nv1UIHaloAnimationUtility.h"
#include "src/ui/Nv1ZoomAnimationView.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

class SmallAnimationsTest : public nv1::testing::EngineFixture {
 protected:
  Vector3 Scale(SceneObject* o) const { return o->transform()->localScale(); }
  // z defaults to 1 because pop and zoom change x and y alone, even where a zoom starts at 0.
  static void ExpectScale(Vector3 actual, float x, float y, float z = 1) {
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
    EXPECT_NEAR(actual.z, z, 1e-4f);
  }
};

TEST(Nv1PopAnimationView, KeyframesInterpolateBetweenTheirKeys) {
  struct Row { float t, x, y; } rows[] = {
      {-1, 0.88f, 1.12f}, {0, 0.88f, 1.12f}, {0.5f, 1.02f, 0.98f}, {0.25f, 1.10f, 0.90f}, {1, 1, 1}, {2, 1, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.t);
    // Times outside 0 to 1 hold the first or last key. In each row x and y add up to 2, so a
    // stretch one way goes with an equal squeeze the other way.
    EXPECT_NEAR(Nv1PopAnimationView::EvaluateKeyframes(r.t, Nv1PopAnimationView::ScaleXValues), r.x, 1e-5f);
    EXPECT_NEAR(Nv1PopAnimationView::EvaluateKeyframes(r.t, Nv1PopAnimationView::ScaleYValues), r.y, 1e-5f);
  }
}

TEST_F(SmallAnimationsTest, PopPlaysItsTableOnUnscaledTimeAndSettlesAtOne) {
  Time::SetTimeScale(0);  // a paused battle does not hold the interface
  SceneObject* button = SceneObject::Create("Button");
  auto* pop = button->AddComponent<Nv1PopAnimationView>();
  ExpectScale(Scale(button), 0.88f, 1.12f);  // enabled: the first key at once
  StepFrames(9, 0.05);                        // 0.45 s
  // The ninth step shows 0.4 s of a 0.5 s run, progress 0.8, because the frame time is added after
  // the scale is set. Two more steps take it past the end.
  ExpectScale(Scale(button), Nv1PopAnimationView::EvaluateKeyframes(0.8f, Nv1PopAnimationView::ScaleXValues),
              Nv1PopAnimationView::EvaluateKeyframes(0.8f, Nv1PopAnimationView::ScaleYValues));
  StepFrames(2, 0.05);
  ExpectScale(Scale(button), 1, 1);
  EXPECT_FALSE(pop->IsPlaying());
}

TEST_F(SmallAnimationsTest, PlayingTwiceRestartsAndDisablingHalfWaySettlesAtOne) {
  SceneObject* button = SceneObject::Create("Button");
  auto* pop = button->AddComponent<Nv1PopAnimationView>();
  StepFrames(4, 0.05);
  pop->Play();
  pop->Play();
  ExpectScale(Scale(button), 0.88f, 1.12f);  // the second call starts from the first key
  StepFrames(3, 0.05);
  EXPECT_TRUE(pop->IsPlaying());
  // Disabling has to write the final scale itself, since no further frame of the pop will:
  // otherwise the button would stay squeezed.
  button->SetActive(false);
  ExpectScale(Scale(button), 1, 1);
  EXPECT_FALSE(pop->IsPlaying());
  StepFrames(20, 0.05);
  ExpectScale(Scale(button), 1, 1);  // nothing runs on after the disable
}

TEST_F(SmallAnimationsTest, APopWithoutPlayOnEnableWaitsForItsOwner) {
  SceneObject* panel = SceneObject::Create("Panel");
  // The panel is inactive while the view is added, so playOnEnable can be cleared before the first
  // enable reads it.
  panel->SetActive(false);
  auto* pop = panel->AddComponent<Nv1PopAnimationView>();
  pop->playOnEnable = false;
  panel->transform()->SetLocalScale({2, 2, 2});
  panel->SetActive(true);
  ExpectScale(Scale(panel), 1, 1);
  EXPECT_FALSE(pop->IsPlaying());
}

TEST_F(SmallAnimationsTest, ZoomGrowsLinearlyWithTheFrameTimeAddedFirst) {
  SceneObject* tip = SceneObject::Create("Tip");
  tip->SetActive(false);
  tip->AddComponent<Nv1ZoomAnimationView>();
  tip->SetActive(true);
  ExpectScale(Scale(tip), 0, 0);  // no frame time yet
  StepFrames(1, 0.1);
  // The run takes 0.3 s and the first step already counts its own time: 0.1 / 0.3. The fourth step
  // would make 0.4 / 0.3 and is held at 1.
  ExpectScale(Scale(tip), 1.0f / 3, 1.0f / 3);
  StepFrames(1, 0.1);
  ExpectScale(Scale(tip), 2.0f / 3, 2.0f / 3);
  StepFrames(2, 0.1);
  ExpectScale(Scale(tip), 1, 1);
}

TEST_F(SmallAnimationsTest, DestroyedHalfWayTheSequencesEndWithTheirObjects) {
  SceneObject* a = SceneObject::Create("Pop");
  a->AddComponent<Nv1PopAnimationView>();
  SceneObject* b = SceneObject::Create("Zoom");
  b->AddComponent<Nv1ZoomAnimationView>();
  StepFrames(3, 0.05);
  // One object goes by the deferred destroy and the other at once, both in mid-run at 0.15 s.
  // There is no value to assert; the later frames just have to run through.
  Object::Destroy(a);
  Object::DestroyImmediate(b);
  StepFrames(20, 0.05);  // under ASan: no routine touches the freed components
}

TEST_F(SmallAnimationsTest, HaloShrinksOntoItsBaseWhileFadingIn) {
  SceneObject* halo = SceneObject::Create("Halo", nullptr, TransformKind::Rect);
  Image* image = halo->AddComponent<Image>();
  RectTransform* rt = halo->rectTransform();
  const Vector2 base{10, -20}, size{101, 49};
  const Color color{1, 0.5f, 0, 0.8f};
  struct Row { float progress, k, dx, dy, alpha; } rows[] = {
      {-1, 1.4f, -20, 9, 0}, {0, 1.4f, -20, 9, 0}, {0.5f, 1.2f, -10, 4.5f, 0.4f}, {1, 1, 0, 0, 0.8f}, {3, 1, 0, 0, 0.8f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.progress);
    // At progress 0 the size is 1.4 times the base, 141.4 x 68.6. Half the growth is 20.2 and 9.8,
    // and the offset is 20 left and 9 up, the fractions dropped. From there the offset shrinks in
    // proportion, so 0.5 gives 10 and 4.5. Alpha is the base alpha times the progress, 0.8 * 0.5 =
    // 0.4, and progress is held within 0 to 1.
    Nv1UIHaloAnimationUtility::Apply(rt, image, base, size, color, r.progress);
    EXPECT_NEAR(rt->sizeDelta().x, 101 * r.k, 1e-3f);
    EXPECT_NEAR(rt->sizeDelta().y, 49 * r.k, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().x, 10 + r.dx, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, -20 + r.dy, 1e-3f);
    EXPECT_NEAR(image->color().a, r.alpha, 1e-5f);
    EXPECT_FLOAT_EQ(image->color().g, 0.5f);
  }
  rt->SetLocalScale({2, 2, 2});
  // Reset also puts the local scale back to 1, which restoring the size and position alone would
  // not do.
  Nv1UIHaloAnimationUtility::Reset(rt, image, base, size, color);
  EXPECT_EQ(rt->sizeDelta(), size);
  EXPECT_EQ(rt->anchoredPosition(), base);
  EXPECT_EQ(image->color(), color);
  EXPECT_EQ(rt->localScale(), (Vector3{1, 1, 1}));
}

}  // namespace
}  // namespace nv1::game
