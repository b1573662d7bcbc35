// A whole fight on the demo's content: the demo's starting heroes against the first wave of
// street 1's first stage, with the demo's tables and animations, played to its end by the
// headless battle host with the battle's invariants checked after every frame.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Random.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxDataManager.h"
#include "support/BattleHost.h"
#include "support/DemoPackageFixture.h"
#include "support/PackageTables.h"

namespace nv1::game {
namespace {

class DemoBattleTest : public nv1::testing::DemoPackageFixture {
 protected:
  void SetUp() override {
    DemoPackageFixture::SetUp();
    log_ = std::make_unique<LogCapture>();
    testing::InstallTableKeysFromSettings();
    QxDataManager::ResetShareDataManager();
    QxDataManager::ShareDataManager()->InitAllData();
  }
  void TearDown() override {
    host_.reset();
    QxDataManager::ResetShareDataManager();
    Nv1DataFile::ResetForTests();
    Nv1DataCodec::ResetForTests();
    log_.reset();
    DemoPackageFixture::TearDown();
  }

  // Every living character's slots on t are held once at most, by the other side.
  static void ExpectOneHolderPerSlot(const std::vector<std::shared_ptr<QxChar>>& everyone, int frame) {
    for (const auto& target : everyone) {
      std::map<ATTACK_POS, int> holders;
      for (const auto& c : everyone) {
        const ATTACK_POS held = c->IsAttackingTarget(target.get());
        if (IsAttackSlot(held)) ++holders[held];
      }
      for (const auto& [slot, n] : holders) {
        EXPECT_LE(n, 1) << "frame " << frame << ": slot " << static_cast<int>(slot) << " of " << target->name;
      }
    }
  }

  std::unique_ptr<LogCapture> log_;
  std::unique_ptr<testing::BattleHost> host_;
};

TEST_F(DemoBattleTest, TheStartingHeroesBeatStreetOnesFirstWaveWithTheBattlesInvariantsHeldEveryFrame) {
  nv1::Random::Seed(27);
  host_ = std::make_unique<testing::BattleHost>(wallClock());
  GameViewController& controller = host_->controller();

  const auto repository = QxDataManager::ShareDataManager();
  const auto shared = repository->GetStageById(101);
  ASSERT_NE(shared, nullptr);
  controller.currentStage = shared->Clone();
  auto heroes = QxDataManager::LoadHeroData();
  ASSERT_TRUE(heroes);
  QxDataManager::InitTalentData(*heroes);
  // The formation slots the battle screen stands its team on.
  const Vector2 formation[] = {{668, 220}, {468, 270}, {468, 170}, {368, 220}};
  std::vector<std::shared_ptr<QxChar>> everyone;
  size_t slot = 0;
  for (const auto& hero : *heroes) {
    if (!hero->isInBattle || slot == std::size(formation)) continue;
    everyone.push_back(host_->AddHero(hero, formation[slot++]));
  }
  ASSERT_GE(slot, 2u);

  // Stand-in for the stage's wave step: the first wave's enemies enter at once, each in the
  // middle of its entry region.
  const auto& wave = controller.currentStage->totalEnemyGroup.at(0);
  ASSERT_FALSE(wave->enemyInfoArray.empty());
  std::vector<std::shared_ptr<QxEnemy>> enemies;
  for (const auto& entry : wave->enemyInfoArray) {
    const Rect& region = entry.appearRegion->region;
    const Vector2 at(std::trunc(region.x + region.width / 2), std::trunc(region.y + region.height / 2));
    enemies.push_back(host_->AddEnemy(entry.enemy, at));
    everyone.push_back(enemies.back());
  }

  std::map<const QxChar*, int> deadSince;
  int frame = 0;
  bool heroHurt = false;
  host_->afterFrame = [&] {
    ++frame;
    for (const auto& c : everyone) {
      if (c->IsHero() && !c->IsHpFull()) heroHurt = true;
      ASSERT_GE(c->hp, 0) << c->name << " at frame " << frame;
      ASSERT_LE(c->hp, c->maxHp) << c->name << " at frame " << frame;
      if (!c->IsDead()) {
        deadSince.erase(c.get());
        continue;
      }
      deadSince.try_emplace(c.get(), frame);
      // A death is presented within 10 s: a fall, 1 s of lying, then ACTION_DEAD (or the field
      // is left, which only ACTION_DEAD allows).
      const bool lying = c->action && c->action->actionType == STANDARD_ACTION::ACTION_DEAD;
      const bool gone = std::find(controller.world.objectArray.begin(), controller.world.objectArray.end(), c) ==
                        controller.world.objectArray.end();
      if (!lying && !gone) ASSERT_LT(frame - deadSince[c.get()], 600) << c->name << " never lies dead";
    }
    ExpectOneHolderPerSlot(everyone, frame);
  };

  const auto waveOver = [&] {
    for (const auto& e : enemies) {
      if (!e->IsNeedRemove() &&
          std::find(controller.world.objectArray.begin(), controller.world.objectArray.end(), e) !=
              controller.world.objectArray.end()) {
        return false;
      }
    }
    return true;
  };
  const int frames = host_->FramesUntil(waveOver, 60 * 120);
  ASSERT_GT(frames, 0) << "the wave is still fighting after two minutes";
  for (const auto& e : enemies) EXPECT_TRUE(e->IsDead());
  int livingHeroes = 0;
  for (const auto& hero : controller.battleHeroArray) livingHeroes += hero->IsDead() ? 0 : 1;
  EXPECT_GT(livingHeroes, 0);
  EXPECT_TRUE(heroHurt) << "the enemies never struck back";
  EXPECT_GT(controller.totalCostTime, 1.0f);
}

}  // namespace
}  // namespace nv1::game
