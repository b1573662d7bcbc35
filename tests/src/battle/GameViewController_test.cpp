// The battle controller's queries over the heroes and the live enemy list, its free-slot masks,
// the enemies' choice of target, the AI's skill test, effect spawning and the playback rule, on
// fighters of the fixture's animation set 7.
#include "src/battle_ui/GameViewController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "src/battle/BattleFixture.h"
#include "src/battle/QxFieldEffect.h"
#include "src/battle/QxFlyItem.h"
#include "src/battle/QxSkillInfo.h"

namespace nv1::game {
namespace {

class GameViewControllerTest : public testing::BattleFixtureTest {
 protected:
  static void SetHpPercent(QxChar& c, float percent) { c.hp = c.maxHp * percent; }
  // Gives c an attack goal on target holding that slot.
  static void Hold(QxChar& c, const std::shared_ptr<QxChar>& target, ATTACK_POS pos) {
    c.SetAttackGoal(target, pos);
  }
  static std::shared_ptr<QxSkillInfo> Skill(SKILL_TYPE type, int front = 0, int behind = 0, int up = 0, int down = 0) {
    auto skill = std::make_shared<QxSkill>();
    skill->skillType = type;
    skill->rangeFront = front;
    skill->rangeBehind = behind;
    skill->rangeUp = up;
    skill->rangeDown = down;
    return std::make_shared<QxSkillInfo>(skill);
  }
};

TEST_F(GameViewControllerTest, TheMostHurtHeroIsTheFirstOfEqualsAndNeverASummon) {
  auto first = AddHero(1, {300, 200});
  auto second = AddHero(2, {400, 200});
  auto summon = AddHero(9, {500, 200});
  summon->isCantBeAttack = true;
  SetHpPercent(*first, 0.4f);
  SetHpPercent(*second, 0.4f);
  SetHpPercent(*summon, 0.1f);
  EXPECT_EQ(controller_.GetHpPercentLessHero(), first);
  SetHpPercent(*second, 0.39f);
  EXPECT_EQ(controller_.GetHpPercentLessHero(), second);
  EXPECT_EQ(controller_.GetUndeadHeroArray(), (std::vector<std::shared_ptr<QxHero>>{first, second}));
}

TEST_F(GameViewControllerTest, ARevivalTargetsTheFirstDeadHeroElseTheMostHurt) {
  struct Case {
    std::vector<float> percents;  // 0 = dead
    size_t expected;
  };
  for (const Case& c : {Case{{0.2f, 0, 0.1f}, 1}, Case{{0.5f, 0.3f}, 1}, Case{{0.3f, 0.3f}, 0}}) {
    controller_.battleHeroArray.clear();
    for (size_t i = 0; i < c.percents.size(); ++i) SetHpPercent(*AddHero(static_cast<int>(i + 1), {300, 200}), c.percents[i]);
    EXPECT_EQ(controller_.GetHpPercentLessIncludeDeadHero(), controller_.battleHeroArray[c.expected]);
  }
}

TEST_F(GameViewControllerTest, TheNearestHeroComparesWholePixelsAndTheFirstWinsTies) {
  auto enemy = AddEnemy(20, {500, 200});
  auto first = AddHero(1, {500 - 100.9f, 200});
  auto second = AddHero(2, {500 + 100.2f, 200});
  EXPECT_EQ(controller_.GetNearestHero(*enemy), first);
  first->hp = 0;
  EXPECT_EQ(controller_.GetNearestHero(*enemy), second);
}

TEST_F(GameViewControllerTest, AMeleeHeroSkipsAnEnemyWhoseSlotsAreAllHeldAndARangedHeroDoesNot) {
  auto melee = AddHero(1, {200, 200});
  auto near = AddEnemy(20, {400, 200});
  auto far = AddEnemy(21, {900, 200});
  EXPECT_EQ(controller_.GetNearestAutoAttackEnemy(melee.get(), false), near);
  for (int i = 0; i < 6; ++i) Hold(*AddHero(10 + i, {400, 100}), near, static_cast<ATTACK_POS>(i));
  EXPECT_EQ(controller_.GetEmptyAttackPos(near.get(), melee.get()), 0);
  EXPECT_EQ(controller_.GetNearestAutoAttackEnemy(melee.get(), false), far);
  // The warning rectangle (150 x 120 around the feet) holds neither.
  EXPECT_EQ(controller_.GetNearestAutoAttackEnemy(melee.get(), true), nullptr);
  melee->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  EXPECT_EQ(controller_.GetNearestAutoAttackEnemy(melee.get(), false), near);
  // A slot holder that dies frees its slot; a hidden enemy is never a target of its own.
  controller_.battleHeroArray[1]->hp = 0;
  EXPECT_EQ(controller_.GetEmptyAttackPos(near.get(), melee.get()), 1);
  near->isHide = true;
  EXPECT_EQ(controller_.GetNearestAutoAttackEnemy(melee.get(), false), far);
  // Listed after them, a nearer enemy wins while it has a free slot; held all round, the
  // nearest of the others with one does.
  melee->attackType = ATTACK_TYPE::ATTACK_TYPE_MELEE;
  near->isHide = false;
  auto nearer = AddEnemy(22, {300, 200});
  EXPECT_EQ(controller_.GetNearestAutoAttackEnemy(melee.get(), false), nearer);
  for (int i = 0; i < 6; ++i) Hold(*AddHero(20 + i, {300, 100}), nearer, static_cast<ATTACK_POS>(i));
  EXPECT_EQ(controller_.GetNearestAutoAttackEnemy(melee.get(), false), near);
}

// A slot is held only by a member of the other side's list whose current goal holds it: off
// the list, replaced, turned away or dead it holds nothing, and back on the list (in another
// place) it holds it again.
TEST_F(GameViewControllerTest, OnlyAListedLivingAttackerWhoseCurrentGoalHoldsASlotKeepsItFromOthers) {
  auto target = AddEnemy(20, {500, 200});
  auto other = AddEnemy(21, {800, 200});
  auto holder = AddHero(1, {400, 200});
  auto asking = AddHero(2, {300, 200});
  const int left = 1 << static_cast<int>(ATTACK_POS::ATTACK_POS_LEFT);
  const auto freeSlots = [&] { return controller_.GetEmptyAttackPos(target.get(), asking.get()); };
  Hold(*holder, target, ATTACK_POS::ATTACK_POS_LEFT);
  EXPECT_EQ(freeSlots(), Nv1BattleField::AllAttackPosEmpty & ~left);
  // Its own slot is free for the holder itself.
  EXPECT_EQ(controller_.GetEmptyAttackPos(target.get(), holder.get()), Nv1BattleField::AllAttackPosEmpty);
  auto& heroes = controller_.battleHeroArray;
  heroes.erase(heroes.begin());
  EXPECT_EQ(freeSlots(), Nv1BattleField::AllAttackPosEmpty) << "off the list";
  AddHero(3, {300, 300});
  heroes.push_back(holder);
  EXPECT_EQ(freeSlots(), Nv1BattleField::AllAttackPosEmpty & ~left) << "back on the list, further on";
  holder->hp = 0;
  EXPECT_EQ(freeSlots(), Nv1BattleField::AllAttackPosEmpty) << "dead";
  holder->hp = holder->maxHp;
  EXPECT_EQ(freeSlots(), Nv1BattleField::AllAttackPosEmpty & ~left) << "revived with its goal";
  Hold(*holder, other, ATTACK_POS::ATTACK_POS_LEFT);
  EXPECT_EQ(freeSlots(), Nv1BattleField::AllAttackPosEmpty) << "a goal on another";
  EXPECT_EQ(controller_.GetEmptyAttackPos(other.get(), asking.get()), Nv1BattleField::AllAttackPosEmpty & ~left);
  holder->TurnAttackGoal(target);
  EXPECT_EQ(freeSlots(), Nv1BattleField::AllAttackPosEmpty & ~left) << "turned back";
  EXPECT_EQ(controller_.GetEmptyAttackPos(other.get(), asking.get()), Nv1BattleField::AllAttackPosEmpty);
  holder->ClearCurrentGoal();
  EXPECT_EQ(freeSlots(), Nv1BattleField::AllAttackPosEmpty) << "no goal";
}

TEST_F(GameViewControllerTest, AnEnemyTurnsToItsMostAggroHeroElseByItsStrategy) {
  auto enemy = AddEnemy(20, {500, 200});
  auto a = AddHero(1, {300, 200});
  auto b = AddHero(2, {300, 300});
  enemy->enemyStratey = ENENMY_STRATEGY::STRATEGY_FAR_ATK_FIRST;
  b->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  EXPECT_EQ(controller_.EnemyConfirmTarget(*enemy), b);
  enemy->AddAggro(a, 5);
  EXPECT_EQ(controller_.EnemyConfirmTarget(*enemy), a);
  a->hp = 0;  // dead heroes' aggro counts for nothing
  EXPECT_EQ(controller_.EnemyConfirmTarget(*enemy), b);
  enemy->enemyStratey = ENENMY_STRATEGY::STRATEGY_HEALER_FIRST;  // no healer: a random living hero
  EXPECT_EQ(controller_.EnemyConfirmTarget(*enemy), b);
  b->hp = 0;
  EXPECT_EQ(controller_.EnemyConfirmTarget(*enemy), nullptr);
}

TEST_F(GameViewControllerTest, TheAiFiresSkillsOnlyWithAnOpponentAliveAndNeverLaysAHalo) {
  auto enemy = AddEnemy(20, {500, 200});
  auto hero = AddHero(1, {560, 200});
  hero->dir = DIR::DIR_RIGHT;
  EXPECT_TRUE(controller_.IsTargetInSkillRange(hero.get(), Skill(SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK).get()));
  EXPECT_FALSE(controller_.IsTargetInSkillRange(hero.get(), Skill(SKILL_TYPE::SKILL_TYPE_HALO).get()));
  // The enemy stands 60 behind: a front reach misses it, the scroll's reversed reach does not.
  EXPECT_FALSE(controller_.IsTargetInSkillRange(hero.get(), Skill(SKILL_TYPE::SKILL_TYPE_NO_TARGET, 100, 0, 50, 50).get()));
  EXPECT_TRUE(controller_.IsTargetInSkillRange(hero.get(), Skill(SKILL_TYPE::SKILL_TYPE_SCROLL_ATK, 100, 0, 50, 50).get()));
  hero->dir = DIR::DIR_LEFT;
  EXPECT_TRUE(controller_.IsTargetInSkillRange(hero.get(), Skill(SKILL_TYPE::SKILL_TYPE_NO_TARGET, 100, 0, 50, 50).get()));
  enemy->hp = 0;
  for (int type = 0; type <= 15; ++type) {
    EXPECT_FALSE(controller_.IsTargetInSkillRange(hero.get(), Skill(static_cast<SKILL_TYPE>(type)).get())) << type;
  }
}

TEST_F(GameViewControllerTest, EffectsOnACharacterAreNamedByIdAndNoneBelowZero) {
  auto hero = AddHero(1, {300, 200});
  EXPECT_EQ(controller_.AddEffectToTarget(*hero, -1), nullptr);
  const auto feet = controller_.AddEffectToTarget(*hero, 0, false);
  ASSERT_NE(feet, nullptr);
  EXPECT_EQ(feet->elementName, "mov_eff_0");
  EXPECT_EQ(feet->currentPos, Vector2(300, 200));
  // On the body: x within the width, y within the middle half of the height, whole pixels.
  for (int i = 0; i < 20; ++i) {
    const auto body = controller_.AddEffectToTarget(*hero, 5);
    EXPECT_GE(body->currentPos.x, 270);
    EXPECT_LT(body->currentPos.x, 330);
    EXPECT_GE(body->currentPos.y, 200 + 150 / 4);
    EXPECT_LT(body->currentPos.y, 200 + 3 * 150 / 4.0f);
  }
  EXPECT_EQ(EffectNames().size(), 21u);
}

TEST_F(GameViewControllerTest, PlaybackPausesEverythingUnderThePauseViewAndAllButTheStopperDuringAStop) {
  auto stopper = AddFighter(1, {300, 200});
  auto held = AddFighter(2, {400, 200});
  auto free = AddFighter(3, {500, 200});
  free->isCantStop = true;
  const auto paused = [](const QxFlashActor& c) { return c.flashGo->isPaused(); };
  held->SetAction_Stand();
  controller_.logicSpeedDelta = 0.3f;
  controller_.SyncBattlePlaybackSpeed();
  EXPECT_FALSE(paused(*stopper) || paused(*held) || paused(*free));
  const float before = held->flashGo->currentActionElapsedSecondsValue();
  StepFrames(30);  // half a second at a third of the speed
  EXPECT_NEAR(held->flashGo->currentActionElapsedSecondsValue() - before, 0.15f, 0.02f);
  world_.stopFrameObject = stopper;
  controller_.SyncBattlePlaybackSpeed();
  EXPECT_FALSE(paused(*stopper));
  EXPECT_TRUE(paused(*held));
  EXPECT_FALSE(paused(*free));
  world_.isPause = true;  // the tutorial's pause, like the pause view, stops everything
  controller_.SyncBattlePlaybackSpeed();
  EXPECT_TRUE(paused(*stopper) && paused(*held) && paused(*free));
  world_.isPause = false;
  world_.stopFrameObject.reset();
  controller_.SyncBattlePlaybackSpeed();
  EXPECT_FALSE(paused(*stopper) || paused(*held) || paused(*free));
}

TEST_F(GameViewControllerTest, ProjectilesAndFieldEffectsStopWithTheWorldAndPlayAtTheBattleSpeed) {
  struct Case {
    const char* what;
    bool stop, cantStop;
    float speed;
    float progress;  // seconds of their clips played in a quarter of a second
  };
  const Case cases[] = {
      {"running", false, false, 1.0f, 0.25f},
      {"after the boss falls", false, false, 0.3f, 0.075f},
      {"held by another's stop", true, false, 1.0f, 0.0f},
      {"held by a stop at the slow speed", true, false, 0.3f, 0.0f},
      {"marked to run through stops", true, true, 1.0f, 0.25f},
      {"under the tutorial's pause", false, false, 1.0f, -1.0f},
  };
  auto skill = std::make_shared<QxSkill>();
  skill->skillType = SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK;
  skill->flyItemInfo = FLY_ITEM_INFO(1, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE, 5, -1, false);
  const auto skillInfo = std::make_shared<QxSkillInfo>(skill);
  for (const Case& c : cases) {
    world_.ClearAllObjects();
    world_.isPause = c.progress < 0;
    auto stopper = AddFighter(1, {300, 200});
    auto target = AddFighter(2, {900, 200});
    auto shot = std::make_shared<QxFlyItem>(1, Vector2{320, 250}, stopper, target, skillInfo, 1, false);
    auto field = std::make_shared<QxFieldEffect>(stopper, target, skillInfo, Vector2{900, 200}, "mov_skill_9_char7", 0,
                                                 -1.0f, false);
    world_.AddObjectToWorld(shot);
    world_.AddObjectToWorld(field);
    ASSERT_TRUE(shot->flashGo && field->flashGo) << c.what;
    shot->isCantStop = field->isCantStop = c.cantStop;
    if (c.stop) world_.stopFrameObject = stopper;
    controller_.logicSpeedDelta = c.speed;
    const float shotBefore = shot->flashGo->currentActionElapsedSecondsValue();
    const float fieldBefore = field->flashGo->currentActionElapsedSecondsValue();
    for (int i = 0; i < 15; ++i) {
      controller_.SyncBattlePlaybackSpeed();
      StepFrames(1);
    }
    const float expected = std::max(c.progress, 0.0f);
    EXPECT_NEAR(shot->flashGo->currentActionElapsedSecondsValue() - shotBefore, expected, 0.01f) << c.what;
    EXPECT_NEAR(field->flashGo->currentActionElapsedSecondsValue() - fieldBefore, expected, 0.01f) << c.what;
    EXPECT_EQ(field->flashGo->isPaused(), expected == 0.0f) << c.what;
    world_.stopFrameObject.reset();
  }
  world_.isPause = false;
}

}  // namespace
}  // namespace nv1::game
