// The target-selection marker with the demo package's ring sprites.
#include "src/battle/QxSelectPoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "support/DemoPackageFixture.h"
#include "support/GoldenImage.h"

namespace nv1::game {
namespace {

// Builds a scene root, a hero at (300, 200) and an enemy at (700, 260) for each test; a test makes
// its marker itself through Make, so it can first change shaders, assets or the time scale.
class QxSelectPointTest : public nv1::testing::DemoPackageFixture {
 protected:
  void SetUp() override {
    DemoPackageFixture::SetUp();
    root_ = SceneObject::Create("BattleFlashRoot");
    hero_ = std::make_shared<QxHero>();
    hero_->currentPos = {300, 200};
    enemy_ = std::make_shared<QxEnemy>();
    enemy_->currentPos = {700, 260};
    // The width divides the ring's width in the confirm scale, so it must be above 0 for a target
    // that resizes the ring.
    enemy_->width = 80;
  }
  void TearDown() override {
    // The marker goes before the base fixture is torn down, because its objects hang under root_.
    // The shader reset also covers a test that stopped at an ASSERT while a shader was hidden.
    marker_.reset();
    Shader::ResetForTests();
    DemoPackageFixture::TearDown();
  }
  // Replaces the marker of an earlier call, so a reference from that call dangles afterwards. The
  // new marker is built before the old one is destroyed, and both share root_ for that moment.
  QxSelectPoint& Make() {
    marker_ = std::make_unique<QxSelectPoint>(root_->transform());
    marker_->fromChar = hero_;
    return *marker_;
  }
  // One frame of the battle screen: the engine's frame, then the marker's draw.
  void Frame(QxSelectPoint& m) {
    StepFrames(1);
    m.SyncRender(true);
  }
  // Divides out the reference pixels per unit, so 1 means the ring at its own reference size. The
  // target ring must exist: the renderer is used without a null check.
  static float RingScale(const QxSelectPoint& m) {
    const SpriteRenderer* r = m.TargetRingRenderer();
    return r->transform()->localScale().x / Sprite::kReferencePixelsPerUnit;
  }
  static bool TargetShown(const QxSelectPoint& m) { return m.TargetRingObject()->activeSelf(); }
  static bool LineShown(const QxSelectPoint& m) { return m.TargetLineRenderer()->sceneObject()->activeSelf(); }
  static void ExpectColor(Color actual, Color expected, const char* what) {
    EXPECT_EQ(actual, expected) << what << ": " << actual.r << " " << actual.g << " " << actual.b;
  }

  SceneObject* root_ = nullptr;
  std::shared_ptr<QxHero> hero_;
  std::shared_ptr<QxEnemy> enemy_;
  std::unique_ptr<QxSelectPoint> marker_;
};

// The line factor climbs by 0.6 a step from 1.6 to 4.0 at index 4, then drops by 0.5 to 1.5. The
// cancel factor climbs by 0.1 to 1.5 at the same index, then drops by 0.3 and reaches 0 at index
// 9.
TEST_F(QxSelectPointTest, TheStepCurvesRiseAndFallOverTenFrames) {
  const float line[] = {1.6f, 2.2f, 2.8f, 3.4f, 4.0f, 3.5f, 3.0f, 2.5f, 2.0f, 1.5f};
  const float cancel[] = {1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.2f, 0.9f, 0.6f, 0.3f, 0.0f};
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(QxSelectPoint::CalculateConfirmLineScale(i), line[i], 1e-5) << i;
    EXPECT_NEAR(QxSelectPoint::CalculateCancelScale(i), cancel[i], 1e-5) << i;
  }
  struct Case {
    // The index stops at the last frame instead of wrapping (8 + 5 of 10 gives 9), ignores
    // negative steps (3 - 2 stays 3), lifts a negative start to 0, and is 0 for an empty curve.
    int current, count, steps, expected;
  } const cases[] = {{0, 10, 1, 1}, {8, 10, 5, 9}, {3, 10, -2, 3}, {-4, 10, 0, 0}, {5, 0, 1, 0}, {2, 1, 1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(QxSelectPoint::AdvanceFrameIndex(c.current, c.count, c.steps), c.expected)
        << c.current << " + " << c.steps << " of " << c.count;
}

TEST_F(QxSelectPointTest, AFingerOnTheGroundShowsAGreenRingAndLineFromTheHero) {
  QxSelectPoint& m = Make();
  // These stop the test early, since the checks below use all three renderers without testing them
  // again.
  ASSERT_NE(m.TargetRingRenderer(), nullptr);
  ASSERT_NE(m.FromRingRenderer(), nullptr);
  ASSERT_NE(m.TargetLineRenderer(), nullptr);
  EXPECT_EQ(m.TargetLineMaterial()->name(), "Nv1SelectPointLineMaterial");
  EXPECT_EQ(m.TargetRingObject()->parent(), root_);
  EXPECT_FALSE(TargetShown(m));  // built hidden, in DISAPPEAR

  m.pos = {520, 180};
  m.ChangeToNormalState();
  Frame(m);
  EXPECT_TRUE(m.FromRingObject()->activeSelf());
  EXPECT_EQ(m.FromRingObject()->transform()->localPosition(), (Vector3{300, 200, 0}));
  EXPECT_TRUE(TargetShown(m));
  EXPECT_EQ(m.TargetRingObject()->transform()->localPosition(), (Vector3{520, 180, 0}));
  EXPECT_FLOAT_EQ(RingScale(m), 1);
  // Both rings lie on the field at their size in reference pixels, however finely they are drawn.
  for (const SpriteRenderer* ring : {m.FromRingRenderer(), m.TargetRingRenderer()}) {
    const Vector2 reference = ring->sprite()->referenceSize();
    EXPECT_NEAR(ring->bounds().size().x, reference.x, 1e-3) << ring->sceneObject()->name();
    EXPECT_NEAR(ring->bounds().size().y, reference.y, 1e-3) << ring->sceneObject()->name();
  }
  ASSERT_TRUE(LineShown(m));
  const LineRenderer* line = m.TargetLineRenderer();
  EXPECT_EQ(line->GetPosition(0), (Vector3{300, 200, 0}));
  EXPECT_EQ(line->GetPosition(1), (Vector3{520, 180, 0}));
  // 4 is the plain width of the line; the confirm state multiplies it by the step curve.
  EXPECT_FLOAT_EQ(line->startWidth(), 4);
  EXPECT_FLOAT_EQ(line->endWidth(), 4);
  ExpectColor(line->startColor(), QxSelectPoint::FriendlyColor, "line");
  ExpectColor(m.FromRingRenderer()->color(), QxSelectPoint::FriendlyColor, "source ring");
  ExpectColor(m.TargetRingRenderer()->color(), QxSelectPoint::FriendlyColor, "target ring");
  // While the finger is down the hero's ring lies over the line.
  EXPECT_EQ(m.FromRingRenderer()->sortingOrder(), 501);
  EXPECT_EQ(line->sortingOrder(), 500);
  EXPECT_EQ(m.TargetRingRenderer()->sortingOrder(), 502);

  // No hero selected: no source ring and no line, the ground ring still shows.
  m.fromChar.reset();
  Frame(m);
  EXPECT_FALSE(m.FromRingObject()->activeSelf());
  EXPECT_TRUE(TargetShown(m));
  EXPECT_FALSE(LineShown(m));

  // Not visible (a result is shown): everything hidden.
  m.SyncRender(false);
  EXPECT_FALSE(m.FromRingObject()->activeSelf());
  EXPECT_FALSE(TargetShown(m));
  EXPECT_FALSE(LineShown(m));
}

TEST_F(QxSelectPointTest, DraggingOntoAnEnemyTurnsEverythingRedAndSwellsTheLine) {
  QxSelectPoint& m = Make();
  // The confirm scale is worked out at the state change, before a frame is drawn. It makes the
  // ring one and a half times as wide as the target: with a width of 80, that is 120 reference
  // pixels.
  m.ChangeStateToConfirmTarget(enemy_);
  const float ringWidth = m.TargetRingRenderer()->sprite()->referenceSize().x;
  EXPECT_FLOAT_EQ(m.ConfirmTargetScale(), ringWidth / 80 * 1.5f);
  // The order flips against the finger state: the source ring drops to 500 and the line rises to
  // 501, so the line now lies over the hero's ring.
  EXPECT_EQ(m.FromRingRenderer()->sortingOrder(), 500);

  // Two frames of 1/60 s are one step of 1/30 s; the first draw steps at once.
  std::vector<float> widths;
  for (int frame = 0; frame < 20; ++frame) {
    Frame(m);
    // A step falls on the first frame of each pair, so the even frames catch each new width once:
    // 20 frames give 10 samples.
    if (frame % 2 == 0) widths.push_back(m.TargetLineRenderer()->startWidth());
  }
  // Each width is 4 times the line curve, starting from index 1 because the first draw already
  // steps: 4 x 2.2 = 8.8, up to 4 x 4.0 = 16. The last value repeats because the index stays at 9
  // (4 x 1.5 = 6) and doesn't loop.
  const float expected[] = {8.8f, 11.2f, 13.6f, 16.0f, 14.0f, 12.0f, 10.0f, 8.0f, 6.0f, 6.0f};
  ASSERT_EQ(widths.size(), std::size(expected));
  for (size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], expected[i], 1e-4) << "step " << i;
  EXPECT_EQ(m.LineScaleFrameIndex(), 9);
  // The ring grows with the step index from 1 towards the confirm scale. At the last index, 9 of
  // 10 steps, it has covered nine tenths of the way, so it never quite reaches the full scale.
  EXPECT_NEAR(RingScale(m), 1 + (m.ConfirmTargetScale() - 1) * 0.9f, 1e-5);
  // The ring sits at the target's own position; pos was not set in this test.
  EXPECT_EQ(m.TargetRingObject()->transform()->localPosition(), (Vector3{700, 260, 0}));
  ExpectColor(m.FromRingRenderer()->color(), QxSelectPoint::HostileColor, "source ring");
  ExpectColor(m.TargetRingRenderer()->color(), QxSelectPoint::HostileColor, "target ring");
  ExpectColor(m.TargetLineRenderer()->endColor(), QxSelectPoint::HostileColor, "line");
  EXPECT_EQ(m.TargetLineRenderer()->sortingOrder(), 501);

  // On a friend the same is green.
  auto friendHero = std::make_shared<QxHero>();
  friendHero->width = 60;
  m.ChangeStateToConfirmTarget(friendHero);
  Frame(m);
  ExpectColor(m.TargetRingRenderer()->color(), QxSelectPoint::FriendlyColor, "friend");
}

TEST_F(QxSelectPointTest, ATargetWithoutWidthKeepsTheRingAtItsOwnSize) {
  QxSelectPoint& m = Make();
  // A width of 0 can't be divided by, so the confirm scale falls back to 1 and the ring keeps its
  // size at whatever step it is drawn.
  enemy_->width = 0;
  m.ChangeStateToConfirmTarget(enemy_);
  EXPECT_FLOAT_EQ(m.ConfirmTargetScale(), 1);
  Frame(m);
  EXPECT_FLOAT_EQ(RingScale(m), 1);
  m.ChangeStateToConfirmTarget(nullptr);
  EXPECT_FLOAT_EQ(m.ConfirmTargetScale(), 1);
  Frame(m);
  EXPECT_FALSE(TargetShown(m));  // no target, no ring
}

// The pulse of a move order keeps real time: paused, slowed or not.
TEST_F(QxSelectPointTest, AMoveOrderPulsesOnceAtItsPaceOfRealTime) {
  // These are the cancel curve's indices 1 to 8: the first draw steps past index 0, and index 9
  // has scale 0, where the ring is hidden instead of drawn.
  const float pulse[] = {1.2f, 1.3f, 1.4f, 1.5f, 1.2f, 0.9f, 0.6f, 0.3f};
  for (float timeScale : {1.0f, 0.0f, 0.3f}) {
    SCOPED_TRACE("time scale " + std::to_string(timeScale));
    Time::SetTimeScale(timeScale);
    // A new marker for each time scale, so no step index or leftover time carries over from the
    // previous round.
    QxSelectPoint& m = Make();
    m.pos = {640, 300};
    m.ChangeToNormalState();
    // Draws the finger state once before the order is given; the pulse must still begin at 1.2,
    // not partway along its curve.
    Frame(m);
    m.ChangeStateToSelectField();
    std::vector<float> scales;
    // 16 frames at two per step cover the eight visible steps.
    for (int frame = 0; frame < 16; ++frame) {
      Frame(m);
      if (frame % 2 == 0) {
        ASSERT_TRUE(TargetShown(m)) << "frame " << frame;
        EXPECT_TRUE(LineShown(m));
        scales.push_back(RingScale(m));
      }
    }
    ASSERT_EQ(scales.size(), std::size(pulse));
    for (size_t i = 0; i < scales.size(); ++i) EXPECT_NEAR(scales[i], pulse[i], 1e-5) << "step " << i;
    // The first of these frames reaches index 9 and ends the pulse. The others run on for more
    // steps, to show that it doesn't start again.
    for (int frame = 0; frame < 6; ++frame) {
      Frame(m);
      EXPECT_FALSE(TargetShown(m));
      EXPECT_FALSE(LineShown(m));
      EXPECT_TRUE(m.FromRingObject()->activeSelf());  // the hero keeps its ring
    }
  }
}

TEST_F(QxSelectPointTest, AnAttackOrderPulsesRedOnAnEnemyAndGreenOnAFriend) {
  QxSelectPoint& m = Make();
  m.ChangeToConfirmTargetFinish(enemy_);
  Frame(m);
  EXPECT_NEAR(RingScale(m), 1.2f, 1e-5);
  EXPECT_EQ(m.TargetRingObject()->transform()->localPosition(), (Vector3{700, 260, 0}));
  ExpectColor(m.TargetRingRenderer()->color(), QxSelectPoint::HostileColor, "enemy");
  // The finishing pulse scales only the ring; the line keeps its plain width, unlike in the
  // confirm state.
  EXPECT_FLOAT_EQ(m.TargetLineRenderer()->startWidth(), 4);
  // With the frame above this makes 17, which brings the index to 9 and hides the ring.
  for (int i = 0; i < 16; ++i) Frame(m);
  EXPECT_FALSE(TargetShown(m));
  // Once the pulse is over, the source ring goes back to green although the order was against an
  // enemy.
  ExpectColor(m.FromRingRenderer()->color(), QxSelectPoint::FriendlyColor, "hidden pulse");

  m.ChangeToConfirmTargetFinish(hero_);
  Frame(m);
  ExpectColor(m.TargetRingRenderer()->color(), QxSelectPoint::FriendlyColor, "hero");

  // Leaving the marker drops its target but not fromChar, which is why the source ring is still
  // shown below.
  m.ChangeToDisappearState();
  EXPECT_EQ(m.targetChar, nullptr);
  Frame(m);
  EXPECT_FALSE(TargetShown(m));
  EXPECT_TRUE(m.FromRingObject()->activeSelf());
}

TEST_F(QxSelectPointTest, AMissingSpriteOrShaderIsLoggedAndLeftOut) {
  {
    // The capture must exist before Make, since the error is logged while the marker is being
    // built.
    LogCapture log;
    Shader::HideForTests(Shader::kSpritesDefault);
    QxSelectPoint& m = Make();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[QxSelectPoint] 无法读取 Sprites/Default Shader，目标连线不会显示。"));
    EXPECT_EQ(m.TargetLineRenderer(), nullptr);
    EXPECT_EQ(m.TargetLineMaterial(), nullptr);
    m.pos = {500, 200};
    m.ChangeToNormalState();
    Frame(m);
    EXPECT_TRUE(TargetShown(m));
    // Brings the shader back for the next block, which needs the line to be built.
    Shader::ResetForTests();
  }
  {
    LogCapture log;
    QxUtility::Configure(nullptr);  // no asset service: no sprite loads
    QxSelectPoint& m = Make();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ring_1"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ring_2"));
    // Without its sprite a ring is not made at all, so the checks here look at the pointers:
    // TargetShown would dereference null.
    EXPECT_EQ(m.TargetRingObject(), nullptr);
    EXPECT_EQ(m.FromRingRenderer(), nullptr);
    m.ChangeStateToConfirmTarget(enemy_);
    // The enemy's width is 80, but there is no ring sprite to measure, so the scale falls back to
    // 1.
    EXPECT_FLOAT_EQ(m.ConfirmTargetScale(), 1);
    m.pos = {500, 200};
    m.ChangeToNormalState();
    Frame(m);
    ASSERT_NE(m.TargetLineRenderer(), nullptr);
    EXPECT_TRUE(LineShown(m));  // the line alone still shows the order
  }
}

TEST_F(QxSelectPointTest, DisposeDestroysWhatTheMarkerMade) {
  QxSelectPoint& m = Make();
  // Ref turns false once its object is destroyed, where a raw pointer would dangle after Dispose.
  Ref<SceneObject> from(m.FromRingObject()), target(m.TargetRingObject()),
      line(m.TargetLineRenderer()->sceneObject());
  // A weak pointer doesn't keep the material alive, so its expiry shows that the last owner let
  // go.
  std::weak_ptr<Material> material = m.TargetLineMaterial();
  m.Dispose();
  // An engine frame runs before the handles are read, so destruction put off until then still
  // counts.
  StepFrames(1);
  EXPECT_FALSE(from);
  EXPECT_FALSE(target);
  EXPECT_FALSE(line);
  EXPECT_TRUE(material.expired());
  EXPECT_EQ(root_->childCount(), 0u);
  m.SyncRender(true);  // nothing left to draw, nothing to fail
  // A repeated Dispose must be harmless.
  m.Dispose();
}

// The three kinds of marker side by side on a 1136 x 640 field drawn at half size: a finger on
// the ground (green, line 4), a drag onto an enemy at its widest line (red, line 16), and a
// move order's pulse at its peak (1.5).
TEST_F(QxSelectPointTest, GoldenImageOfTheMarkerStates) {
  nv1::testing::GoldenScreen screen(568, 320, {568, 320}, 320, Color::FromBytes(70, 64, 58));

  auto hero = [](Vector2 at) {
    auto h = std::make_shared<QxHero>();
    h->currentPos = at;
    return h;
  };
  // Held by pointer, so the references that add returns stay valid when the vector grows.
  std::vector<std::unique_ptr<QxSelectPoint>> markers;
  auto add = [&](Vector2 heroAt) -> QxSelectPoint& {
    markers.push_back(std::make_unique<QxSelectPoint>(root_->transform()));
    markers.back()->fromChar = hero(heroAt);
    return *markers.back();
  };
  QxSelectPoint& ground = add({140, 470});
  ground.pos = {420, 540};
  ground.ChangeToNormalState();
  QxSelectPoint& attack = add({160, 200});
  enemy_->currentPos = {560, 300};
  attack.ChangeStateToConfirmTarget(enemy_);
  QxSelectPoint& move = add({760, 180});
  move.pos = {960, 420};
  move.ChangeToNormalState();
  move.SyncRender(true);
  move.ChangeStateToSelectField();
  for (int frame = 0; frame < 7; ++frame) {
    // The clock moves once for all the markers; calling Frame for each would advance it three
    // times per round.
    StepFrames(1);
    for (auto& m : markers) m->SyncRender(true);
  }
  // Checked before the image, so a timing error shows up as a number and not just as differing
  // pixels.
  ASSERT_NEAR(attack.TargetLineRenderer()->startWidth(), 16, 1e-4);
  ASSERT_NEAR(RingScale(move), 1.5f, 1e-5);

  screen.ExpectFrameMatches("render/golden_select_point.png");
}

}  // namespace
}  // namespace nv1::game
