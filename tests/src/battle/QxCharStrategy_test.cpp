// Strategies, attack orders, slots and aggro, in a headless battle on the real actor player:
// fighters of the fixture's animation set 7 (60 x 150, swings with collisions at frames 2, 5
// and 8) stepped by the battle host frame by frame.
#include <gtest/gtest.h>

#include "src/anim/AnimFixturePackage.h"
#include "src/battle_ui/Nv1BattleTargetingSettings.h"
#include "support/BattleHost.h"

namespace nv1::game {
namespace {

class QxCharStrategyTest : public testing::AnimFixtureTest {
 protected:
  void SetUp() override {
    AnimFixtureTest::SetUp();
    log_ = std::make_unique<LogCapture>();
    Nv1BattleTargetingSettings::ResetForTests();
    host_ = std::make_unique<testing::BattleHost>(wallClock());
  }
  void TearDown() override {
    host_.reset();
    Nv1BattleTargetingSettings::ResetForTests();
    log_.reset();
    AnimFixtureTest::TearDown();
  }
  GameViewController& controller() { return host_->controller(); }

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
  static const QxCharGoalAttack* AttackGoal(const QxChar& c) {
    return dynamic_cast<const QxCharGoalAttack*>(c.currentGoal.get());
  }

  std::unique_ptr<LogCapture> log_;
  std::unique_ptr<testing::BattleHost> host_;
};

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
  EXPECT_TRUE(IsAttackSlot(hero->GetInTargetWhichAttackPos(*enemy)) || IsAttackSlot(enemy->GetInTargetWhichAttackPos(*hero)));
  ASSERT_GT(host_->FramesUntil([&] { return enemy->IsDead(); }, 60 * 30), 0);
  EXPECT_GT(hero->hp, 0);
  ASSERT_GT(host_->FramesUntil([&] { return enemy->IsNeedRemove(); }, 60 * 5), 0);
}

}  // namespace
}  // namespace nv1::game
