// The actor player on the fixture templates played by the real animators: durations, the wait on
// unconsumed collisions, pause and speed with the replay-while-paused case, holds, the battle's
// timeline questions, one instance per key, disposal, and the appearance operations.
#include "src/anim/QxActorFlashGo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "src/anim/AnimFixturePackage.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/anim/QxFlashNodeState.h"

namespace nv1::game {
namespace {

// Plays fixture actions through one QxActorFlashGo and checks its clock, collisions, pause, speed,
// cached instances and looks. SetUp makes the actions and the actor, Play or PlayLoop starts them,
// and StepFrames lets the animators and the actor advance, by this 0.05 s step in nearly all
// tests, which is one source frame. A one-shot leaves its end only once its collisions are
// consumed and another step has run, hence the repeated pattern of stepping, ConsumeAll and one
// more step. Instances are cached by key, and a hidden one takes over pause, speed, tint and
// avatar state when it is next shown.
constexpr double kFrame = 0.05;

class QxActorFlashGoTest : public testing::AnimFixtureTest {
 protected:
  void SetUp() override {
    AnimFixtureTest::SetUp();
    log_ = std::make_unique<LogCapture>();
    stand_ = QxActorFlashGoAction::Make("stand", Load("mov_stand_char1"), true, 1, 10);
    attack_ = QxActorFlashGoAction::Make("attack", Load("mov_atk_1_char1"), false, 1, 10);
    // The empty key falls back to the template's name, which is why the tests look this action up
    // as "mov_fixture_tree".
    tree_ = QxActorFlashGoAction::Make("", Load("mov_fixture_tree"), false, 1, 10);
    actor_ = std::make_unique<QxActorFlashGo>(nullptr, "hero", Vector3{100, 50, 0}, Vector3{1, 1, 1}, 0);
  }
  // The actor goes first, while the engine that holds its scene objects is still up, and the log
  // capture outlives it.
  void TearDown() override {
    actor_.reset();
    log_.reset();
    AnimFixtureTest::TearDown();
  }
  int Play(std::initializer_list<QxActorFlashGoActionPtr> actions, bool clear = true) {
    std::vector<QxActorFlashGoActionPtr> list(actions);
    return actor_->PlaySequence(list, clear);
  }
  // Gives an empty string when nothing is current or the instance's object is gone, so it can be
  // compared without a null check.
  std::string CurrentKey() const {
    const auto* current = actor_->currentActionInstance();
    return current && current->ActionObject ? current->ActionObject->name() : "";
  }
  // Needs a current action: the instance is dereferenced unchecked, so call it only after
  // something has been shown.
  const Animator* MainAnimator() const { return actor_->currentActionInstance()->Animator.get(); }
  // Empties the queue of the current action and returns how many collisions it held. This alone
  // does not move the sequence on; the actor reacts in the next StepFrames.
  int ConsumeAll() {
    int n = 0, index = 0, frame = 0;
    while (actor_->TryConsumeCurrentActionCollision(index, frame)) ++n;
    return n;
  }
  // Lists the sprites in hierarchy order, inactive nodes included, so a hidden instance can be
  // inspected. The key must already be cached.
  std::vector<std::string> SpriteNames(const std::string& key) const {
    std::vector<std::string> names;
    for (auto* r : actor_->FindCachedAction(key)->ActionObject->GetComponentsInChildren<SpriteRenderer>(true))
      names.push_back(r->sprite()->name());
    return names;
  }

  // Lines of that level that hold the text.
  int Count(LogLevel level, std::string_view text) const {
    int n = 0;
    // The comparison adds 1 or 0, so a message counts once however often it holds the text.
    for (const std::string& m : log_->Messages(level)) n += m.find(text) != std::string::npos;
    return n;
  }

  std::unique_ptr<LogCapture> log_;
  QxActorFlashGoActionPtr stand_, attack_, tree_;
  std::unique_ptr<QxActorFlashGo> actor_;
};

TEST_F(QxActorFlashGoTest, ExpectedDurationsComeFromTheFirstClipWithinTheBounds) {
  struct Case {
    const char* what;
    float fallback, maximum;
    bool withClip;
    float expected;
  };
  const Case cases[] = {
      {"0.8 s clip", 1, 10, true, 0.8f},      {"no clip: the fallback", 1, 10, false, 1.0f},
      {"maximum 0.5 s", 1, 0.5f, true, 0.5f}, {"floor 0.05 s", 0.01f, 10, false, 0.05f},
      {"maximum floored too", 1, 0.001f, true, 0.05f},
  };
  // Played only to obtain a live animator whose first clip lasts 0.8 s.
  Play({attack_});
  const Animator* animator = MainAnimator();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The clip length, or the fallback without a clip, is limited by the maximum and kept at 0.05
    // s or more. A maximum of 0.001 is itself raised to 0.05, so the 0.8 s clip gives 0.05.
    QxActorFlashGoAction action("k", attack_->Template(), false, k.fallback, k.maximum);
    EXPECT_FLOAT_EQ(QxActorFlashGo::ResolveExpectedDurationSeconds(&action, k.withClip ? animator : nullptr), k.expected);
  }
  EXPECT_FLOAT_EQ(QxActorFlashGo::ResolveExpectedDurationSeconds(nullptr, nullptr), 0.05f);
}

TEST_F(QxActorFlashGoTest, AOneShotWaitsFrozenUntilItsCollisionsAreConsumed) {
  Play({attack_, stand_});
  EXPECT_EQ(CurrentKey(), "attack");
  EXPECT_FLOAT_EQ(actor_->CurrentActionExpectedDurationSeconds(), 0.8f);
  // Five steps land on frame 5, so frame 4 counts as passed and frame 6 does not.
  StepFrames(5, kFrame);
  EXPECT_EQ(actor_->CurrentActionFrameIndex(), 5);
  EXPECT_TRUE(actor_->HasCurrentActionPassedFrameIndexBySourceRule(4));
  EXPECT_FALSE(actor_->HasCurrentActionPassedFrameIndexBySourceRule(6));
  // Frame 7, inside the stop range.
  StepFrames(2, kFrame);
  EXPECT_TRUE(actor_->IsCurrentActionStopping()) << "frames 6 to 8 stop the world";
  EXPECT_TRUE(actor_->IsCurrentActionBattleRootStopping());
  StepFrames(4, kFrame);
  EXPECT_TRUE(actor_->IsCurrentActionShaking()) << "frame 11";
  // 21 steps make 1.05 s, past the end at 0.8 s. The queued collisions of frames 4 and 9 keep the
  // attack current.
  StepFrames(10, kFrame);  // well past 0.8 s
  EXPECT_EQ(CurrentKey(), "attack") << "two collisions wait";
  EXPECT_FALSE(actor_->IsCurrentActionEndedBySourceRule());
  EXPECT_EQ(MainAnimator()->speed(), 0);
  // The pose is held just short of 1, so the animator still shows the last frame and does not
  // count the clip as complete.
  EXPECT_NEAR(MainAnimator()->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.999f, 1e-4);
  int index = 0, frame = 0;
  ASSERT_TRUE(actor_->TryConsumeCurrentActionCollision(index, frame));
  EXPECT_EQ(frame, 4);
  StepFrames(1, kFrame);
  EXPECT_EQ(CurrentKey(), "attack") << "one still waits";
  ASSERT_TRUE(actor_->TryConsumeCurrentActionCollision(index, frame));
  EXPECT_EQ(frame, 9);
  // Consuming the last collision only clears the way; the change to the next action happens in the
  // actor's own update, so one more step is needed.
  StepFrames(1, kFrame);
  EXPECT_EQ(CurrentKey(), "stand") << "released the frame after consumption";
  EXPECT_FALSE(actor_->FindCachedAction("attack")->ActionObject->activeSelf());
}

TEST_F(QxActorFlashGoTest, AOneShotWhoseCollisionsNobodyConsumesIsReportedOnce) {
  Play({attack_});
  // The attack reaches its end at 0.8 s and then waits more than 9 s. A warning repeated on each
  // update would give a count far above 1.
  StepFrames(200, kFrame);  // 10 s
  EXPECT_EQ(CurrentKey(), "attack");
  EXPECT_EQ(Count(LogLevel::Warning, "has waited at its end on collisions nobody consumed"), 1);
}

TEST_F(QxActorFlashGoTest, ASequenceEndsAfterItsLastActionAndKeepsTheLastFrameOnScreen) {
  // Both entries have the same key, so they share one cached instance that is restarted for the
  // second turn.
  Play({tree_, tree_});
  // 17 steps are 0.85 s, enough to reach the end. ConsumeAll then removes whatever would hold it
  // there, and the next step starts the second copy.
  StepFrames(17, kFrame);
  ConsumeAll();
  StepFrames(1, kFrame);
  EXPECT_EQ(CurrentKey(), "mov_fixture_tree") << "the second copy replays the one instance";
  EXPECT_EQ(actor_->cachedActionCount(), 1u);
  StepFrames(17, kFrame);
  ConsumeAll();
  StepFrames(1, kFrame);
  EXPECT_TRUE(actor_->IsCurrentActionEndedBySourceRule());
  ASSERT_TRUE(actor_->visibleAction());
  EXPECT_TRUE(actor_->visibleAction()->ActionObject->activeSelf()) << "the last frame stays";
}

TEST_F(QxActorFlashGoTest, PauseSpeedAndResume) {
  Play({attack_});
  actor_->SetBattlePlaybackSpeedBySourceRule(0.3f);
  // A scale of 0.5 halves the time the action takes, so it doubles the speed: 0.3 / 0.5 = 0.6. Two
  // steps of 0.05 s then add 2 x 0.05 x 0.6 = 0.06 s.
  actor_->SetCurrentActionSpeedScale(0.5f);
  EXPECT_NEAR(MainAnimator()->speed(), 0.6f, 1e-6);
  StepFrames(2, kFrame);
  EXPECT_NEAR(actor_->currentActionElapsedSecondsValue(), 0.06f, 1e-5) << "0.6 x the scaled frame time";

  actor_->SetBattlePlaybackPausedBySourceRule(true);
  EXPECT_EQ(MainAnimator()->speed(), 0);
  StepFrames(3, kFrame);
  EXPECT_NEAR(actor_->currentActionElapsedSecondsValue(), 0.06f, 1e-5) << "paused: the clock stays";
  // A speed set during a pause is remembered but not written to the animator, which would
  // otherwise start moving. On resume it gives 1 / 0.5 = 2.
  actor_->SetBattlePlaybackSpeedBySourceRule(1);
  EXPECT_EQ(MainAnimator()->speed(), 0);
  actor_->SetBattlePlaybackPausedBySourceRule(false);
  EXPECT_NEAR(MainAnimator()->speed(), 2.0f, 1e-6) << "the new battle speed x the action speed";
}

TEST_F(QxActorFlashGoTest, AOneShotShownAgainWhilePausedRunsAfterTheResume) {
  // The attack finishes and freezes (speed 0); the world stops; the same attack is shown again
  // while paused (a hit during another character's stop): resuming must run it, not keep the 0
  // saved for the finished one.
  Play({attack_});
  // 20 steps are 1 s, so the attack stands at its end; consuming its collisions and stepping once
  // more marks it as ended, with its animator at speed 0.
  StepFrames(20, kFrame);
  ConsumeAll();
  StepFrames(1, kFrame);
  ASSERT_TRUE(actor_->IsCurrentActionEndedBySourceRule());
  actor_->SetBattlePlaybackPausedBySourceRule(true);
  StepFrames(1, kFrame);
  // The restart gives the action a running speed of 1 to return to, yet the animator must read 0
  // until the pause is lifted.
  Play({attack_});
  EXPECT_EQ(MainAnimator()->speed(), 0);
  StepFrames(2, kFrame);
  actor_->SetBattlePlaybackPausedBySourceRule(false);
  EXPECT_NEAR(MainAnimator()->speed(), 1.0f, 1e-6);
  // Three steps give frame 3, which shows that the clock began again at the start and that the
  // paused steps added nothing.
  StepFrames(3, kFrame);
  EXPECT_EQ(actor_->CurrentActionFrameIndex(), 3);
}

TEST_F(QxActorFlashGoTest, PausingEveryFrameFreezesAnActionStartedWhilePaused) {
  actor_->SetBattlePlaybackPausedBySourceRule(true);
  Play({stand_});
  // Repeats the pause as a caller does that sets it every frame. It must neither be skipped as
  // unchanged nor save the 0 as the speed to resume with.
  actor_->SetBattlePlaybackPausedBySourceRule(true);
  EXPECT_EQ(MainAnimator()->speed(), 0);
  StepFrames(3, kFrame);
  EXPECT_EQ(actor_->currentActionElapsedSecondsValue(), 0);
}

TEST_F(QxActorFlashGoTest, PauseAndSpeedReachOnlyTheShownClipAndAStoredOneTakesThemWhenShown) {
  // Prepare creates and caches the instance without showing it, so both clips exist but stay
  // hidden while the stand plays.
  actor_->Prepare(*attack_);
  actor_->Prepare(*tree_);
  actor_->PlayLoop(stand_);
  // Collects every animator of the instance, not just the main one, because a clip can hold nested
  // ones. The raw pointers stay valid as long as the instance stays cached.
  const auto animatorsOf = [&](const char* key) {
    std::vector<Animator*> animators;
    for (const auto& a : actor_->FindCachedAction(key)->Animators) animators.push_back(a.get());
    return animators;
  };
  ASSERT_FALSE(animatorsOf("attack").empty());
  ASSERT_FALSE(animatorsOf("mov_fixture_tree").empty());
  // A mark on the hidden tree's animators: no pause, resume or speed may write them.
  for (Animator* a : animatorsOf("mov_fixture_tree")) a->SetSpeed(7);

  actor_->SetBattlePlaybackSpeedBySourceRule(0.5f);
  EXPECT_NEAR(MainAnimator()->speed(), 0.5f, 1e-6);
  actor_->SetBattlePlaybackPausedBySourceRule(true);
  EXPECT_EQ(MainAnimator()->speed(), 0);
  Play({attack_});
  for (Animator* a : animatorsOf("attack")) EXPECT_EQ(a->speed(), 0) << "shown while paused: paused";
  StepFrames(2, kFrame);
  EXPECT_EQ(actor_->currentActionElapsedSecondsValue(), 0);
  actor_->SetBattlePlaybackSpeedBySourceRule(0.25f);
  for (Animator* a : animatorsOf("attack")) EXPECT_EQ(a->speed(), 0) << "a speed change keeps the pause";
  actor_->SetBattlePlaybackPausedBySourceRule(false);
  for (Animator* a : animatorsOf("attack")) EXPECT_NEAR(a->speed(), 0.25f, 1e-6) << "resumed at the new speed";
  actor_->SetBattlePlaybackSpeedBySourceRule(0.75f);
  // The mark has survived two speed changes, a pause and a resume, so none of them walked through
  // the hidden instances.
  for (Animator* a : animatorsOf("mov_fixture_tree")) EXPECT_EQ(a->speed(), 7) << "hidden: not touched";

  actor_->SetBattlePlaybackPausedBySourceRule(true);
  Play({tree_});
  for (Animator* a : animatorsOf("mov_fixture_tree")) EXPECT_EQ(a->speed(), 0) << "shown while paused: paused";
  actor_->SetBattlePlaybackPausedBySourceRule(false);
  for (Animator* a : animatorsOf("mov_fixture_tree")) EXPECT_NEAR(a->speed(), 0.75f, 1e-6) << "the current speed";
}

TEST_F(QxActorFlashGoTest, HoldFreezesAOneShotButNotALoop) {
  actor_->PlayLoop(stand_);
  StepFrames(3, kFrame);
  // A loop has no last frame to hold, so the call is refused and the stand goes on playing.
  EXPECT_FALSE(actor_->HoldCurrentActionAtLastFrameBySourceRule());
  EXPECT_FALSE(actor_->IsCurrentActionEndedBySourceRule());
  Play({attack_});
  StepFrames(3, kFrame);
  // The attack is only at frame 3, so the hold ends it at once, without waiting for its duration
  // or for collisions still ahead.
  EXPECT_TRUE(actor_->HoldCurrentActionAtLastFrameBySourceRule());
  EXPECT_TRUE(actor_->IsCurrentActionEndedBySourceRule());
  const auto* visible = actor_->visibleAction();
  ASSERT_TRUE(visible);
  EXPECT_TRUE(visible->ActionObject->activeSelf());
  EXPECT_EQ(visible->Animator->speed(), 0);
}

TEST_F(QxActorFlashGoTest, PlayLoopKeepsTheSameLoopAndRestartsAOneShotAsALoop) {
  const int first = actor_->PlayLoop(stand_);
  StepFrames(4, kFrame);
  // An equal return value means no new play was started, and the elapsed 4 x 0.05 = 0.2 s shows
  // that the clock was not reset either.
  EXPECT_EQ(actor_->PlayLoop(stand_), first) << "already playing";
  EXPECT_NEAR(actor_->currentActionElapsedSecondsValue(), 0.2f, 1e-5);
  StepFrames(20, kFrame);
  EXPECT_EQ(CurrentKey(), "stand") << "a loop never ends";
  // The attack was made as a one-shot; PlayLoop overrides that and starts it from zero.
  actor_->PlayLoop(attack_);
  EXPECT_EQ(actor_->currentActionElapsedSecondsValue(), 0);
  StepFrames(40, kFrame);
  EXPECT_EQ(CurrentKey(), "attack") << "played as a loop";
  // A null action clears the actor: nothing is current and, unlike after a finished one-shot, no
  // last frame stays on screen.
  actor_->PlayLoop(nullptr);
  EXPECT_TRUE(actor_->IsCurrentActionEndedBySourceRule());
  EXPECT_EQ(actor_->visibleAction(), nullptr);
}

TEST_F(QxActorFlashGoTest, WithoutClearTheOldInstanceStaysUntilTheNewOneShows) {
  actor_->PlayLoop(stand_);
  // Without a template this action can never be shown, so playing it ends the sequence at once.
  QxActorFlashGoActionPtr invalid = QxActorFlashGoAction::Make("none", nullptr, false, 1, 10);
  // With clear off, the old picture is hidden only when a new one replaces it. Otherwise a failed
  // start would leave the actor blank.
  Play({invalid}, false);
  EXPECT_TRUE(actor_->IsCurrentActionEndedBySourceRule());
  EXPECT_TRUE(actor_->FindCachedAction("stand")->ActionObject->activeSelf());
  Play({attack_}, false);
  EXPECT_FALSE(actor_->FindCachedAction("stand")->ActionObject->activeSelf());
}

TEST_F(QxActorFlashGoTest, WithoutTimelineFramesCountFromTheClock) {
  // The callback receives the new instance and removes its timeline at once, not at the end of the
  // frame, so the player finds none and must count frames from its clock.
  auto bare = QxActorFlashGoAction::Make("bare", attack_->Template(), false, 1, 10, [](SceneObject* instance) {
    Object::DestroyImmediate(instance->GetComponent<Nv1FlashTimelineEventState>());
  });
  Play({bare});
  // Two steps are 0.10 s, short of frame 3 at 3 x 0.05 = 0.15 s; the third step reaches it.
  StepFrames(2, kFrame);
  EXPECT_FALSE(actor_->HasCurrentActionPassedFrameIndexBySourceRule(3));
  StepFrames(1, kFrame);
  EXPECT_TRUE(actor_->HasCurrentActionPassedFrameIndexBySourceRule(3)) << "0.15 s";
  // Without a timeline there is no frame to report, so the index is -1 and the collision count 0,
  // even though the passed-frame question still works.
  EXPECT_EQ(actor_->CurrentActionFrameIndex(), -1);
  EXPECT_EQ(actor_->CurrentActionCollisionFrameNum(), 0);
}

TEST_F(QxActorFlashGoTest, OneSourceFrameStepsAnimatorsAndTimeline) {
  Play({attack_});
  // No StepFrames here: this call alone moves both clocks by 0.05 s, so timeline and pose stay on
  // the same frame. On the 0.8 s clip that is 0.0625 of its length.
  actor_->AdvanceCurrentActionOneSourceFrameBySourceRule();
  EXPECT_EQ(actor_->CurrentActionFrameIndex(), 1);
  EXPECT_NEAR(MainAnimator()->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.05f / 0.8f, 1e-5);
}

TEST_F(QxActorFlashGoTest, DisposeReleasesOnceAndAnswersNothingAfter) {
  Play({attack_});
  StepFrames(6, kFrame);
  Vector2 size;
  EXPECT_TRUE(actor_->TryGetCurrentActionSourceContentSize(size) == false) << "the attack has no state info";
  SceneObject* top = actor_->TopObject();
  ASSERT_TRUE(top);
  // A Ref reads as null once its object is destroyed, so it can be tested after Dispose where the
  // raw pointer could not.
  Ref<SceneObject> topRef(top);
  actor_->Dispose();
  // The second call must find everything released already and do nothing.
  actor_->Dispose();
  EXPECT_TRUE(actor_->IsDisposed());
  EXPECT_FALSE(topRef);
  EXPECT_EQ(actor_->CurrentActionFrameIndex(), -1);
  EXPECT_FALSE(actor_->HasCurrentActionPassedFrameIndexBySourceRule(0));
  // Playing on a disposed actor is accepted but shows nothing, and the step after it checks that
  // no update still reaches the released objects.
  Play({attack_});
  EXPECT_TRUE(actor_->IsCurrentActionEndedBySourceRule());
  StepFrames(1, kFrame);
}

TEST_F(QxActorFlashGoTest, PlayingAgainInstantiatesNothing) {
  Play({attack_, stand_});
  actor_->PlayLoop(stand_);
  // The addresses are kept only to compare identity: if the actor built a new instance during the
  // five rounds, its address or the child count of 2 would differ.
  const SceneObject* attack = actor_->FindCachedAction("attack")->ActionObject.get();
  const SceneObject* stand = actor_->FindCachedAction("stand")->ActionObject.get();
  for (int i = 0; i < 5; ++i) {
    Play({attack_, stand_});
    StepFrames(2, kFrame);
  }
  EXPECT_EQ(actor_->FindCachedAction("attack")->ActionObject.get(), attack);
  EXPECT_EQ(actor_->FindCachedAction("stand")->ActionObject.get(), stand);
  EXPECT_EQ(actor_->TopObject()->childCount(), 2u);
}

// At 60 frames a second a clip of 20 source frames holds each pose for three frames: its
// nodes are composed again, but only a node whose composed values changed moves its world
// version (and with it the nodes below and its renderer's write).
TEST_F(QxActorFlashGoTest, ANodeWhoseComposedValuesStayTheSameIsNotChangedAgain) {
  actor_->PlayLoop(stand_);
  // One step composes the nodes a first time, so the values recorded below are real ones and the
  // first comparison is fair.
  StepFrames(1, 1.0 / 60);
  const auto nodes = actor_->TopObject()->GetComponentsInChildren<QxFlashNodeState>();
  ASSERT_GT(nodes.size(), 2u);
  struct Seen {
    uint32_t version;
    // Six matrix values plus four for each of the two colours, in the order in which look fills
    // them.
    float values[14];
  };
  const auto look = [](const QxFlashNodeState* n) {
    const Color mul = n->WorldMulColor(), off = n->WorldOffsetColor();
    return Seen{n->WorldStateVersion(),
                {n->WorldM00(), n->WorldM01(), n->WorldM03(), n->WorldM10(), n->WorldM11(), n->WorldM13(), mul.r,
                 mul.g, mul.b, mul.a, off.r, off.g, off.b, off.a}};
  };
  std::vector<Seen> before;
  for (const QxFlashNodeState* n : nodes) before.push_back(look(n));
  int moved = 0, kept = 0;
  for (int frame = 0; frame < 40; ++frame) {
    StepFrames(1, 1.0 / 60);
    for (size_t i = 0; i < nodes.size(); ++i) {
      const Seen now = look(nodes[i]);
      // Compares the bits, so even the smallest change in a value counts as a change.
      const bool valuesChanged = std::memcmp(now.values, before[i].values, sizeof now.values) != 0;
      // Checks both directions: a version that moves without a change causes needless work below,
      // and a change without a new version leaves children and renderer stale.
      EXPECT_EQ(now.version != before[i].version, valuesChanged) << "node " << nodes[i]->sceneObject()->name() << ", frame " << frame;
      (valuesChanged ? moved : kept) += 1;
      before[i] = now;
    }
  }
  EXPECT_GT(moved, 0) << "the clip moves its nodes";
  // With a pose held for three frames, a moving node changes on about one frame in three and keeps
  // its values on the other two.
  EXPECT_GT(kept, moved) << "most frames hold a pose";
}

// ---- Appearance ----

class QxActorFlashGoAppearanceTest : public QxActorFlashGoTest {};

TEST_F(QxActorFlashGoAppearanceTest, AvatarStatesSwapTheSlotsThatChanged) {
  actor_->PlayLoop(stand_);
  const std::vector<std::string> base{"char1_wp", "char1_head", "char1_body"};
  EXPECT_EQ(SpriteNames("stand"), base) << "the default state leaves the template's sprites";
  struct Case {
    // The three numbers are body, hand and head. Here -1 lets the hand or head follow the body,
    // while 0 asks for the base sprite: {3, -1, 0} gives body and weapon +3 but the plain head.
    Nv1FlashAvatarState state;
    std::vector<std::string> sprites;
  };
  const Case cases[] = {
      {{3, -1, -1}, {"char1_wp+3", "char1_head+3", "char1_body+3"}},
      {{3, 5, -1}, {"char1_wp+5", "char1_head+3", "char1_body+3"}},
      {{3, -1, 0}, {"char1_wp+3", "char1_head", "char1_body+3"}},
      {{0, -1, -1}, base},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(QxActorFlashGo::FormatAvatarStateForLog(k.state));
    actor_->SetAvatar(k.state);
    EXPECT_EQ(SpriteNames("stand"), k.sprites);
  }
  // Checked before the same switch is made again further down, which would raise the count to 2.
  EXPECT_EQ(Count(LogLevel::Info, "Nv1 Flash avatar state switch: actor=hero from={body=3,hand=-1,head=-1} to={body=3,hand=5,head=-1}"), 1);
  // An instance cached while the state was older catches up when it is next shown.
  actor_->SetAvatar({3, -1, -1});
  Play({attack_});
  EXPECT_EQ(SpriteNames("attack"), (std::vector<std::string>{"char1_wp+3", "char1_body+3"}));
  // The stand is hidden at this point, so the new hand only reaches its weapon when PlayLoop shows
  // it again.
  actor_->SetAvatar({3, 5, -1});
  actor_->PlayLoop(stand_);
  EXPECT_EQ(SpriteNames("stand")[0], "char1_wp+5");
}

TEST_F(QxActorFlashGoAppearanceTest, AnchorsMoveASwappedNode) {
  // Must come before the swap: without the catalogue the anchors count as zero and the offsets
  // below would stay 0.
  ASSERT_TRUE(Nv1FlashAvatarRuntimeUtility::PreloadSpriteAnchorCatalog());
  actor_->PlayLoop(stand_);
  actor_->SetAvatar({3, 5, -1});
  // This node carries the weapon sprite, so the hand value of 5 selects the anchor that shifts it
  // by (2, -3).
  auto* arm = actor_->FindCachedAction("stand")->ActionObject->Find("body/arm")->GetComponent<QxFlashNodeState>();
  EXPECT_FLOAT_EQ(arm->RuntimeAvatarLocalM03Offset(), 2);
  EXPECT_FLOAT_EQ(arm->RuntimeAvatarLocalM13Offset(), -3);
  actor_->SetAvatar({0, -1, -1});
  EXPECT_FLOAT_EQ(arm->RuntimeAvatarLocalM03Offset(), 0) << "the base clears the offset";
  EXPECT_EQ(Count(LogLevel::Warning, "catalog"), 0);
}

TEST_F(QxActorFlashGoAppearanceTest, WithoutCatalogueAnchorsAreZeroWithOneWarning) {
  actor_->PlayLoop(stand_);
  // No preload here, so both swaps need an anchor that cannot be looked up. Each falls back to
  // zero, but only the first one warns.
  actor_->SetAvatar({3, 5, -1});
  actor_->SetAvatar({3, -1, -1});
  auto* arm = actor_->FindCachedAction("stand")->ActionObject->Find("body/arm")->GetComponent<QxFlashNodeState>();
  EXPECT_FLOAT_EQ(arm->RuntimeAvatarLocalM03Offset(), 0);
  EXPECT_EQ(Count(LogLevel::Warning,
                        "Nv1 Flash avatar anchor catalog is not loaded, use zero anchor: "
                        "Assets/QxRes/Generated/Scripts/Nv1FlashSpriteAnchorCatalog.asset"),
            1);
}

TEST_F(QxActorFlashGoAppearanceTest, MissingVariantWarnsOnceAndKeepsTheBase) {
  actor_->PlayLoop(stand_);
  actor_->SetAvatar({7, -1, -1});
  // Going back to the base in between makes the second request for 7 a real change, so the missing
  // sprite is looked for again and the single warning is put to the test.
  actor_->SetAvatar({0, -1, -1});
  actor_->SetAvatar({7, -1, -1});
  EXPECT_EQ(SpriteNames("stand")[0], "char1_wp");
  EXPECT_EQ(Count(LogLevel::Warning, "Nv1 Flash avatar sprite missing: char1_wp+7"), 1);
}

TEST_F(QxActorFlashGoAppearanceTest, KeywordsStopAtTheInstanceRoot) {
  // The actor's own objects lie outside the instance: a top object named "ChatPanel" must not
  // make the torso a hat.
  QxActorFlashGo chat(nullptr, "ChatPanel", {}, {1, 1, 1}, 0);
  chat.PlayLoop(stand_);
  // Only the head asks for a variant. A torso taken for a hat would follow the head value and show
  // +3 as well.
  chat.SetAvatar({0, -1, 3});
  const auto* cached = chat.FindCachedAction("stand");
  std::vector<std::string> names;
  for (auto* r : cached->ActionObject->GetComponentsInChildren<SpriteRenderer>(true)) names.push_back(r->sprite()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"char1_wp", "char1_head+3", "char1_body"}));
}

TEST_F(QxActorFlashGoAppearanceTest, SuffixesAndNames) {
  using U = Nv1FlashAvatarRuntimeUtility;
  EXPECT_EQ(U::StripAvatarSuffix("char12_arm+3"), "char12_arm");
  // Only a plus sign followed by digits is a suffix; with a letter or nothing after it the name
  // stays whole.
  EXPECT_EQ(U::StripAvatarSuffix("char12_arm+x"), "char12_arm+x");
  EXPECT_EQ(U::StripAvatarSuffix("char12_arm+"), "char12_arm+");
  EXPECT_EQ(U::NormalizeAvatarBaseSpriteName("char12_arm.PNG", 3), "char12_arm");
  EXPECT_TRUE(U::LooksLikeActorFlashSprite("foe7_head"));
  EXPECT_FALSE(U::LooksLikeActorFlashSprite("eff_spark"));
  // The prefix must be followed by a number, so "charm_5" is not taken for a character sprite.
  EXPECT_FALSE(U::LooksLikeActorFlashSprite("charm_5"));
  // Body and hand values below the allowed range become 0, while the head's -1 keeps its meaning
  // of following the body.
  EXPECT_EQ(Nv1FlashAvatarState(-4, -7, -1), Nv1FlashAvatarState(0, 0, -1));
  EXPECT_EQ(U::FormatFloatForLog(2.5f), "2.5");
  // At most three decimals are kept, rounded, and trailing zeros are dropped, as the 2.5 above
  // shows.
  EXPECT_EQ(U::FormatFloatForLog(1.23456f), "1.235");
}

TEST_F(QxActorFlashGoAppearanceTest, TintsReachEveryNodeAndSortingMovesInstances) {
  // Set before any instance exists, so the stand has to pick the tint up when it is created.
  actor_->SetRuntimeColorMultiplier({1, 0.5f, 0.5f, 1});
  actor_->PlayLoop(stand_);
  auto* head = actor_->FindCachedAction("stand")->ActionObject->Find("body/head")->GetComponent<QxFlashNodeState>();
  EXPECT_NEAR(head->WorldMulColor().g, 0.5f, 1e-6) << "created after the tint: tinted at once";
  actor_->SetRuntimeColorOffset({0.25f, 0, 0, 0});
  StepFrames(1, kFrame);
  EXPECT_NEAR(head->WorldOffsetColor().r, 0.25f, 1e-6) << "written into the top-most node, composed down";

  Play({attack_});
  // The tint is kept: set again it changes nothing, and a new one reaches every node of the shown
  // clip and of a hidden one once it is shown.
  const auto tintsOf = [&](const char* key) {
    std::vector<float> greens;
    for (auto* node : actor_->FindCachedAction(key)->ActionObject->GetComponentsInChildren<QxFlashNodeState>(true))
      greens.push_back(node->WorldMulColor().g);
    return greens;
  };
  ASSERT_FALSE(tintsOf("attack").empty());
  for (float g : tintsOf("attack")) EXPECT_NEAR(g, 0.5f, 1e-6) << "cached after the tint";
  // The same value again must be harmless, and it must not keep the different one that follows
  // from being applied.
  actor_->SetRuntimeColorMultiplier({1, 0.5f, 0.5f, 1});
  actor_->SetRuntimeColorMultiplier({1, 0.75f, 1, 1});
  StepFrames(1, kFrame);
  for (float g : tintsOf("attack")) EXPECT_NEAR(g, 0.75f, 1e-6) << "shown";
  actor_->PlayLoop(stand_);
  StepFrames(1, kFrame);
  for (float g : tintsOf("stand")) EXPECT_NEAR(g, 0.75f, 1e-6) << "hidden while it changed";
  Play({attack_});
  actor_->SetSortingOrderOffset(10);
  // The offset is absolute and not added up: the arm's own order of 2 gives 2 + 15 = 17, not 2 +
  // 10 + 10 + 15.
  actor_->SetSortingOrderOffset(10);
  actor_->SetSortingOrderOffset(15);
  for (const char* key : {"stand", "attack"}) {
    auto* wp = actor_->FindCachedAction(key)->ActionObject->Find("body/arm")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(wp->sortingOrder(), 17) << key << ", shown or hidden";
  }
  // With the last argument true, one SortingGroup around the instances takes the offset, so the
  // renderers inside keep their own order of 2.
  QxActorFlashGo grouped(nullptr, "grouped", {}, {1, 1, 1}, 10, true);
  grouped.PlayLoop(stand_);
  grouped.SetSortingOrderOffset(15);
  SceneObject* content = grouped.TopObject()->Find("SortingContent");
  ASSERT_TRUE(content);
  EXPECT_EQ(content->GetComponent<SortingGroup>()->sortingOrder(), 15);
  EXPECT_EQ(grouped.FindCachedAction("stand")->ActionObject->parent(), content);
  EXPECT_EQ(content->Find("stand/body/arm")->GetComponent<SpriteRenderer>()->sortingOrder(), 2);
}

TEST_F(QxActorFlashGoAppearanceTest, ATintTouchesOnlyTheShownClipAndAPreparedOneTakesItWhenShown) {
  actor_->Prepare(*attack_);
  actor_->PlayLoop(stand_);
  ASSERT_EQ(actor_->cachedActionCount(), 2u) << "prepared without being shown";
  const auto nodesOf = [&](const char* key) {
    return actor_->FindCachedAction(key)->ActionObject->GetComponentsInChildren<QxFlashNodeState>(true);
  };
  ASSERT_FALSE(nodesOf("attack").empty());
  EXPECT_FALSE(actor_->FindCachedAction("attack")->ActionObject->activeSelf());
  actor_->SetRuntimeColorMultiplier({1, 0.5f, 0.5f, 1});
  actor_->SetRuntimeColorOffset({0.25f, 0, 0, 0});
  StepFrames(1, kFrame);
  for (auto* node : nodesOf("stand")) EXPECT_NEAR(node->WorldMulColor().g, 0.5f, 1e-6) << "shown";
  // White and zero are the neutral tint values, so the prepared attack has not been written to
  // since it was made.
  for (auto* node : nodesOf("attack")) {
    EXPECT_EQ(node->RuntimeColorMultiplier(), (Color{1, 1, 1, 1})) << "hidden: not touched";
    EXPECT_EQ(node->RuntimeColorOffset(), (Color{0, 0, 0, 0})) << "hidden: not touched";
  }

  Play({attack_});
  StepFrames(1, kFrame);
  for (auto* node : nodesOf("attack")) {
    EXPECT_NEAR(node->WorldMulColor().g, 0.5f, 1e-6) << "brought up to the tint when shown";
    EXPECT_NEAR(node->WorldOffsetColor().r, 0.25f, 1e-6) << "brought up to the tint when shown";
  }
  // Back to no tint while the attack is shown: the stand, hidden, keeps what it had until shown.
  actor_->SetRuntimeColorMultiplier({1, 1, 1, 1});
  actor_->SetRuntimeColorOffset({0, 0, 0, 0});
  // The stand took the 0.5 tint while it was shown, so clearing the tint now leaves it with an old
  // value that has to be replaced later.
  auto* standHead = actor_->FindCachedAction("stand")->ActionObject->Find("body/head")->GetComponent<QxFlashNodeState>();
  EXPECT_NEAR(standHead->WorldMulColor().g, 0.5f, 1e-6) << "hidden: not touched";
  // Showing it must compare the tint it last received with the current one. An actor that skipped
  // neutral tints would leave it coloured.
  actor_->PlayLoop(stand_);
  StepFrames(1, kFrame);
  for (auto* node : nodesOf("stand")) {
    EXPECT_NEAR(node->WorldMulColor().g, 1.0f, 1e-6) << "untinted again when shown";
    EXPECT_NEAR(node->WorldOffsetColor().r, 0.0f, 1e-6) << "untinted again when shown";
  }
}

TEST_F(QxActorFlashGoAppearanceTest, VisualSizeFromTheVisibleRenderers) {
  actor_->PlayLoop(stand_);
  StepFrames(1, kFrame);
  Vector2 size;
  ASSERT_TRUE(actor_->TryGetCurrentActionVisualSize(size));
  // torso 40 x 60 at y 10, head 30 x 30 at y 45, weapon 50 x 10 at (10, 20 + frame).
  EXPECT_NEAR(size.x, 55, 1e-3);
  // In x the torso starts at -20 and the weapon ends at 10 + 25 = 35, so 55. In y the torso starts
  // at 10 - 30 = -20 and the head ends at 45 + 15 = 60, so 80.
  EXPECT_NEAR(size.y, 80, 1e-3);
  float top = 0;
  ASSERT_TRUE(actor_->TryGetCurrentActionVisualTopOffset(top));
  // The head's upper edge, measured from the actor's own origin: its position at y 50 does not
  // enter.
  EXPECT_NEAR(top, 60, 1e-3);
  // Disabled renderers are not counted, and with none left the query fails and sets the size to
  // zero.
  for (auto* r : actor_->FindCachedAction("stand")->ActionObject->GetComponentsInChildren<SpriteRenderer>(true))
    r->SetEnabled(false);
  EXPECT_FALSE(actor_->TryGetCurrentActionVisualSize(size));
  EXPECT_EQ(size, Vector2(0, 0));
}

}  // namespace
}  // namespace nv1::game

namespace nv1::game {
namespace {

TEST_F(QxActorFlashGoTest, SoundCuesReplayAndClear) {
  std::vector<std::pair<std::string, int>> sounds;
  actor_->SetFlashSoundCallback([&](const std::string& name, int loops) { sounds.emplace_back(name, loops); });
  Play({attack_, stand_});
  // 13 steps stay within the attack's 16 frames, so both cues come from the attack and the stand
  // has not begun.
  StepFrames(13, kFrame);
  EXPECT_EQ(sounds, (std::vector<std::pair<std::string, int>>{{"sound_401", 1}, {"sound_402", 2}}));

  // Replaying the current action plays it alone from its start.
  EXPECT_TRUE(actor_->ReplayCurrentSingleActionBySourceRule());
  EXPECT_EQ(CurrentKey(), "attack");
  EXPECT_EQ(actor_->currentActionElapsedSecondsValue(), 0);
  // 20 steps run past the end at 0.8 s; once the collisions are consumed and another step has run,
  // the sequence is over because the replay dropped the stand.
  StepFrames(20, kFrame);
  ConsumeAll();
  StepFrames(1, kFrame);
  EXPECT_TRUE(actor_->IsCurrentActionEndedBySourceRule()) << "alone: no stand follows";

  // Holding a Ref lets the check after the clear see that the instance was really destroyed and
  // not just removed from the cache.
  Ref<SceneObject> attack(actor_->FindCachedAction("attack")->ActionObject.get());
  actor_->ClearCachedActions();
  EXPECT_EQ(actor_->cachedActionCount(), 0u);
  EXPECT_FALSE(attack);
  EXPECT_EQ(actor_->visibleAction(), nullptr);
  EXPECT_FALSE(actor_->ReplayCurrentSingleActionBySourceRule()) << "nothing left to replay";
}

TEST_F(QxActorFlashGoTest, DestroyingTheTopObjectFromOutsideLeavesADisposablePlayer) {
  Play({stand_});
  // Takes the whole hierarchy away behind the actor's back, as a scene being torn down would. The
  // cached instances below it go too, and the steps that follow must cope with that.
  Object::DestroyImmediate(actor_->TopObject());
  StepFrames(2, kFrame);
  Play({attack_});
  EXPECT_TRUE(actor_->IsCurrentActionEndedBySourceRule()) << "no top object: nothing can be shown";
  // Dispose must still work when the objects it would release are already gone.
  actor_->Dispose();
  EXPECT_TRUE(actor_->IsDisposed());
}

}  // namespace
}  // namespace nv1::game
