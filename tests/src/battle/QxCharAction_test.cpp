// A character's action machine on the real actor player and the fixture's clips of animation
// set 7: swings land on their collision frames, crits swing ATTACK3, the chain of finished
// actions through death, the boss callback and revivals, stuns, and the slides.
#include "src/battle/QxCharAction.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "src/battle/BattleFixture.h"

namespace nv1::game {
namespace {

class QxCharActionTest : public testing::BattleFixtureTest {
 protected:
  static STANDARD_ACTION TypeOf(const QxChar& c) { return c.action ? c.action->actionType : STANDARD_ACTION::ACTION_MOVE; }
  // Frames until the character's action is of that type (at most limit).
  int FramesUntil(const QxChar& c, STANDARD_ACTION type, int limit = 600, float speed = 1) {
    for (int n = 0; n < limit; ++n) {
      if (c.action && c.action->actionType == type) return n;
      Frame(speed);
    }
    return -1;
  }
  static BUFFER_INFO Buffer(BUFFER_TYPE type, float value, int time) { return {type, value, time, BUFFER_OR_DEBUFFER::BUFFER}; }
};

TEST_F(QxCharActionTest, TheClipSetIsRegisteredWithBothFacingsAndTheBodySize) {
  auto c = AddFighter(1, Vector2(300, 200));
  EXPECT_TRUE(c->isAnimationLoad);
  EXPECT_EQ(c->width, 60);
  EXPECT_EQ(c->height, 150);
  EXPECT_EQ(c->warningRange.x, 150);
  EXPECT_EQ(c->warningRange.y, 120);
  EXPECT_FALSE(c->isHaveAttack2);
  EXPECT_TRUE(c->isHaveAttack3);
  for (const char* key : {"ani_1", "ani_r_1", "ani_2", "ani_r_2", "ani_9", "ani_4", "ani_r_19", "ani_r_14", "ani_18"}) {
    EXPECT_TRUE(c->elementList.contains(key)) << key;
  }
  EXPECT_FALSE(c->elementList.contains("ani_3"));
  EXPECT_FALSE(c->elementList.contains("ani_r_17"));  // no fourth skill clip
  // The left-facing clip is the mirrored right one, or the mirrored "_r" variant where the
  // content has one; the clips and variants the set does not have are absent without a word.
  c->dir = DIR::DIR_LEFT;
  c->SetAction_Stand();
  StepFrames(1);
  const auto* shown = c->flashGo->currentActionInstance();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->ActionObject->name(), "mov_stand_char7_flip");
  EXPECT_EQ(shown->ActionObject->transform()->localScale().x, -1);
  c->SetActionAndAnimation(std::make_shared<QxCharAction>(STANDARD_ACTION::ACTION_BE_HITED), 0);
  StepFrames(1);
  shown = c->flashGo->currentActionInstance();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->ActionObject->name(), "mov_hit_char7_r");
  EXPECT_EQ(shown->ActionObject->transform()->localScale().x, -1);
  EXPECT_EQ(log_->Messages(LogLevel::Warning), std::vector<std::string>{});
}

TEST_F(QxCharActionTest, ASwingLandsOnePartOfItsBlowOnEachCollisionFrame) {
  auto hitter = AddFighter(1, Vector2(300, 200), 100, 90);
  auto victim = AddFighter(2, Vector2(360, 200), 1000);
  victim->SetAction_Win();  // busy: the hits do not interrupt it
  hitter->SetAction_Attack(victim);
  ASSERT_FALSE(static_cast<QxCharAttackAction*>(hitter->action.get())->isCri);
  EXPECT_EQ(hitter->dir, DIR::DIR_RIGHT);
  std::vector<float> hpAfterHits;
  for (int i = 0; i < 60 && TypeOf(*hitter) == STANDARD_ACTION::ACTION_ATTACK1; ++i) {
    const float before = victim->hp;
    Frame();
    if (victim->hp != before) hpAfterHits.push_back(victim->hp);
  }
  // 90 attack against 0 defence in three parts of 30.
  EXPECT_EQ(hpAfterHits, (std::vector<float>{970, 940, 910}));
  EXPECT_EQ(TypeOf(*hitter), STANDARD_ACTION::ACTION_STAND);
  EXPECT_GT(hitter->atkCooldownLeftTime, 0);  // the second of cooldown started with the swing
}

TEST_F(QxCharActionTest, ACritSwingsAttack3AndIsCounted) {
  auto hitter = AddFighter(1, Vector2(300, 200));
  auto victim = AddFighter(2, Vector2(200, 200), 1000);
  hitter->isNextAttackMustCri = true;
  hitter->SetAction_Attack(victim);
  EXPECT_EQ(hitter->currentAniKey, "ani_4");  // facing left, toward the victim
  EXPECT_EQ(hitter->lastBattleCriNum, 1);
  EXPECT_FALSE(hitter->isNextAttackMustCri);
  EXPECT_EQ(hitter->GetCurrentCollisionFrameNum(), 2);
  hitter->cri = 0;
  hitter->SetAction_Attack(victim);
  EXPECT_EQ(hitter->currentAniKey, "ani_2");
}

TEST_F(QxCharActionTest, EachCollisionQueryConsumesOneFrame) {
  auto c = AddFighter(1, Vector2(300, 200));
  c->SetCurrentAni("ani_r_2", 0);
  Frames(40);  // every collision frame of the clip has passed, none consumed
  EXPECT_TRUE(c->IsCurrentElementCollision());
  EXPECT_TRUE(c->IsCurrentElementCollision());
  EXPECT_TRUE(c->IsCurrentElementCollision());
  EXPECT_FALSE(c->IsCurrentElementCollision());
}

TEST_F(QxCharActionTest, AnActionWithoutItsTemplateEndsAtOnceWithAWarning) {
  auto c = AddFighter(1, Vector2(300, 200));
  c->SetAction_FallDown();  // no mov_dead_2_char7
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "QxFlashActor 动画未注册: ani_11"));
  EXPECT_FALSE(c->HasCurrentElement());
  Frame();
  EXPECT_EQ(TypeOf(*c), STANDARD_ACTION::ACTION_GET_UP);
}

TEST_F(QxCharActionTest, AStunFreezesAStandingCharacterButNotItsSwing) {
  auto walker = AddFighter(1, Vector2(300, 200));
  walker->currentGoal = std::make_shared<QxCharGoalMoveTo>(Vector2(600, 200));
  walker->SetAction_Stand();
  walker->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_STUNE, 0, 2), false);
  auto hitter = AddFighter(2, Vector2(500, 200), 100, 90);
  auto victim = AddFighter(3, Vector2(560, 200), 1000);
  victim->SetAction_Win();
  hitter->SetAction_Attack(victim);
  hitter->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_STUNE, 0, 2), false);
  Frames(60);
  EXPECT_EQ(walker->currentPos.x, 300);  // neither walked nor turned
  EXPECT_EQ(TypeOf(*walker), STANDARD_ACTION::ACTION_STAND);
  EXPECT_FLOAT_EQ(victim->hp, 910);  // all three hits landed
  EXPECT_EQ(TypeOf(*hitter), STANDARD_ACTION::ACTION_STAND);
  Frames(70);  // the stun has run out: the walk begins
  EXPECT_GT(walker->currentPos.x, 300);
  EXPECT_EQ(walker->dir, DIR::DIR_RIGHT);
}

TEST_F(QxCharActionTest, ADeadBossReportsItsFallBeforeLyingDeadAndLiesAWallSecondAtSlowSpeed) {
  auto boss = AddFighter(9, Vector2(300, 200));
  controller_.currentStage->bossId = 9;
  boss->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 20, 30), false);
  boss->ChangeHp(-100);
  boss->SetAction_Down(nullptr);
  const double start = QxBattleClockSeconds();
  ASSERT_EQ(controller_.battleResut, BATTLE_RESULT::BATTLE_RESULT_NONE);
  // At battle speed 0.3 the 0.3 s fall clip takes 1 s, then it lies 1 s of wall clock.
  ASSERT_GE(FramesUntil(*boss, STANDARD_ACTION::ACTION_DEAD, 600, 0.3f), 0);
  const double lay = QxBattleClockSeconds() - start;
  EXPECT_NEAR(lay, 2.0, 0.1);
  EXPECT_EQ(controller_.battleResut, BATTLE_RESULT::BATTLE_RESULT_WIN);  // the boss's fall ended
  EXPECT_FALSE(boss->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));  // timed buffers go at death
}

TEST_F(QxCharActionTest, RevivalsRaiseAHeroAsOftenAsItsRebornValue) {
  for (int reborn : {1, 2}) {
    auto hero = AddFighter(reborn, Vector2(300, 200));
    hero->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_REBORN, static_cast<float>(reborn), 0), true);
    int revivals = 0;
    for (int death = 0; death < 3; ++death) {
      hero->ChangeHp(-1000);
      hero->SetAction_Down(nullptr);
      ASSERT_GE(FramesUntil(*hero, STANDARD_ACTION::ACTION_DEAD), 0);
      Frame();
      if (!hero->IsDead()) {
        ++revivals;
        EXPECT_FLOAT_EQ(hero->hp, 100);
        EXPECT_EQ(TypeOf(*hero), STANDARD_ACTION::ACTION_STAND);
      }
    }
    EXPECT_EQ(revivals, reborn);
    EXPECT_EQ(hero->rebornTime, reborn);
    EXPECT_EQ(TypeOf(*hero), STANDARD_ACTION::ACTION_DEAD);
    world_.RemoveActorFromWorld(hero);
  }
}

// A character given its hit points back while it lies dead (a revival skill) gets up instead of
// lying alive for ever.
TEST_F(QxCharActionTest, ACharacterRevivedWhileLyingDeadStandsUp) {
  auto hero = AddFighter(1, Vector2(300, 200));
  hero->ChangeHp(-1000);
  hero->SetAction_Down(nullptr);
  ASSERT_GE(FramesUntil(*hero, STANDARD_ACTION::ACTION_DEAD), 0);
  Frames(3);
  ASSERT_EQ(TypeOf(*hero), STANDARD_ACTION::ACTION_DEAD);
  hero->ReviveToFullHp();
  Frame();
  EXPECT_EQ(TypeOf(*hero), STANDARD_ACTION::ACTION_STAND);
  EXPECT_EQ(hero->rebornTime, 0);  // not one of its own revivals
}

// A dead character in a stand action would never reach ACTION_DEAD: no boss callback, no
// revival, no leaving the field. The machine presents its death instead.
TEST_F(QxCharActionTest, ADeadCharacterFoundStandingIsSentIntoItsDeath) {
  auto boss = AddFighter(9, Vector2(300, 200));
  controller_.currentStage->bossId = 9;
  boss->ChangeHp(-1000);
  boss->SetAction_Stand();
  ASSERT_GE(FramesUntil(*boss, STANDARD_ACTION::ACTION_DEAD), 0);
  EXPECT_EQ(controller_.battleResut, BATTLE_RESULT::BATTLE_RESULT_WIN);
}

TEST_F(QxCharActionTest, AKnockDownSlidesAwayUntilItsSpeedIsSpentAndNeverPastTheSafeBound) {
  auto near = AddFighter(1, Vector2(1050, 200));
  auto far = AddFighter(2, Vector2(500, 200));
  // Dead, so that they lie on after the clip and the slide runs its course.
  near->ChangeHp(-1000);
  far->ChangeHp(-1000);
  QxObject attacker;
  attacker.currentPos = Vector2(0, 200);
  near->SetAction_Down(&attacker);  // faces left, slides right
  far->SetAction_Down(&attacker);
  EXPECT_EQ(near->dir, DIR::DIR_LEFT);
  Frames(60);
  EXPECT_EQ(near->currentPos.x, 1106);
  // 300 px/s losing 450 each second: 100 px in 0.67 s.
  EXPECT_NEAR(far->currentPos.x, 600, 5);
}

TEST_F(QxCharActionTest, AFallBackSlidesToTheFarBoundThenFalls) {
  auto c = AddFighter(1, Vector2(500, 200));
  QxObject attacker;
  attacker.currentPos = Vector2(700, 200);
  c->SetAction_FallBack(&attacker);  // faces right, thrown left
  ASSERT_GE(FramesUntil(*c, STANDARD_ACTION::ACTION_GET_UP), 0);
  EXPECT_EQ(c->currentPos.x, 30);
}

TEST_F(QxCharActionTest, AStandGoalRunsOnTheWallClock) {
  auto c = AddFighter(1, Vector2(500, 200));
  c->SetAction_Stand();
  c->currentGoal = std::make_shared<QxCharGoalStand>(1.0f);
  Frames(30, 0.3f);
  EXPECT_TRUE(c->currentGoal);
  Frames(31, 0.3f);
  EXPECT_FALSE(c->currentGoal);
}

TEST_F(QxCharActionTest, AHealAtItsCollisionFrameHealsPlaysTheEffectAndMarksTheGoal) {
  auto healer = AddFighter(1, Vector2(300, 200), 100, 25);
  healer->isAIControl = false;
  auto patient = AddFighter(2, Vector2(400, 200), 100);
  patient->ChangeHp(-90);
  patient->SetAction_Win();
  auto goal = std::make_shared<QxCharGoalHeal>(patient);
  healer->currentGoal = goal;
  healer->SetAction_Stand();
  Frames(40);
  EXPECT_FLOAT_EQ(patient->hp, 10 + 3 * 25);  // the heal clip is the swing: three collision frames
  EXPECT_TRUE(goal->hasHealedTarget);
  EXPECT_EQ(healer->dir, DIR::DIR_RIGHT);
}

TEST_F(QxCharActionTest, AHeroHealersHealGivesEveryLivingEnemyAggroAndTheDeadGainNothing) {
  auto healer = AddHero(1, Vector2(300, 200), 100, 25);
  healer->aggroValue = 8;
  healer->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_HEAL_WITH_ATK_UP, 20, 5), true);
  auto patient = AddHero(2, Vector2(400, 200), 100);
  auto watcher = AddEnemy(20, Vector2(800, 200));
  auto fallen = AddEnemy(21, Vector2(800, 300));
  fallen->hp = 0;
  watcher->SetAction_Win();
  fallen->SetAction_Win();
  patient->ChangeHp(-90);
  patient->SetAction_Win();
  healer->SetAction_Heal(patient);
  ASSERT_GE(FramesUntil(*healer, STANDARD_ACTION::ACTION_STAND), 0);
  ASSERT_EQ(watcher->aggroArray.size(), 1u);
  EXPECT_EQ(watcher->aggroArray[0].aggroValue, 3 * 8);  // once per collision frame
  EXPECT_TRUE(fallen->aggroArray.empty());
  EXPECT_TRUE(patient->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));
  // A patient that dies during the swing gains no buffer and gives no aggro.
  patient->RemoveBuffer(patient->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));
  patient->hp = 0;
  healer->SetAction_Heal(patient);
  ASSERT_GE(FramesUntil(*healer, STANDARD_ACTION::ACTION_STAND), 0);
  EXPECT_FALSE(patient->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));
  EXPECT_EQ(watcher->aggroArray[0].aggroValue, 3 * 8);
  EXPECT_FLOAT_EQ(patient->hp, 0);
}

TEST_F(QxCharActionTest, AHealerWhoseTargetDiesDuringTheSwingStillGetsItsOwnGainAndEffect) {
  struct Case {
    bool patientDies;
    float patientHp;
    bool patientBuffed;
  };
  // Three collision frames: a heal of 25 each, a self-heal of 40 % of atk 25 = 10 each.
  for (const Case& c : {Case{false, 10 + 3 * 25, true}, Case{true, 0, false}}) {
    world_.ClearAllObjects();
    controller_.battleHeroArray.clear();
    auto healer = AddHero(1, Vector2(300, 200), 100, 25);
    healer->ChangeHp(-50);
    healer->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_HEAL_WITH_SELF_HEAL, 40, 0), true);
    healer->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_HEAL_WITH_DEF_UP, 20, 5), true);
    auto patient = AddHero(2, Vector2(400, 200), 100);
    patient->ChangeHp(-90);
    patient->SetAction_Win();
    healer->SetAction_Heal(patient);
    if (c.patientDies) patient->hp = 0;
    std::set<std::shared_ptr<QxObject>> healEffects;  // held, so that no address is seen twice
    for (int n = 0; n < 120 && !(healer->action && healer->action->actionType == STANDARD_ACTION::ACTION_STAND); ++n) {
      Frame();
      for (const auto& object : world_.objectArray) {
        if (const auto* e = dynamic_cast<const QxElementObject*>(object.get()); e && e->elementName == "mov_eff_5")
          healEffects.insert(object);
      }
    }
    ASSERT_TRUE(healer->action && healer->action->actionType == STANDARD_ACTION::ACTION_STAND) << c.patientDies;
    EXPECT_EQ(healEffects.size(), 3u) << c.patientDies;
    EXPECT_FLOAT_EQ(healer->hp, 50 + 3 * 10) << c.patientDies;
    EXPECT_FLOAT_EQ(patient->hp, c.patientHp) << c.patientDies;
    EXPECT_EQ(patient->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF), c.patientBuffed) << c.patientDies;
  }
}

TEST_F(QxCharActionTest, SpeedBuffersSetTheClipRateAndALoweredDefenceShowsItsEffect) {
  auto c = AddFighter(6, Vector2(300, 200));
  c->SetAction_Move();
  c->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD, 25, 1), false);
  EXPECT_FLOAT_EQ(c->flashGo->currentActionPlaybackSpeed(), 2.0f);  // scale 1 - 2 x 0.25
  c->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD, 60, 1), false);
  EXPECT_NEAR(c->flashGo->currentActionPlaybackSpeed(), 1 / 0.3f, 1e-4);  // never faster than 1 / 0.3
  c->RemoveBuffer(c->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD));
  EXPECT_FLOAT_EQ(c->flashGo->currentActionPlaybackSpeed(), 1.0f);
  c->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, 20, 3), false);
  c->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, -20, 3), false);
  EXPECT_EQ(EffectNames(), std::vector<std::string>{"mov_eff_26"});
}

TEST_F(QxCharActionTest, TheTouchRectangleIncludesItsLeftAndBottomEdgesOnly) {
  auto c = AddFighter(1, Vector2(300, 200));  // 60 x 150 from its stand template
  const float half = (60 + 30) / 2.0f;
  EXPECT_TRUE(c->IsHit(Vector2(300 - half, 200)));
  EXPECT_FALSE(c->IsHit(Vector2(300 + half, 200)));
  EXPECT_TRUE(c->IsHit(Vector2(300, 150)));
  EXPECT_FALSE(c->IsHit(Vector2(300, 350)));
  const Rect body = c->GetCollisonRect();
  EXPECT_EQ(body.x, 270);
  EXPECT_EQ(body.y, 175);
  EXPECT_EQ(body.width, 60);
  EXPECT_EQ(body.height, 50);
}

}  // namespace
}  // namespace nv1::game
