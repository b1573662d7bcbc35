// Hit resolution on fighters of the fixture's animation set 7: the damage of normal and skill
// hits, reflection (which never reflects a reflected blow), the on-hit buffers, blood sucking
// (never for the dead), combos, reactions and death presentations.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Random.h"
#include "src/app/QxDefine.h"
#include "src/battle/BattleFixture.h"
#include "src/battle/QxElementObject.h"
#include "src/battle/QxHalo.h"
#include "src/data/QxHero.h"

namespace nv1::game {
namespace {

class QxCharHitTest : public testing::BattleFixtureTest {
 protected:
  void SetUp() override {
    BattleFixtureTest::SetUp();
    Random::Seed(7);
  }
  void TearDown() override {
    QxDefine::ResetForTests();
    BattleFixtureTest::TearDown();
  }
  static void Give(QxChar& c, BUFFER_TYPE type, float value, int time = 10) {
    c.AddBufferByBufferInfo(BUFFER_INFO(type, value, time, BUFFER_OR_DEBUFFER::BUFFER), false);
  }
  static STANDARD_ACTION TypeOf(const QxChar& c) { return c.action ? c.action->actionType : STANDARD_ACTION::ACTION_MOVE; }
  // A skill instance of one or more entries, owned by the caster.
  static std::shared_ptr<QxSkillInfo> Skill(QxChar& caster, std::vector<BUFFER_INFO> entries,
                                            DEAD_TYPE deadType = DEAD_TYPE::DEAD_TYPE_NORMAL) {
    auto skill = std::make_shared<QxSkill>();
    skill->skillId = 900;
    skill->belongSkillId = -1;
    skill->deadType = deadType;
    skill->bufferInfoArray = std::move(entries);
    return std::make_shared<QxSkillInfo>(&caster, skill);
  }
};

TEST_F(QxCharHitTest, NormalDamageIsSplitOverTheHitsAndRaisedByACrit) {
  struct Case {
    bool isCri;
    float criDmgBonus;
    int hitNum;
    int defRemote;
    int def;
    float each;
  };
  const Case cases[] = {
      {false, 0, 3, 0, 20, 33},    // 120 x 100 / 120 = 100, a third each
      {true, 0.5f, 3, 0, 20, 66},  // 200 on a crit with criDmgBonus 0.5
      {false, 0, 0, 0, 20, 100},   // below 2 counts as one hit
      {false, 0, 1, 100, 0, 60},   // a remote-defence buffer of 100 halves every normal hit
  };
  for (const Case& c : cases) {
    auto attacker = AddFighter<QxHero>(1, Vector2(300, 200), 100, 120, 0);
    auto victim = AddFighter<QxEnemy>(2, Vector2(360, 200), 1000, 0, c.def);
    attacker->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
    attacker->criDmgBonus = c.criDmgBonus;
    if (c.defRemote) Give(*victim, BUFFER_TYPE::BUFFER_TYPE_DEF_REMOTE_ATK, static_cast<float>(c.defRemote));
    const int hits = std::max(1, c.hitNum);
    for (int i = 1; i <= hits; ++i) {
      victim->BeAttacked(*attacker, c.hitNum, c.isCri);
      EXPECT_EQ(victim->hp, 1000 - c.each * static_cast<float>(i)) << c.isCri << " " << c.hitNum << " hit " << i;
    }
    EXPECT_EQ(attacker->comboNum, hits);
    world_.ClearAllObjects();
  }
}

TEST_F(QxCharHitTest, MutualReflectionStrikesBackOnceAndEnds) {
  auto a = AddFighter<QxHero>(1, Vector2(300, 200), 1000, 100, 0);
  auto b = AddFighter<QxEnemy>(2, Vector2(360, 200), 1000, 100, 0);
  Give(*a, BUFFER_TYPE::BUFFER_REF_ATK, 100);  // above every draw of 0..99
  Give(*b, BUFFER_TYPE::BUFFER_REF_ATK, 100);
  b->BeAttacked(*a, 1, false);
  EXPECT_EQ(b->hp, 900);
  EXPECT_EQ(a->hp, 900);  // struck back once; the blow back is not reflected again
  EXPECT_EQ(b->comboNum, 1);
  EXPECT_EQ(a->comboNum, 1);
}

TEST_F(QxCharHitTest, OnlyAMeleeBlowIsReflectedAndAReturnedPartNeverKills) {
  auto ranged = AddFighter<QxHero>(1, Vector2(300, 200), 1000, 100, 0);
  ranged->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  auto melee = AddFighter<QxHero>(3, Vector2(300, 260), 20, 100, 0);
  auto victim = AddFighter<QxEnemy>(2, Vector2(360, 200), 1000, 100, 0);
  Give(*victim, BUFFER_TYPE::BUFFER_REF_ATK_WITH_ATTACK_ATK, 50);
  victim->BeAttacked(*ranged, 1, false);
  EXPECT_EQ(ranged->hp, 1000);
  victim->BeAttacked(*melee, 1, false);  // half of 100 comes back, but not past the last point
  EXPECT_EQ(melee->hp, 1);
}

TEST_F(QxCharHitTest, ASkillHitAppliesItsBuffersWithoutReflectionOrOnHitBuffers) {
  auto caster = AddFighter<QxHero>(1, Vector2(300, 200), 1000, 100, 0);
  auto victim = AddFighter<QxEnemy>(2, Vector2(360, 200), 1000, 100, 0);
  Give(*victim, BUFFER_TYPE::BUFFER_REF_ATK, 100);
  Give(*caster, BUFFER_TYPE::BUFFER_NORMAL_ATK_WITH_SLOWDOWN, -30);
  Give(*caster, BUFFER_TYPE::BUFFER_BLOOD_SUCKING, 50);
  caster->hp = 500;
  auto info = Skill(*caster, {BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_HURT, 200, 0, BUFFER_OR_DEBUFFER::DEBUFFER),
                              BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, -20, 5, BUFFER_OR_DEBUFFER::DEBUFFER)});
  info->hurtBonus = 100;
  info->lastTimeBonus = 2;
  victim->BeAttacked(*caster, info.get(), 2, false);
  EXPECT_EQ(victim->hp, 1000 - 150);  // GetHurt(300, 0) over 2 hits
  EXPECT_EQ(caster->hp, 500);         // no reflection, no blood sucking
  EXPECT_FALSE(victim->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD));
  const auto defDown = victim->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF);
  ASSERT_TRUE(defDown);
  EXPECT_EQ(defDown->bufferInfo.value, -20);
  EXPECT_EQ(defDown->leftTime, 7);
  EXPECT_EQ(caster->comboNum, 1);  // the combo counts skill hits too
  EXPECT_EQ(TypeOf(*victim), STANDARD_ACTION::ACTION_BE_HITED);
}

TEST_F(QxCharHitTest, NoGainForTheDead) {
  // A reflection kills the attacker: its blood sucking gives it nothing.
  auto attacker = AddFighter<QxHero>(1, Vector2(300, 200), 1000, 100, 0);
  auto victim = AddFighter<QxEnemy>(2, Vector2(360, 200), 1000, 100, 0);
  attacker->hp = 50;
  Give(*attacker, BUFFER_TYPE::BUFFER_BLOOD_SUCKING, 100);
  Give(*victim, BUFFER_TYPE::BUFFER_REF_ATK, 100);
  victim->BeAttacked(*attacker, 1, false);
  EXPECT_TRUE(attacker->IsDead());
  EXPECT_EQ(attacker->hp, 0);
  EXPECT_EQ(victim->hp, 900);
  // A shot landing after its shooter died heals nobody either.
  auto shooter = AddFighter<QxHero>(3, Vector2(300, 300), 1000, 100, 0);
  shooter->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  Give(*shooter, BUFFER_TYPE::BUFFER_PASSIVE_BLOOD_SUCKING, 100);
  shooter->ChangeHp(-1000);
  victim->BeAttacked(*shooter, 1, false);
  EXPECT_EQ(victim->hp, 800);
  EXPECT_EQ(shooter->hp, 0);
  // A living attacker sucks its base attack's share, more on a crit.
  auto sucker = AddFighter<QxHero>(4, Vector2(300, 100), 1000, 100, 0);
  sucker->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  sucker->hp = 100;
  Give(*sucker, BUFFER_TYPE::BUFFER_BLOOD_SUCKING, 10);
  victim->BeAttacked(*sucker, 1, true);
  EXPECT_EQ(sucker->hp, 115);
}

TEST_F(QxCharHitTest, EveryTenthHitOfACombo) {
  auto attacker = AddFighter<QxHero>(1, Vector2(300, 200), 1000, 1, 0);
  auto victim = AddFighter<QxEnemy>(2, Vector2(360, 200), 100000, 0, 0);
  attacker->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  Give(*attacker, BUFFER_TYPE::BUFFER_CON_5_HEAL, 10, 100);
  Give(*attacker, BUFFER_TYPE::BUFFER_CON_5_ATK_SPD_UP, 40, 3);
  attacker->comboNum = 10;
  attacker->hp = 500;
  for (int i = 0; i < 5; ++i) victim->BeAttacked(*attacker, 1, false);
  EXPECT_EQ(attacker->hp, 500);  // the 15th heals nothing
  const auto fast = attacker->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD);
  ASSERT_TRUE(fast);
  EXPECT_EQ(fast->bufferInfo.value, 40);
  fast->leftTime = 0.5f;
  for (int i = 0; i < 5; ++i) victim->BeAttacked(*attacker, 1, false);
  EXPECT_EQ(attacker->hp, 600);      // the 20th heals a tenth of max hp
  EXPECT_EQ(fast->leftTime, 3);      // each hit from the 10th on renews the speed-up
}

TEST_F(QxCharHitTest, OnHitBuffersLandOnTheVictim) {
  auto attacker = AddFighter<QxHero>(1, Vector2(300, 200), 1000, 80, 0);
  auto victim = AddFighter<QxEnemy>(2, Vector2(360, 200), 10000, 0, 0);
  attacker->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  Give(*attacker, BUFFER_TYPE::BUFFER_NORMAL_ATK_WITH_STUNE, 100, 2);
  Give(*attacker, BUFFER_TYPE::BUFFER_NORMAL_ATK_WITH_DEF_DOWN, -25, 4);
  Give(*attacker, BUFFER_TYPE::BUFFER_CRI_ATK_WITH_POISON, 50, 6);
  Give(*victim, BUFFER_TYPE::BUFFER_TRIGGER_CRAZY, 100, 5);
  victim->BeAttacked(*attacker, 1, false);  // poison on a plain hit too
  struct Want {
    BUFFER_TYPE type;
    float value;
    float time;
  };
  for (const Want& w : {Want{BUFFER_TYPE::BUFFER_TYPE_STUNE, 0, 2}, Want{BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, -25, 4},
                        Want{BUFFER_TYPE::BUFFER_TYPE_POISON, 40, 6}, Want{BUFFER_TYPE::BUFFER_TYPE_CRAZY, 100, 5}}) {
    const auto b = victim->GetBufferByBufferType(w.type);
    ASSERT_TRUE(b) << static_cast<int>(w.type);
    EXPECT_EQ(b->bufferInfo.value, w.value) << static_cast<int>(w.type);
    EXPECT_EQ(b->leftTime, w.time) << static_cast<int>(w.type);
  }
  const auto effects = EffectNames();
  EXPECT_NE(std::find(effects.begin(), effects.end(), "mov_eff_26"), effects.end());
}

TEST_F(QxCharHitTest, ACritWithBothForcedReactionsPushesABusyVictimBack) {
  auto attacker = AddFighter<QxHero>(1, Vector2(300, 200), 1000, 10, 0);
  auto victim = AddFighter<QxEnemy>(2, Vector2(360, 200), 1000, 10, 0);
  Give(*attacker, BUFFER_TYPE::BUFFER_CRI_ATK_WITH_FALL_BACK, 1);
  Give(*attacker, BUFFER_TYPE::BUFFER_CRI_ATK_WITH_FALL_DOWN, 1);
  victim->SetAction_Attack(attacker);
  victim->BeAttacked(*attacker, 1, true);
  EXPECT_EQ(TypeOf(*victim), STANDARD_ACTION::ACTION_FALL_BACK);
  // Without a crit the busy victim finishes its swing and flashes red.
  auto other = AddFighter<QxEnemy>(3, Vector2(360, 300), 1000, 10, 0);
  other->SetAction_Attack(attacker);
  other->BeAttacked(*attacker, 1, false);
  EXPECT_EQ(TypeOf(*other), STANDARD_ACTION::ACTION_ATTACK1);
  EXPECT_EQ(other->color, Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(other->beHitColorTimeLeft, 4.0f / 30.0f);
}

TEST_F(QxCharHitTest, TheDeathPresentationByVictimAndBlow) {
  QxDefine::isDisableEnemyHeadShotAndSwordDeathPresentation = false;
  auto hero = AddFighter<QxHero>(1, Vector2(300, 200), 1000, 1000, 0);
  hero->attackDeadType = DEAD_TYPE::DEAD_TYPE_HEAD_SHOT;
  auto enemy = AddFighter<QxEnemy>(2, Vector2(360, 200), 10, 1000, 0);
  enemy->attackDeadType = DEAD_TYPE::DEAD_TYPE_HEAD_SHOT;
  auto other = AddFighter<QxEnemy>(3, Vector2(360, 300), 10, 1000, 0);
  auto third = AddFighter<QxEnemy>(4, Vector2(360, 100), 10, 1000, 0);
  Give(*hero, BUFFER_TYPE::BUFFER_KILL_REDUCE_COOLDOWN, -3);
  auto slow = Skill(*hero, {});
  slow->cooldownTimeLeft = 5;
  hero->skillInfoArray.push_back(slow);

  enemy->BeAttacked(*hero, 1, true);  // a crit kills with the attacker's death
  EXPECT_EQ(TypeOf(*enemy), STANDARD_ACTION::ACTION_DEAD_HEAD_SHOT);
  EXPECT_EQ(slow->cooldownTimeLeft, 2);
  other->BeAttacked(*hero, 1, false);  // a plain kill knocks down
  EXPECT_EQ(TypeOf(*other), STANDARD_ACTION::ACTION_DOWN);
  auto sword = Skill(*hero, {BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_HURT, 100, 0, BUFFER_OR_DEBUFFER::DEBUFFER)},
                     DEAD_TYPE::DEAD_TYPE_SWORD);
  third->BeAttacked(*hero, sword.get(), 1, true);  // a skill kills with the skill's death
  EXPECT_EQ(TypeOf(*third), STANDARD_ACTION::ACTION_DEAD_SWORD);

  hero->hp = 1;
  hero->BeAttacked(*enemy, 1, true);  // dead attackers still land what they threw
  hero->BeAttacked(*third, 1, true);
  EXPECT_TRUE(hero->IsDead());
  EXPECT_EQ(TypeOf(*hero), STANDARD_ACTION::ACTION_DOWN);  // a hero always falls down
}

TEST_F(QxCharHitTest, AHitOnTheDeadOrUntargetableDoesNothing) {
  auto attacker = AddFighter<QxHero>(1, Vector2(300, 200), 1000, 100, 0);
  auto summon = AddFighter<QxHero>(2, Vector2(360, 200), 1000, 100, 0);
  summon->isCantBeAttack = true;
  summon->BeAttacked(*attacker, 1, false);
  EXPECT_EQ(summon->hp, 1000);
  EXPECT_EQ(attacker->comboNum, 0);
  EXPECT_EQ(TypeOf(*summon), STANDARD_ACTION::ACTION_MOVE);
}

TEST_F(QxCharHitTest, SkillBuffersCarryTheBonusesAndPushAwayFromTheCaster) {
  auto caster = AddFighter<QxHero>(1, Vector2(600, 200), 1000, 100, 0);
  auto target = AddFighter<QxEnemy>(2, Vector2(400, 200), 1000, 100, 0);
  auto info = Skill(*caster, {BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_POISON, 10, 3, BUFFER_OR_DEBUFFER::DEBUFFER),
                              BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 20, 3, BUFFER_OR_DEBUFFER::BUFFER),
                              BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_BLOW, 0, 0, BUFFER_OR_DEBUFFER::DEBUFFER)});
  info->poisonBonus = 5;
  info->atkBonus = 10;
  // An upgrade's folded kinds are not applied again; its other kinds are.
  auto upgrade = std::make_shared<QxSkill>();
  upgrade->skillId = 901;
  upgrade->belongSkillId = 900;
  upgrade->bufferInfoArray = {BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 10, 0, BUFFER_OR_DEBUFFER::BUFFER),
                              BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_TIE, 0, 2, BUFFER_OR_DEBUFFER::DEBUFFER)};
  info->belongSkillArray.push_back(upgrade);
  // Only the debuffers, from a projectile left of the target (the caster stands right of it).
  QxObject shot;
  shot.currentPos = Vector2(300, 200);
  info->DoBuffer(*caster, *target, &shot, 1, BUFFER_OR_DEBUFFER::DEBUFFER);
  EXPECT_FALSE(target->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));
  ASSERT_TRUE(target->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_POISON));
  EXPECT_FLOAT_EQ(target->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_POISON)->bufferInfo.value, 15);
  EXPECT_TRUE(target->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_TIE));
  EXPECT_EQ(TypeOf(*target), STANDARD_ACTION::ACTION_FALL_BACK);
  EXPECT_EQ(target->dir, DIR::DIR_LEFT);  // pushed by the given object: the side form keeps it

  auto again = AddFighter<QxEnemy>(3, Vector2(400, 300), 1000, 100, 0);
  info->DoBuffer(*caster, *again, &shot, 1);  // the hit form pushes away from the caster
  EXPECT_EQ(again->dir, DIR::DIR_RIGHT);
  ASSERT_TRUE(again->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));
  EXPECT_EQ(again->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK)->bufferInfo.value, 30);
}

// Records, when its death presentation starts, whether the battle already knew its boss died.
class RecordingBoss final : public QxEnemy {
 public:
  void SetActionAndAnimation(std::shared_ptr<QxCharAction> newAction, int loopNum) override {
    if (IsDead() && newAction && !presentationSawBossKilled) {
      if (auto* controller = GameViewController::ShareGameViewController()) presentationSawBossKilled = controller->bossBeKill;
    }
    QxEnemy::SetActionAndAnimation(std::move(newAction), loopNum);
  }
  std::optional<bool> presentationSawBossKilled;
};

TEST_F(QxCharHitTest, AChainSharesTheBlowOverTheSideAndSparesTheOthersLastPoint) {
  auto attacker = AddEnemy(10, Vector2(700, 200), 100, 90);
  attacker->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  auto victim = AddHero(1, Vector2(300, 200), 1000);
  auto second = AddHero(2, Vector2(300, 300), 1000);
  auto weak = AddHero(3, Vector2(300, 100), 10);
  auto summon = AddHero(4, Vector2(200, 100), 1000);
  summon->isCantBeAttack = true;  // not one of the sharers
  Give(*victim, BUFFER_TYPE::BUFFER_HURT_CHAIN, 1);
  victim->BeAttacked(*attacker, 1, false);
  EXPECT_EQ(victim->hp, 970);
  EXPECT_EQ(second->hp, 970);
  EXPECT_EQ(weak->hp, 1);  // never its last hit point
  EXPECT_EQ(summon->hp, 1000);
  EXPECT_EQ(controller_.totalCostHp, 90);  // the heroes' cost counts the whole part

  // An enemy's chain counts the whole live list, the dead too: 90 over 3.
  auto hero = AddHero(5, Vector2(100, 200), 100, 90);
  hero->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  auto enemy = AddEnemy(11, Vector2(600, 200), 1000);
  auto dead = AddEnemy(12, Vector2(600, 300), 1000);
  dead->ChangeHp(-1000);
  Give(*enemy, BUFFER_TYPE::BUFFER_HURT_CHAIN, 1);
  enemy->BeAttacked(*hero, 1, false);
  EXPECT_EQ(enemy->hp, 970);
  EXPECT_EQ(attacker->hp, 70);
  EXPECT_EQ(controller_.totalCostHp, 90);  // an enemy's loss costs the heroes nothing
}

TEST_F(QxCharHitTest, CritAndHaloSplashesSpareTheLastPoint) {
  auto hero = AddHero(1, Vector2(500, 200), 100, 100);
  hero->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  auto victim = AddEnemy(2, Vector2(560, 200), 1000);
  auto near = AddEnemy(3, Vector2(540, 220), 1000);
  auto low = AddEnemy(4, Vector2(900, 200), 50);
  Give(*hero, BUFFER_TYPE::BUFFER_CRI_ATK_HURT_ALL, 1);
  victim->BeAttacked(*hero, 1, true);  // 150 on the victim and on every other living enemy
  EXPECT_EQ(victim->hp, 850);
  EXPECT_EQ(near->hp, 850);
  EXPECT_EQ(low->hp, 1);
  victim->BeAttacked(*hero, 1, false);  // no splash without a crit
  EXPECT_EQ(near->hp, 850);

  // Two halos and HALO_AOE: opponents inside the first halo take the part too.
  auto skill = std::make_shared<QxSkill>();
  skill->skillType = SKILL_TYPE::SKILL_TYPE_HALO;
  skill->rangeFront = skill->rangeBehind = 100;
  skill->rangeUp = skill->rangeDown = 50;
  skill->lastTime = 10;
  auto info = std::make_shared<QxSkillInfo>(hero.get(), skill);
  hero->AddHalo(info);
  Give(*hero, BUFFER_TYPE::BUFFER_HALO_AOE, 1);
  victim->BeAttacked(*hero, 1, false);
  EXPECT_EQ(near->hp, 850);  // one halo is not enough
  hero->action = std::make_shared<QxCharStandAction>();  // a second cast
  hero->AddHalo(info);
  victim->BeAttacked(*hero, 1, false);
  EXPECT_EQ(victim->hp, 550);
  EXPECT_EQ(near->hp, 750);
  EXPECT_EQ(low->hp, 1);  // outside the halo
}

TEST_F(QxCharHitTest, HitsGiveAggroAndAnIdleVictimTurnsOnItsAttacker) {
  auto hero = AddHero(1, Vector2(300, 200), 1000, 10);
  hero->aggroValue = 30;
  auto enemy = AddEnemy(2, Vector2(360, 200), 1000, 10);
  enemy->BeAttacked(*hero, 3, false);
  ASSERT_EQ(enemy->aggroArray.size(), 1u);
  EXPECT_EQ(enemy->aggroArray[0].aggroValue, 10);  // aggroValue over the hits
  auto goal = std::dynamic_pointer_cast<QxCharGoalAttack>(enemy->currentGoal);
  ASSERT_TRUE(goal);
  EXPECT_EQ(goal->targetActor.lock(), hero);

  auto single = Skill(*hero, {BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_HURT, 10, 0, BUFFER_OR_DEBUFFER::DEBUFFER)});
  single->skill->aggroInfo = AGGRO_INFO(RANGE_TYPE::RANGE_TYPE_SINGLE, 50);
  enemy->BeAttacked(*hero, single.get(), 2, false);
  EXPECT_EQ(enemy->aggroArray[0].aggroValue, 35);
  single->skill->aggroInfo = AGGRO_INFO(RANGE_TYPE::RANGE_TYPE_ALL, 50);  // given by the cast, not the hit
  enemy->BeAttacked(*hero, single.get(), 2, false);
  EXPECT_EQ(enemy->aggroArray[0].aggroValue, 35);

  // A busy goal is kept, a healer never retaliates, and nobody turns on the dead.
  auto other = AddHero(3, Vector2(300, 300), 1000, 10);
  auto walker = AddEnemy(4, Vector2(360, 300), 1000, 10);
  walker->currentGoal = std::make_shared<QxCharGoalMoveTo>(Vector2(900, 300));
  auto healer = AddEnemy(5, Vector2(360, 100), 1000, 10);
  healer->attackType = ATTACK_TYPE::ATTACK_TYPE_HEAL;
  walker->BeAttacked(*other, 1, false);
  healer->BeAttacked(*other, 1, false);
  EXPECT_TRUE(std::dynamic_pointer_cast<QxCharGoalMoveTo>(walker->currentGoal));
  EXPECT_FALSE(healer->currentGoal);
  other->ChangeHp(-1000);
  auto idle = AddEnemy(6, Vector2(500, 300), 1000, 10);
  idle->BeAttacked(*other, 1, false);
  EXPECT_FALSE(idle->currentGoal);
}

TEST_F(QxCharHitTest, TheBossIsReportedKilledBeforeItsDeathIsPresented) {
  auto hero = AddHero(1, Vector2(300, 200), 1000, 1000);
  auto boss = AddFighter<RecordingBoss>(50, Vector2(360, 200), 100, 10);
  controller_.currentStage->currentEnemyArray.push_back(boss);
  auto minion = AddEnemy(51, Vector2(400, 300), 100, 10);
  controller_.currentStage->bossId = 50;
  boss->BeAttacked(*hero, 1, false);
  ASSERT_TRUE(boss->presentationSawBossKilled.has_value());
  EXPECT_TRUE(*boss->presentationSawBossKilled);
  EXPECT_EQ(TypeOf(*boss), STANDARD_ACTION::ACTION_DOWN);
  EXPECT_EQ(controller_.logicSpeedDelta, 0.3f);
  EXPECT_TRUE(minion->IsDead());
}

TEST_F(QxCharHitTest, AreaHealsShareOverTheLivingHeroesAndNeverDivideByNone) {
  auto healer = AddEnemy(9, Vector2(700, 200), 100, 20);
  AddEnemy(10, Vector2(700, 300));
  AddEnemy(11, Vector2(700, 100));
  auto a = AddHero(1, Vector2(300, 200), 1000);
  auto b = AddHero(2, Vector2(300, 300), 1000);
  a->hp = b->hp = 500;
  auto all = Skill(*healer, {BUFFER_INFO(BUFFER_TYPE::BUFFER_ATK_AND_HEAL_ALL, 100, 0, BUFFER_OR_DEBUFFER::BUFFER)});
  all->DoBuffer(*healer, *a, healer.get(), 1);
  EXPECT_EQ(a->hp, 530);  // 20 x 3 enemies over 2 heroes
  EXPECT_EQ(b->hp, 530);
  all->DoBuffer(*healer, *a, healer.get(), 1);
  int shown = 0;
  for (const auto& effect : a->effectArray) {
    shown += dynamic_cast<QxElementObject*>(effect.get())->elementName == "mov_eff_42";
  }
  EXPECT_EQ(shown, 1);  // one heal effect at a time

  auto less = Skill(*healer, {BUFFER_INFO(BUFFER_TYPE::BUFFER_ATK_AND_HEAL_LESS_HP, 100, 0, BUFFER_OR_DEBUFFER::BUFFER)});
  b->hp = 400;
  less->DoBuffer(*healer, *a, healer.get(), 1);
  EXPECT_EQ(b->hp, 460);  // the most hurt hero, 20 x 3 enemies
  EXPECT_EQ(a->hp, 560);

  // No living, attackable hero: nothing to share, nothing healed.
  a->ChangeHp(-1000);
  b->isCantBeAttack = true;
  all->DoBuffer(*healer, *a, healer.get(), 1);
  EXPECT_EQ(b->hp, 460);
  EXPECT_EQ(a->hp, 0);
}

}  // namespace
}  // namespace nv1::game
