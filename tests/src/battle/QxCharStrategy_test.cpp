// Strategies, attack orders, slots and aggro, in a headless battle on the real actor player:
// fighters of the fixture's animation set 7 (60 x 150, swings with collisions at frames 2, 5
// and 8) stepped by the battle host frame by frame.
#include <gtest/gtest.h>

#include "src/anim/AnimFixturePackage.h"
#include "src/app/QxCommon.h"
#include "src/battle/QxSkillInfo.h"
#include "src/battle/Nv1BattleTargetingSettings.h"
#include "support/BattleHost.h"

namespace nv1::game {
namespace {

// Most tests place fighters by hand and give orders directly, and several never step a frame. What
// they then check is the state the order itself left, not the result of walking or fighting.
class QxCharStrategyTest : public testing::AnimFixtureTest {
 protected:
  // The targeting settings are reached through static calls and outlive a test, so they are reset
  // here and again in TearDown. Otherwise a detection range or smart healing choice made in one
  // test would steer the next.
  void SetUp() override {
    AnimFixtureTest::SetUp();
    log_ = std::make_unique<LogCapture>();
    Nv1BattleTargetingSettings::ResetForTests();
    host_ = std::make_unique<testing::BattleHost>(wallClock());
  }
  // Undoes SetUp in reverse order, so the host and its fighters go while the log capture and the
  // base fixture still exist.
  void TearDown() override {
    host_.reset();
    Nv1BattleTargetingSettings::ResetForTests();
    log_.reset();
    AnimFixtureTest::TearDown();
  }
  GameViewController& controller() { return host_->controller(); }

  // Fills only the base values of a hero. The tests read or change hp and maxHp only after AddHero
  // has returned, while Enemy below writes its working values itself.
  std::shared_ptr<QxHero> Hero(int charId, Vector2 pos, int hp = 300, int atk = 30) {
    auto hero = std::make_shared<QxHero>();
    hero->charId = charId;
    hero->aniId = 7;
    hero->baseHp = hp;
    hero->baseAtk = atk;
    hero->baseAtkInterval = 1;
    hero->baseMoveSpeed = 120;
    return host_->AddHero(hero, pos);
  }
  // Sets maxHp and hp together, so an enemy starts unhurt; a test that needs a hurt one lowers hp
  // afterwards.
  std::shared_ptr<QxEnemy> Enemy(int charId, Vector2 pos, float hp = 300, int atk = 30) {
    auto enemy = std::make_shared<QxEnemy>();
    enemy->charId = charId;
    enemy->aniId = 7;
    enemy->maxHp = enemy->hp = hp;
    enemy->atk = atk;
    enemy->atkInterval = 1;
    enemy->moveSpeed = 120;
    return host_->AddEnemy(enemy, pos);
  }
  // Gives null both for a character without a goal and for one whose goal is of another kind, so a
  // null result alone does not tell the two apart. The pointer is borrowed from currentGoal and
  // must not be used once that goal has been replaced.
  static const QxCharGoalAttack* AttackGoal(const QxChar& c) {
    return dynamic_cast<const QxCharGoalAttack*>(c.currentGoal.get());
  }

  std::unique_ptr<LogCapture> log_;
  std::unique_ptr<testing::BattleHost> host_;
};

// Both sides are left to their own strategies: no order is given, and one frame is enough for each
// to pick the other. The frame budgets are seconds times 60, so the first blow has 600 frames and
// the death 1800.
TEST_F(QxCharStrategyTest, AHeroAndAnEnemyMeetOnASlotAndFightUntilOneFalls) {
  auto hero = Hero(1, {200, 200}, 300, 60);
  auto enemy = Enemy(20, {800, 200}, 200, 10);
  host_->Frame();
  ASSERT_NE(AttackGoal(*hero), nullptr);
  EXPECT_EQ(AttackGoal(*hero)->targetActor.lock(), enemy);
  ASSERT_NE(AttackGoal(*enemy), nullptr);
  EXPECT_EQ(AttackGoal(*enemy)->targetActor.lock(), hero);
  // The first blow is struck from a slot: one of them stands on a slot of the other.
  ASSERT_GT(host_->FramesUntil([&] { return enemy->hp < 200 || hero->hp < 300; }, 60 * 10), 0);
  // Either fighter may be the one that reached its slot first, so both directions are asked and
  // one hit is enough.
  EXPECT_TRUE(IsAttackSlot(hero->GetInTargetWhichAttackPos(*enemy)) || IsAttackSlot(enemy->GetInTargetWhichAttackPos(*hero)));
  ASSERT_GT(host_->FramesUntil([&] { return enemy->IsDead(); }, 60 * 30), 0);
  EXPECT_GT(hero->hp, 0);
  // Death and removal are separate states: the enemy counts as dead first and may be taken away
  // only later, here within 300 frames.
  ASSERT_GT(host_->FramesUntil([&] { return enemy->IsNeedRemove(); }, 60 * 5), 0);
}

// The heroes stand at x 300, 310, 320 and 330, all left of the enemy, yet the second one is sent
// to the right slot. No frame runs between the orders, so a slot counts as taken through the goal
// of the hero heading for it, before anyone stands there.
TEST_F(QxCharStrategyTest, MeleeAttackersTakeTheSideSlotsNearestFirstThenTheUpperOnes) {
  auto enemy = Enemy(20, {568, 200});
  enemy->isAIControl = false;  // it stays where it is: heroes are no enemies' rule
  std::vector<ATTACK_POS> taken;
  for (int i = 0; i < 4; ++i) {
    auto hero = Hero(1 + i, {300.0f + 10 * i, 200});
    hero->DoAttack(enemy);
    ASSERT_NE(AttackGoal(*hero), nullptr) << i;
    taken.push_back(AttackGoal(*hero)->attackPos);
  }
  using P = ATTACK_POS;
  EXPECT_EQ(taken, (std::vector<P>{P::ATTACK_POS_LEFT, P::ATTACK_POS_RIGHT, P::ATTACK_POS_LEFT_UP, P::ATTACK_POS_RIGHT_UP}));
  // An order on the current target changes nothing.
  auto first = controller().battleHeroArray.front();
  // Comparing addresses shows that the goal object itself is kept. A goal rebuilt for the same
  // target and slot would lose the progress of the running attack.
  const auto* goal = AttackGoal(*first);
  first->DoAttack(enemy);
  EXPECT_EQ(AttackGoal(*first), goal);
}

// All five heroes start from the same point, so the order of the slots comes from the search and
// from what is already taken. At y 420 the two lower slots stand in for the upper ones, which
// again makes four.
TEST_F(QxCharStrategyTest, AnEnemyAtY420OffersNoUpperSlotsSoAFifthAttackerGetsNoGoal) {
  auto enemy = Enemy(20, {568, 420});
  using P = ATTACK_POS;
  const std::vector<P> expected{P::ATTACK_POS_LEFT, P::ATTACK_POS_RIGHT, P::ATTACK_POS_LEFT_DOWN, P::ATTACK_POS_RIGHT_DOWN};
  for (size_t i = 0; i < 5; ++i) {
    auto hero = Hero(1 + static_cast<int>(i), {300, 400});
    hero->DoAttack(enemy);
    // Indexes 0 to 3 have an expected slot; index 4 is the attacker left over, and its order must
    // leave it without a goal rather than sharing a slot.
    if (i < expected.size()) {
      ASSERT_NE(AttackGoal(*hero), nullptr) << i;
      EXPECT_EQ(AttackGoal(*hero)->attackPos, expected[i]);
    } else {
      EXPECT_EQ(hero->currentGoal, nullptr);
    }
  }
}

TEST_F(QxCharStrategyTest, AnAttackerOnAFreeSlotKeepsItAndStrikesWithoutWalking) {
  auto enemy = Enemy(20, {568, 200});
  // The start position is only a placeholder, because the slot's position is computed for a given
  // attacker and so needs the hero to exist first.
  auto hero = Hero(1, {0, 0});
  hero->currentPos = enemy->GetBeAttackPosPosition(ATTACK_POS::ATTACK_POS_RIGHT_UP, *hero);
  const Vector2 start = hero->currentPos;
  hero->DoAttack(enemy);
  ASSERT_NE(AttackGoal(*hero), nullptr);
  // The upper right slot went to the fourth attacker in the side slot test. Getting it here with
  // every slot free shows that standing on a slot outranks the usual order.
  EXPECT_EQ(AttackGoal(*hero)->attackPos, ATTACK_POS::ATTACK_POS_RIGHT_UP);
  host_->Frame();
  ASSERT_NE(hero->action, nullptr);
  EXPECT_EQ(hero->action->actionType, STANDARD_ACTION::ACTION_ATTACK1);
  // The exact comparison is intended: even a single step of walking before the swing would change
  // the position.
  EXPECT_EQ(hero->currentPos, start);
}

// Traces the totals: a and b both reach 30 and the enemy stays with a, then b reaches 31 and takes
// the goal. A challenger must exceed the current leader, so equal aggro does not make an enemy
// swing back and forth.
TEST_F(QxCharStrategyTest, TheFirstOfEqualAggroKeepsTheEnemyAndOneMoreSwitchesItsGoal) {
  auto a = Hero(1, {300, 200});
  auto b = Hero(2, {300, 300});
  auto enemy = Enemy(20, {700, 200});
  // The order sets the enemy's own target as well as the goal's, which is why a is still found in
  // targetActor after the goal has turned to b.
  enemy->DoAttack(a);
  enemy->AddAggro(a, 30);
  enemy->AddAggro(b, 30);
  EXPECT_EQ(AttackGoal(*enemy)->targetActor.lock(), a);
  enemy->AddAggro(b, 1);
  EXPECT_EQ(AttackGoal(*enemy)->targetActor.lock(), b);
  EXPECT_EQ(enemy->targetActor.lock(), a);  // only the goal turns
  enemy->AddAggro(nullptr, 50);
  enemy->AddAggro(a, 0);
  b->hp = 0;  // the dead give no aggro and are skipped
  enemy->AddAggro(b, 100);
  EXPECT_EQ(enemy->aggroArray.size(), 2u);
  // Still 31 and not 131: the 100 offered for the dead b was dropped. Its old entry remains in the
  // array, so the search for the maximum has to pass over it and returns a with 30.
  EXPECT_EQ(enemy->aggroArray[1].aggroValue, 31);
  EXPECT_EQ(enemy->GetMaxAggroHero(), a);
}

// Aggro turns only the attack goal's target: its slot and the enemy's own target stay, also when
// another enemy holds that slot on the new target, and when every slot there is held.
TEST_F(QxCharStrategyTest, AnEnemyTurnedByAggroKeepsItsSlotAndItsOwnTarget) {
  struct Case {
    const char* what;
    std::vector<ATTACK_POS> heldOnB;  // slots other enemies hold on the new target
  };
  // The upper slots of a hero at y 400 lie above the field: four slots in all.
  const Case cases[] = {
      {"slot free", {}},
      {"slot held", {ATTACK_POS::ATTACK_POS_RIGHT}},
      {"surrounded",
       {ATTACK_POS::ATTACK_POS_RIGHT, ATTACK_POS::ATTACK_POS_LEFT, ATTACK_POS::ATTACK_POS_RIGHT_DOWN,
        ATTACK_POS::ATTACK_POS_LEFT_DOWN}},
  };
  // Each case uses id to id + 2 for its main fighters and id + 3 onwards for the holders, at most
  // id + 6. The step of 10 keeps the ids of the cases apart, since earlier fighters stay in the
  // host.
  int id = 20;
  for (const Case& c : cases) {
    auto a = Hero(id, {300, 200});
    auto b = Hero(id + 1, {300, 400});
    auto turning = Enemy(id + 2, {700, 200});
    turning->DoAttack(a);
    ASSERT_EQ(AttackGoal(*turning)->attackPos, ATTACK_POS::ATTACK_POS_RIGHT) << c.what;
    std::vector<std::shared_ptr<QxEnemy>> holders;
    for (const ATTACK_POS slot : c.heldOnB) {
      holders.push_back(Enemy(id + 3 + static_cast<int>(holders.size()), {700, 400}));
      // Sets the slot directly instead of searching for one, so the holders occupy it by their
      // goal alone while all of them stand at the same point.
      holders.back()->SetAttackGoal(b, slot);
    }
    // A hero healer's heal of a hurt ally taunts every living enemy.
    b->hp -= 10;
    b->aggroValue = 10;
    controller().AddAllAggro(b, b->aggroValue);
    EXPECT_EQ(AttackGoal(*turning)->targetActor.lock(), b) << c.what;
    EXPECT_EQ(AttackGoal(*turning)->attackPos, ATTACK_POS::ATTACK_POS_RIGHT) << c.what;
    EXPECT_EQ(turning->targetActor.lock(), a) << c.what;
    // The slot searches see it: the slot is taken on the new target and free on the old one.
    const int right = 1 << static_cast<int>(ATTACK_POS::ATTACK_POS_RIGHT);
    // The result is a bit mask with one bit for each free slot, at the position of its ATTACK_POS
    // value. In the first case no other enemy is on b, so the missing right bit can come only from
    // the turned enemy's goal.
    EXPECT_EQ(controller().GetEmptyAttackPos(b.get(), nullptr) & right, 0) << c.what;
    EXPECT_EQ(controller().GetEmptyAttackPos(a.get(), nullptr) & right, right) << c.what;
    id += 10;
  }
}

// Runs once for each end of the field's width. There is no hero in the battle, so nothing but the
// patrol rule can give the boss a goal.
TEST_F(QxCharStrategyTest, ABossOnAFieldEdgePatrolsAtOnceAndNeverRecursesEvenWhenItCannotMove) {
  for (const float edge : {0.0f, 1136.0f}) {
    auto boss = Enemy(30, {edge, 200});
    boss->sourceEnemyStratey = static_cast<ENENMY_STRATEGY>(QxEnemy::PatrolBossStrategy);
    boss->movePos.assign(QxEnemy::PatrolBossMovePos.begin(), QxEnemy::PatrolBossMovePos.end());
    // Called after the strategy and the route are set, and the full 15 on the move timer is
    // checked before any frame has run.
    boss->Recover();
    ASSERT_FLOAT_EQ(boss->nextMoveTimeLeft, 15);
    // Tied to the edge: every tick finds it there again.
    boss->AddBufferByBufferInfo({BUFFER_TYPE::BUFFER_TYPE_TIE, 0, 1, BUFFER_OR_DEBUFFER::DEBUFFER}, false);
    host_->Frames(3);
    EXPECT_EQ(boss->currentPos.x, edge);
    boss->RemoveBuffer(boss->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_TIE));
    // Read after the tied frames, so the expected target is the entry following wherever the index
    // stands by then. The modulo wraps from the last of the four route points to the first.
    const int index = boss->movePosIndex;
    host_->Frame();
    const auto* walk = dynamic_cast<const QxCharGoalMoveTo*>(boss->currentGoal.get());
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->targetPos, QxEnemy::PatrolBossMovePos[static_cast<size_t>((index + 1) % 4)]);
    EXPECT_NE(boss->currentPos.x, edge);  // its first step ran in the same tick
    EXPECT_EQ(boss->action->actionType, STANDARD_ACTION::ACTION_MOVE);
    EXPECT_FLOAT_EQ(boss->nextMoveTimeLeft, 15);
    // The boss is listed by the stage and held by the world, so it is taken out of both; otherwise
    // the second edge would start with the first boss still present.
    host_->stage().currentEnemyArray.clear();
    controller().world.RemoveActorFromWorld(boss);
  }
}

TEST_F(QxCharStrategyTest, ABossFightsBetweenPatrolsAndLeavesTheFightWhenItsTimerRunsOut) {
  // With 100000 hp against an attack of 1 neither side can fall during the wait, so the end of the
  // fight must come from the timer.
  auto hero = Hero(1, {300, 200}, 100000, 1);
  auto boss = Enemy(30, {600, 200}, 100000, 1);
  boss->sourceEnemyStratey = static_cast<ENENMY_STRATEGY>(QxEnemy::PatrolBossStrategy);
  boss->movePos.assign(QxEnemy::PatrolBossMovePos.begin(), QxEnemy::PatrolBossMovePos.end());
  boss->Recover();
  host_->Frame();
  ASSERT_NE(AttackGoal(*boss), nullptr);
  // The move timer of 15 seconds is 900 frames. The accepted window runs from above 840 to 960, so
  // leaving the fight early fails just as never leaving does.
  ASSERT_GT(host_->FramesUntil([&] { return dynamic_cast<const QxCharGoalMoveTo*>(boss->currentGoal.get()); }, 60 * 16), 60 * 14);
  EXPECT_EQ(boss->movePosIndex, 1);
}

// The melee hero is only 120 from the near enemy and still stands. The ranged one is 320 from it
// and 700 from the far one, and attacks from the FAR position, which is not one of the slots
// around a target.
TEST_F(QxCharStrategyTest, WithDetectionNoneAMeleeHeroStandsWhileARangedOneShootsTheNearest) {
  Nv1BattleTargetingSettings::SetDetectionRangeInMemory(Nv1BattleDetectionRange::None);
  auto melee = Hero(1, {500, 200});
  auto ranged = Hero(2, {300, 200});
  ranged->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  auto near = Enemy(20, {620, 200});
  auto far = Enemy(21, {1000, 200});
  near->isAIControl = far->isAIControl = false;  // enemies under the heroes' rules find nothing
  host_->Frame();
  EXPECT_NE(dynamic_cast<const QxCharGoalStand*>(melee->currentGoal.get()), nullptr);
  ASSERT_NE(AttackGoal(*ranged), nullptr);
  EXPECT_EQ(AttackGoal(*ranged)->targetActor.lock(), near);
  EXPECT_EQ(AttackGoal(*ranged)->attackPos, ATTACK_POS::ATTACK_POS_FAR);
  // Small: the warning rectangle (150 x 120) holds the near enemy, 120 away.
  Nv1BattleTargetingSettings::SetDetectionRangeInMemory(Nv1BattleDetectionRange::Small);
  // Dropping the goal makes the next frame choose again under the new setting.
  melee->currentGoal.reset();
  host_->Frame();
  EXPECT_EQ(AttackGoal(*melee), nullptr);
  // The two placements bracket the range: with the enemy at x 620, a distance of 120 gives no
  // attack goal and a distance of 60 gives one.
  melee->currentPos.x = 560;
  melee->currentGoal.reset();
  host_->Frame();
  ASSERT_NE(AttackGoal(*melee), nullptr);
  EXPECT_EQ(AttackGoal(*melee)->targetActor.lock(), near);
}

TEST_F(QxCharStrategyTest, ASummonFollowsItsOwnerAndJoinsItsOwnersFight) {
  auto owner = Hero(1, {300, 200});
  auto dog = Hero(9, {700, 200});
  dog->owner = owner;
  dog->isCantBeAttack = true;
  // With no detection the owner picks no target of its own, so targetActor holds just what the
  // test writes into it below.
  Nv1BattleTargetingSettings::SetDetectionRangeInMemory(Nv1BattleDetectionRange::None);  // the owner waits
  host_->Frame();
  ASSERT_NE(dynamic_cast<const QxCharGoalMoveToTarget*>(dog->currentGoal.get()), nullptr);
  ASSERT_GT(host_->FramesUntil([&] { return dog->currentGoal == nullptr; }, 60 * 10), 0);
  // The summon starts 400 away and its follow goal ends near a distance of 100; the extra 2 is
  // tolerance for where the last step stops.
  EXPECT_LE(QxCommon::GetDistance(dog->currentPos, owner->currentPos), 100 + 2);
  auto enemy = Enemy(20, {900, 200});
  enemy->isAIControl = false;
  // Only the owner's target is set, not a goal, which shows that the summon joins the fight by
  // reading targetActor.
  owner->targetActor = enemy;
  host_->Frame();
  ASSERT_NE(AttackGoal(*dog), nullptr);
  EXPECT_EQ(AttackGoal(*dog)->targetActor.lock(), enemy);
  owner->targetActor.reset();  // the owner turned away: the summon's goal ends
  host_->Frame();
  EXPECT_EQ(AttackGoal(*dog), nullptr);
}

TEST_F(QxCharStrategyTest, TeamSkillsAimAtTheCastersOwnSide) {
  auto hero = Hero(1, {300, 200});
  auto hurtHero = Hero(2, {300, 300});
  auto enemy = Enemy(20, {600, 200});
  auto hurtEnemy = Enemy(21, {600, 300});
  // Half health makes these two the most hurt of their sides. No frame runs in this test, so the
  // values stay as written.
  hurtHero->hp = hurtHero->maxHp / 2;
  hurtEnemy->hp = hurtEnemy->maxHp / 2;
  // Builds a skill with nothing but its type set, since the type is what decides here whether the
  // ordered target is replaced.
  const auto skill = [](SKILL_TYPE type) {
    auto s = std::make_shared<QxSkill>();
    s->skillType = type;
    return QxSkillInfo(s);
  };
  using S = SKILL_TYPE;
  // The second argument is the target that was ordered. Here it belongs to the other side, so a
  // skill for the whole team falls back to the caster itself.
  EXPECT_EQ(enemy->GetSkillTarget(skill(S::SKILL_TYPE_BONUS_ALL), hero), enemy);
  EXPECT_EQ(enemy->GetSkillTarget(skill(S::SKILL_TYPE_BONUS_TEAMMATE), hero), hurtEnemy);
  EXPECT_EQ(hero->GetSkillTarget(skill(S::SKILL_TYPE_BONUS_TEAMMATE), enemy), hurtHero);
  EXPECT_EQ(hero->GetSkillTarget(skill(S::SKILL_TYPE_REBORN), enemy), hurtHero);
  EXPECT_EQ(enemy->GetSkillTarget(skill(S::SKILL_TYPE_REBORN), hero), hurtEnemy);
  // Aimed at its own side already, or a skill for the other side: as ordered.
  EXPECT_EQ(hero->GetSkillTarget(skill(S::SKILL_TYPE_BONUS_TEAMMATE), hero), hero);
  EXPECT_EQ(hero->GetSkillTarget(skill(S::SKILL_TYPE_REMOTE_ATTACK), enemy), enemy);
}

TEST_F(QxCharStrategyTest, AHeroHealerTurnsToTheMostHurtHeroOnlyWhenItsTargetIsSafe) {
  struct Case {
    const char* what;
    bool healedOnce, tutorial, smartHealing, underMeleeAttack;
    float targetPercent, otherPercent;
    bool switches;
  };
  // The first row meets every condition and each later row breaks just one, so a failing row names
  // the rule that was lost. The limit on the target's health is exclusive: 0.9 allows the switch
  // and 0.8 does not.
  const Case cases[] = {
      {"all conditions hold", true, false, true, false, 0.9f, 0.5f, true},
      {"not healed yet", false, false, true, false, 0.9f, 0.5f, false},
      {"tutorial", true, true, true, false, 0.9f, 0.5f, false},
      {"smart healing off", true, false, false, false, 0.9f, 0.5f, false},
      {"target at 0.8", true, false, true, false, 0.8f, 0.5f, false},
      {"target held by a melee enemy", true, false, true, true, 0.9f, 0.5f, false},
      {"nobody more hurt", true, false, true, false, 0.9f, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old host is destroyed before the next is built. Assigning alone would construct the new
    // one while the old was still alive.
    host_.reset();
    host_ = std::make_unique<testing::BattleHost>(wallClock());
    auto healer = Hero(1, {300, 200});
    healer->attackType = ATTACK_TYPE::ATTACK_TYPE_HEAL;
    auto target = Hero(2, {400, 200});
    auto other = Hero(3, {400, 300});
    target->hp = target->maxHp * c.targetPercent;
    other->hp = other->maxHp * c.otherPercent;
    controller().isTutorialStage = c.tutorial;
    // This setting does not belong to the host and survives its replacement, so every row writes
    // it, whether on or off.
    Nv1BattleTargetingSettings::SetSmartHealingEnabledInMemory(c.smartHealing);
    if (c.underMeleeAttack) {
      auto enemy = Enemy(20, {600, 200});
      // The enemy stands 200 from the target and never moves; its goal on a melee slot is enough
      // to count as holding the target.
      enemy->SetAttackGoal(target, ATTACK_POS::ATTACK_POS_RIGHT);
    }
    healer->DoHeal(target);
    auto goal = std::dynamic_pointer_cast<QxCharGoalHeal>(healer->currentGoal);
    ASSERT_NE(goal, nullptr);
    // Written by hand because no frame runs here and so no heal can land.
    goal->hasHealedTarget = c.healedOnce;
    EXPECT_EQ(goal->TryChangeSmartHealingTarget(*healer), c.switches);
    EXPECT_EQ(goal->targetActor.lock(), c.switches ? other : target);
    // The healer's own target moves together with the goal's, unlike an enemy turned by aggro,
    // which keeps its own.
    EXPECT_EQ(healer->targetActor.lock(), c.switches ? other : target);
    // A switch clears the mark, so the new target must receive a heal before the healer may turn
    // again. Without a switch the mark keeps the value the row gave it.
    EXPECT_EQ(goal->hasHealedTarget, c.healedOnce && !c.switches);
  }
}

TEST_F(QxCharStrategyTest, AHealerHealsTheMostHurtHeroAndSwitchesAfterItsFirstHeal) {
  auto healer = Hero(1, {300, 200}, 300, 40);
  healer->attackType = ATTACK_TYPE::ATTACK_TYPE_HEAL;
  auto a = Hero(2, {400, 200});
  auto b = Hero(3, {400, 300});
  a->hp = 250;  // 0.83 against 0.9: a first, and after one heal of 40 b is the more hurt
  b->hp = 270;
  host_->Frame();
  // The shared pointer keeps this goal alive, so the later wait proves that the same goal object
  // changes its target. A new goal for b would not satisfy it.
  auto goal = std::dynamic_pointer_cast<QxCharGoalHeal>(healer->currentGoal);
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(goal->targetActor.lock(), a);
  // The heal lands on the clip's collision frame; the goal turns to b at its next step.
  ASSERT_GT(host_->FramesUntil([&] { return a->hp > 250; }, 60 * 3), 0);
  // After the heal a has 290 of 300, about 0.97, which is above the 0.8 limit, and b at 0.9 is
  // lower, so both health conditions for a switch hold.
  ASSERT_GT(host_->FramesUntil([&] { return goal->targetActor.lock() == b; }, 60 * 3), 0);
  EXPECT_EQ(healer->targetActor.lock(), b);
}

}  // namespace
}  // namespace nv1::game
