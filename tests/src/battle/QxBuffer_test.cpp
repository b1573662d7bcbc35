// The buffer table of a character: one buffer per kind, replacement, stacking, ticking, forever
// buffers and the resets before a battle.
#include "src/battle/QxBuffer.h"

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "src/app/QxDefine.h"
#include "src/battle/QxChar.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"

namespace nv1::game {
namespace {

// Shared by every buffer built through Info, poison and negative changes too: the effects checked
// below follow from the kind and the value, not from this mark.
constexpr auto BUFF = BUFFER_OR_DEBUFFER::BUFFER;

// Values are given as the game's tables would hold them, so a 20 percent change is 20, not 0.2.
// The default of 10 seconds outlasts the steps of the tests that leave it out; tests of expiry or
// of forever buffers pass their own time.
BUFFER_INFO Info(BUFFER_TYPE type, float value, int32_t time = 10) { return {type, value, time, BUFF}; }

// For direct assignment to haloBufferArray. That goes round AddBufferByBufferInfo, so the
// character's own table and bonus fields stay as they were, and a changed stat must come from
// reading the lent list.
std::shared_ptr<QxBuffer> Lent(BUFFER_TYPE type, float value) {
  return std::make_shared<QxBuffer>(Info(type, value), 1.0f, nullptr, true);
}

// Keeps the table's order, so comparing the result with a list checks the order as well as which
// kinds are there.
std::vector<BUFFER_TYPE> Kinds(const QxChar& c) {
  std::vector<BUFFER_TYPE> kinds;
  for (const auto& b : c.GetOwnBuffers()) kinds.push_back(b->bufferInfo.bufferType);
  return kinds;
}

// 100 hp, attack 100, defence 50.
void Arm(QxChar& c) {
  // Starts at full health, so a gain shows only after a loss, and round stats make each percent
  // readable straight from the result.
  c.maxHp = c.hp = 100;
  c.atk = 100;
  c.def = 50;
}

// Replacing must undo the old bonus before the new one counts: 20 then 30 leaves 0.3, not 0.5, and
// an attack of 100 * 1.3 = 130.
TEST(QxBufferTableTest, ASecondBufferOfAKindReplacesTheFirstAndItsBonus) {
  QxChar c;
  Arm(c);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 20), false);
  const auto first = c.GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 30), false);
  EXPECT_FLOAT_EQ(c.atkBonus, 0.3f);
  EXPECT_EQ(c.GetAtk(), 130);
  ASSERT_EQ(c.GetOwnBuffers().size(), 1u);
  // Replacement puts in a new object instead of editing the old one. Holding first keeps the old
  // object alive, so its address can't be reused and the comparison means something.
  EXPECT_NE(c.GetOwnBuffers()[0], first);
  // The replaced buffer is no longer the kind's: taking it out leaves the newer one alone.
  c.RemoveBuffer(first);
  EXPECT_FLOAT_EQ(c.atkBonus, 0.3f);
}

// With stacking the sum is cut to a whole number, not its parts: 2.5 + 1.9 = 4.4 gives 4, where
// cutting each first would give 3. Without it the later value stands alone, so 3 then 2 leaves 2.
TEST(QxBufferTableTest, StackingSumsTruncatedAndIsAlwaysOnForRevivalsAndSkillReset) {
  struct Case {
    BUFFER_TYPE type;
    float held, added;
    bool isStack;
    float expected;
  };
  // The first two rows pass isStack as false and still expect the sum, because these two kinds add
  // up whatever the caller asks for.
  const Case cases[] = {
      {BUFFER_TYPE::BUFFER_TYPE_REBORN, 1, 1, false, 2},
      {BUFFER_TYPE::BUFFER_SKILL_RESET, 10, 15, false, 25},
      {BUFFER_TYPE::BUFFER_TYPE_ADD_HP_CONTINUOUS, 3, 2, true, 5},  // a title's regeneration on an item's
      {BUFFER_TYPE::BUFFER_TYPE_ADD_HP_CONTINUOUS, 3, 2, false, 2},
      {BUFFER_TYPE::BUFFER_TYPE_CHANGE_CRISTAL, 2.5f, 1.9f, true, 4},
  };
  for (const Case& k : cases) {
    QxChar c;
    Arm(c);
    // The first add has nothing to stack on; the row's flag matters on the second, which meets a
    // buffer of the same kind.
    c.AddBufferByBufferInfo(Info(k.type, k.held), true, false);
    c.AddBufferByBufferInfo(Info(k.type, k.added), true, k.isStack);
    const auto held = c.GetBufferByBufferType(k.type);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->bufferInfo.value, k.expected) << static_cast<int>(k.type);
    EXPECT_EQ(c.GetOwnBuffers().size(), 1u);
  }
}

// Order belongs to the kind, not the buffer object: a replacement takes over its predecessor's
// place, while a kind that was removed loses its place.
TEST(QxBufferTableTest, TheTableKeepsTheOrderInWhichKindsArrived) {
  QxChar c;
  Arm(c);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_POISON, 5), false);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, 10), false);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_STUNE, 1), false);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, 20), false);  // keeps its place
  c.RemoveBuffer(c.GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_POISON));
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_POISON, 5), false);  // joins at the end
  EXPECT_EQ(Kinds(c), (std::vector<BUFFER_TYPE>{BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, BUFFER_TYPE::BUFFER_TYPE_STUNE,
                                                BUFFER_TYPE::BUFFER_TYPE_POISON}));
}

TEST(QxBufferTableTest, BonusesAreSetWhenAddedAndResetWhenATimedBufferGoes) {
  struct Case {
    BUFFER_TYPE type;
    float value;
    // A pointer to member lets one loop check a different bonus field for each row.
    float QxChar::*bonus;
    float expected;
  };
  // Most rows store value / 100, but critical chance and halo range keep the number as given (15,
  // 40). The crazy buffer sets the attack speed bonus to 1, whatever its own value of 3.
  const Case cases[] = {
      {BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 25, &QxChar::atkBonus, 0.25f},
      {BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, -40, &QxChar::defBonus, -0.4f},
      {BUFFER_TYPE::BUFFER_TYPE_CHANGE_CRISTAL, 15, &QxChar::criBonus, 15},
      {BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD, 50, &QxChar::atkSpeedBonus, 0.5f},
      {BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD, -30, &QxChar::moveSpeedBonus, -0.3f},
      {BUFFER_TYPE::BUFFER_CRI_DMG, 80, &QxChar::criDmgBonus, 0.8f},
      {BUFFER_TYPE::BUFFER_HALO_RANGE_BIG, 40, &QxChar::haloRangeBonus, 40},
      {BUFFER_TYPE::BUFFER_TYPE_CRAZY, 3, &QxChar::atkSpeedBonus, 1},
  };
  for (const Case& k : cases) {
    QxChar c;
    Arm(c);
    c.comboNum = 4;
    c.AddBufferByBufferInfo(Info(k.type, k.value, 2), false);
    EXPECT_FLOAT_EQ(c.*k.bonus, k.expected) << static_cast<int>(k.type);
    // One step of 2.5 seconds passes the buffer's 2, so it ends within a single call.
    c.DoBufferLogic(nullptr, 2.5f, nullptr);  // runs out
    EXPECT_FALSE(c.IsHaveBuffer(k.type));
    EXPECT_EQ(c.*k.bonus, 0) << static_cast<int>(k.type);
    // The end of an attack speed buffer also clears the combo count. The crazy buffer writes the
    // same bonus field, yet its end leaves the 4 alone.
    EXPECT_EQ(c.comboNum, k.type == BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD ? 0 : 4);
  }
}

TEST(QxBufferTableTest, PoisonTakesItsValueOverItsSecondsButNeverTheLastHitPoint) {
  QxChar c;
  Arm(c);
  // Less health than the poison's total of 30, so the floor of one hit point is reached while the
  // buffer still runs.
  c.maxHp = c.hp = 25;
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_POISON, 30, 3), false);
  c.DoBufferLogic(nullptr, 1, nullptr);
  EXPECT_FLOAT_EQ(c.hp, 15);  // 10 a second
  // Another 15 would bring 15 down to 0; the loss stops at 1 instead. The buffer now has 0.5 of
  // its 3 seconds left, so the 0.4 step keeps it and the 0.2 step ends it.
  c.DoBufferLogic(nullptr, 1.5f, nullptr);
  EXPECT_FLOAT_EQ(c.hp, 1);
  EXPECT_TRUE(c.IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_POISON));
  c.DoBufferLogic(nullptr, 0.4f, nullptr);
  EXPECT_FLOAT_EQ(c.hp, 1);
  c.DoBufferLogic(nullptr, 0.2f, nullptr);  // finished: no last tick, and it leaves
  EXPECT_FALSE(c.IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_POISON));
  EXPECT_FLOAT_EQ(c.hp, 1);
}

// The rate is the value divided by the seconds, and here the seconds are 0. This must count as no
// damage, not as a division by zero, and the forever buffer stays.
TEST(QxBufferTableTest, AForeverPoisonWithoutSecondsTakesNothing) {
  QxChar c;
  Arm(c);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_POISON, 30, 0), true);
  c.DoBufferLogic(nullptr, 1, nullptr);
  EXPECT_FLOAT_EQ(c.hp, 100);
  EXPECT_TRUE(c.IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_POISON));
}

TEST(QxBufferTableTest, RegenerationGivesItsPercentOfMaxHpASecondAndNothingToTheDead) {
  QxChar c;
  Arm(c);
  // Maximum and current health differ so that the base of the percentage shows: 5 percent of 200
  // for half a second is 5, while 5 percent of the current 100 would give 2.5.
  c.maxHp = 200;
  c.hp = 100;
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_ADD_HP_CONTINUOUS, 5), true);
  c.DoBufferLogic(nullptr, 0.5f, nullptr);
  EXPECT_FLOAT_EQ(c.hp, 105);
  c.hp = 0;
  c.DoBufferLogic(nullptr, 1, nullptr);
  EXPECT_FLOAT_EQ(c.hp, 0);
}

TEST(QxBufferTableTest, RemoveAllBufferKeepsForeverBuffersAndTheirBonuses) {
  QxChar c;
  Arm(c);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, 20), true);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 50), false);
  // Clearing happens on a dead character, so forever buffers and their bonuses outlast death.
  c.hp = 0;
  c.RemoveAllBuffer();
  EXPECT_EQ(Kinds(c), std::vector<BUFFER_TYPE>{BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF});
  EXPECT_FLOAT_EQ(c.defBonus, 0.2f);
  EXPECT_EQ(c.atkBonus, 0);
}

// The table holds one buffer per kind and doesn't remember the one replaced: when the timed -30
// ends, the forever 20 does not return and the bonus is 0.
TEST(QxBufferTableTest, ATimedBufferThatReplacesAForeverOneTakesTheKindAwayWhenItEnds) {
  QxChar c;
  Arm(c);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 20), true);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, -30, 1), false);
  EXPECT_FLOAT_EQ(c.atkBonus, -0.3f);
  // Elapsed time equal to the duration already counts as finished.
  c.DoBufferLogic(nullptr, 1, nullptr);
  EXPECT_FALSE(c.IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));
  EXPECT_EQ(c.atkBonus, 0);
}

TEST(QxBufferTableTest, SkillResetCapsRemainingCooldownsAndCrazyShortensThem) {
  auto skill = std::make_shared<QxSkill>();
  skill->skillId = 7;
  skill->coolDownTime = 20;
  QxChar c;
  Arm(c);
  c.AddSkill(skill);
  auto& info = *c.skillInfoArray[0];
  // Above the cap the reset will set: 50 percent off a full 20 seconds is 10, so 19 drops to 10.
  // The crazy buffer then takes its value of 4 off what is left, giving 6.
  info.cooldownTimeLeft = 19;
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_SKILL_RESET, 50), false);
  EXPECT_FLOAT_EQ(info.cooldownTimeLeft, 10);  // the reset halves the full cooldown
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_CRAZY, 4), false);
  EXPECT_FLOAT_EQ(info.cooldownTimeLeft, 6);
}

TEST(QxBufferTableTest, ClearAllBufferKeepsTheBonusesOfTheForeverBuffersThatStay) {
  QxChar c;
  Arm(c);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 30), true);
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, 10), false);
  // Set by hand with no buffer behind it, so its survival shows that clearing does not wipe this
  // field, unlike the defence bonus of the timed buffer.
  c.haloRangeBonus = 12;
  c.ClearAllBuffer();
  EXPECT_FLOAT_EQ(c.atkBonus, 0.3f);
  EXPECT_EQ(c.defBonus, 0);
  EXPECT_EQ(c.haloRangeBonus, 12);
  EXPECT_EQ(Kinds(c), std::vector<BUFFER_TYPE>{BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK});
}

// An enemy's passive attack bonus must count in every battle: after its spawn as a copy, after
// a stage reset and after a worn title's enemy bonus, each of which recovers the enemy.
TEST(QxBufferTableTest, AnEnemysPassiveBonusSurvivesSpawnResetAndTheEnemyBonus) {
  auto passive = std::make_shared<QxSkill>();
  passive->skillId = 900;
  passive->skillType = SKILL_TYPE::SKILL_TYPE_PASSIVE;
  // A time of 0 on a passive skill's buffer makes it a forever one, which is why it can outlive
  // Recover.
  passive->bufferInfoArray = {Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 20, 0)};
  QxEnemy definition;
  definition.maxHp = definition.hp = 300;
  definition.atk = 50;
  definition.AddSkill(passive);
  // The bonus counts as soon as the skill is added: 50 * 1.2 = 60.
  EXPECT_EQ(definition.GetAtk(), 60);

  const auto spawned = definition.Clone();
  spawned->Recover();
  // Recovering must apply the passive exactly once: losing it would give 50, adding it twice 70.
  EXPECT_EQ(spawned->GetAtk(), 60);
  spawned->Recover();  // stage reset
  EXPECT_EQ(spawned->GetAtk(), 60);
  // The bonus is a factor on the current base attack, not a stored amount, so the raised base
  // gives 100 * 1.2 = 120.
  spawned->atk = 100;  // the enemy bonus raises the stats, then recovers
  spawned->Recover();
  EXPECT_EQ(spawned->GetAtk(), 120);
}

TEST(QxBufferTableTest, EnemyRecoverRestartsCooldownsAndThePatrol) {
  auto skill = std::make_shared<QxSkill>();
  skill->skillId = 5;
  skill->coolDownTime = 8;
  QxEnemy e;
  e.maxHp = 90;
  e.hp = 3;
  e.AddSkill(skill);
  e.movePosIndex = 2;
  e.rebornTime = 1;
  e.hpBar.currentPercent = 0.2f;
  e.Recover();
  EXPECT_FLOAT_EQ(e.hp, 90);
  // An enemy starts its battle with the full cooldown to wait, whereas Recover on a plain QxChar
  // leaves 0, as the last test checks.
  EXPECT_FLOAT_EQ(e.skillInfoArray[0]->cooldownTimeLeft, 8);
  EXPECT_EQ(e.movePosIndex, 0);
  EXPECT_FLOAT_EQ(e.nextMoveTimeLeft, 15);
  EXPECT_EQ(e.rebornTime, 0);
  EXPECT_EQ(e.hpBar.currentPercent, 1);
}

TEST(QxCharStatsTest, EffectiveStatsCountOwnBonusesAndHaloLentBuffers) {
  QxChar c;
  Arm(c);
  c.atkBonus = 0.25f;
  c.haloBufferArray = {Lent(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 10), Lent(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 10),
                       Lent(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, -50), Lent(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD, 100)};
  c.atkInterval = 2;
  // Own and lent percentages are added before they multiply: 100 * (1 + 0.25 + 0.1 + 0.1) = 145.
  // Lent buffers of one kind add up too, unlike those in the character's own table. Defence is 50
  // * 0.5 = 25 and the interval 2 / (1 + 1) = 1.
  EXPECT_EQ(c.GetAtk(), 145);
  EXPECT_EQ(c.GetDef(), 25);
  EXPECT_FLOAT_EQ(c.GetAtkInterval(), 1);
  // A lent buffer answers for a kind the character has none of its own.
  EXPECT_TRUE(c.IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));
  c.CleanHaloBuffer();
  EXPECT_EQ(c.GetAtk(), 125);
}

// The speed factor is 1 plus the bonus, so -1 makes it 0 and -3 makes it negative. Both give a
// hundred times the interval, as a factor held at 0.01 would: 1.5 / 0.01 = 150.
TEST(QxCharStatsTest, AnAttackSpeedFactorAtOrBelowZeroSlowsAttacksWithoutDividingByZero) {
  QxChar c;
  Arm(c);
  c.atkInterval = 1.5f;
  c.atkSpeedBonus = -1;
  EXPECT_FLOAT_EQ(c.GetAtkInterval(), 150);
  c.atkSpeedBonus = -3;
  EXPECT_FLOAT_EQ(c.GetAtkInterval(), 150);
  c.atkInterval = -1;  // never attacks stays never
  EXPECT_LT(c.GetAtkInterval(), 0);
}

// The samples fit attack * 100 / (100 + defence), cut to a whole number: 50 against 100 gives 25,
// and 1 against 150 gives 0.4, so 0. Negative defence raises the hurt, 50 against -50 giving 100,
// but at -100 the divisor is 0 and the result must be 0. Negative attack gives 0 instead of
// healing.
TEST(QxCharStatsTest, HurtIsAttackScaledByDefence) {
  EXPECT_EQ(QxChar::GetHurt(50, 0), 50);
  EXPECT_EQ(QxChar::GetHurt(50, 100), 25);
  EXPECT_EQ(QxChar::GetHurt(1, 150), 0);
  EXPECT_EQ(QxChar::GetHurt(50, -100), 0);
  EXPECT_EQ(QxChar::GetHurt(-20, 0), 0);
  EXPECT_EQ(QxChar::GetHurt(50, -50), 100);
}

TEST(QxCharStatsTest, HpPercentStaysInRangeAndIsZeroWithoutMaxHp) {
  QxChar c;
  // A new character has no maximum health yet, so this would be a division by zero.
  EXPECT_EQ(c.GetHpPercent(), 0);
  c.maxHp = 80;
  c.hp = 20;
  EXPECT_FLOAT_EQ(c.GetHpPercent(), 0.25f);
  c.hp = 120;
  EXPECT_EQ(c.GetHpPercent(), 1);
}

TEST(QxCharStatsTest, CritRollsTruncateTheChanceAndDrawOnlyWhenItIsNotZero) {
  QxChar c;
  // A chance below one whole percent is cut to 0.
  c.criBonus = 0.9f;
  Random::Seed(42);
  // Records the first number after the seed. With the same seed set again, the 50 rolls must leave
  // that number as the next one, which proves that none of them drew.
  const uint32_t untouched = [] {
    Random::Seed(42);
    return Random::NextUInt32();
  }();
  Random::Seed(42);
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(c.IsRandomCri());
  EXPECT_EQ(Random::NextUInt32(), untouched);  // no draw was taken
  c.cri = 100;
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(c.IsRandomCri());
  c.cri = 30;
  c.criBonus = 0;
  int crits = 0;
  for (int i = 0; i < 1000; ++i) crits += c.IsRandomCri() ? 1 : 0;
  // About 300 crits are expected in 1000 rolls at 30 percent. The wide bounds allow for chance
  // without accepting a clearly different rate.
  EXPECT_GT(crits, 220);
  EXPECT_LT(crits, 380);
  // The generator is shared by the whole test program, so the fixed seed must not carry over into
  // later tests.
  Random::Reset();
}

TEST(QxCharHpTest, ChangesAreClampedAndMoveTheBarsTarget) {
  QxChar c;
  Arm(c);
  c.ChangeHp(-30);
  EXPECT_FLOAT_EQ(c.hp, 70);
  EXPECT_FLOAT_EQ(c.hpBar.targetPercent, 0.7f);
  EXPECT_EQ(c.hpBar.currentPercent, 1);  // the red layer trails
  // Adds 50 percent of the maximum: 70 + 50 = 120, held at 100.
  c.ChangeHpPercent(50);
  EXPECT_FLOAT_EQ(c.hp, 100);
  c.ChangeHp(-500);
  EXPECT_EQ(c.hp, 0);
  EXPECT_TRUE(c.IsDead());
}

TEST(QxCharHpTest, GainsDoNothingOnTheDeadAndOnlyARevivalBringsThemBack) {
  QxChar c;
  Arm(c);
  QxChar healer;
  Arm(healer);
  c.ChangeHp(-100);
  c.ChangeHp(40);
  c.ChangeHpPercent(100);
  c.BeHeal(healer);
  EXPECT_EQ(c.hp, 0);
  c.ReviveToFullHp();
  EXPECT_FLOAT_EQ(c.hp, 100);
  EXPECT_EQ(c.hpBar.targetPercent, 1);
  c.ChangeHp(-60);
  // From 40 the heal reaches the maximum, which shows that the same call did nothing above because
  // the character was dead, not because the healer was too weak.
  c.BeHeal(healer);
  EXPECT_FLOAT_EQ(c.hp, 100);
}

TEST(QxCharHpTest, InvincibilityAndTheDamageSwitchesBlockLossesOnly) {
  QxChar c;
  Arm(c);
  c.hp = 50;
  c.haloBufferArray = {Lent(BUFFER_TYPE::BUFFER_HALO_INVINCIBLE, 1)};
  c.ChangeHp(-20);
  EXPECT_FLOAT_EQ(c.hp, 50);
  c.ChangeHp(20);
  EXPECT_FLOAT_EQ(c.hp, 70);

  QxHero hero;
  QxEnemy enemy;
  for (QxChar* side : {static_cast<QxChar*>(&hero), static_cast<QxChar*>(&enemy)}) side->maxHp = side->hp = 10;
  // The switches are static and so shared with other tests; each is turned off again before the
  // checks. Each covers one side only: the first round costs the enemy 5, the second costs the
  // hero 1.
  QxDefine::isDebugHeroNoDamage = true;
  hero.ChangeHp(-5);
  enemy.ChangeHp(-5);
  QxDefine::isDebugHeroNoDamage = false;
  QxDefine::isDebugEnemyNoDamage = true;
  hero.ChangeHp(-1);
  enemy.ChangeHp(-1);
  QxDefine::isDebugEnemyNoDamage = false;
  EXPECT_FLOAT_EQ(hero.hp, 9);
  EXPECT_FLOAT_EQ(enemy.hp, 5);
}

TEST(QxCharHpTest, PassiveSkillsGiveForeverBuffersOnce) {
  auto passive = std::make_shared<QxSkill>();
  passive->skillId = 31;
  passive->skillType = SKILL_TYPE::SKILL_TYPE_PASSIVE;
  passive->bufferInfoArray = {Info(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, 15, 0), Info(BUFFER_TYPE::BUFFER_TYPE_REBORN, 1, 0)};
  QxChar c;
  Arm(c);
  c.AddSkill(passive);
  // Adding the same skill again must change nothing. The revival buffer would reveal a second
  // application even without a longer table, since that kind stacks by itself and its value would
  // become 2.
  c.AddSkill(passive);
  ASSERT_EQ(c.GetOwnBuffers().size(), 2u);
  EXPECT_TRUE(c.GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF)->IsForever());
  EXPECT_EQ(c.GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_REBORN)->bufferInfo.value, 1);
  // 50 * 1.15 = 57.5, cut to 57.
  EXPECT_EQ(c.GetDef(), 57);
}

TEST(QxCharHpTest, RecoverGivesAFreshCharacterForTheNextBattle) {
  auto skill = std::make_shared<QxSkill>();
  skill->skillId = 2;
  skill->coolDownTime = 6;
  QxChar c;
  Arm(c);
  c.AddSkill(skill);
  c.skillInfoArray[0]->cooldownTimeLeft = 4;
  c.AddBufferByBufferInfo(Info(BUFFER_TYPE::BUFFER_TYPE_STUNE, 1), false);
  c.haloBufferArray = {Lent(BUFFER_TYPE::BUFFER_HALO_HEAL, 2)};
  // Recover must also bring back the dead, unlike ChangeHp and BeHeal, which leave a character at
  // 0.
  c.hp = 0;
  c.comboNum = 3;
  c.rebornTime = 2;
  c.hpBar = {0, 0.4f};
  c.Recover();
  EXPECT_FLOAT_EQ(c.hp, 100);
  EXPECT_TRUE(c.GetOwnBuffers().empty());
  EXPECT_TRUE(c.haloBufferArray.empty());
  EXPECT_EQ(c.comboNum, 0);
  EXPECT_EQ(c.rebornTime, 0);
  EXPECT_EQ(c.hpBar.targetPercent, 1);
  EXPECT_EQ(c.hpBar.currentPercent, 1);
  EXPECT_EQ(c.skillInfoArray[0]->cooldownTimeLeft, 0);
}

}  // namespace
}  // namespace nv1::game
