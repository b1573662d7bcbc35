// A whole fight on the demo's content: the demo's starting heroes against street 1's first
// stage, its waves brought in by the stage's own wave step, with the demo's tables and
// animations, played to its result by the headless battle host with the battle's invariants
// checked after every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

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

TEST_F(DemoBattleTest, TheStartingHeroesPlayStreetOnesFirstStageToItsEndWithTheBattlesInvariantsHeldEveryFrame) {
  nv1::Random::Seed(27);
  host_ = std::make_unique<testing::BattleHost>(wallClock());
  GameViewController& controller = host_->controller();

  const auto repository = QxDataManager::ShareDataManager();
  const auto shared = repository->GetStageById(101);
  ASSERT_NE(shared, nullptr);
  controller.currentStage = shared->Clone();
  QxStage& stage = *controller.currentStage;
  ASSERT_GE(stage.totalEnemyGroup.size(), 1u);
  // As the battle is built: the first two waves' animations wait hidden, the rest come with the
  // waves before them.
  stage.InitFirstTimeAnimations(controller.BattleFlashRoot());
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
  std::vector<std::shared_ptr<QxEnemy>> waveEnemies;
  for (const auto& wave : stage.totalEnemyGroup) {
    for (const auto& entry : wave->enemyInfoArray) waveEnemies.push_back(entry.enemy);
  }
  ASSERT_FALSE(waveEnemies.empty());

  const auto inWorld = [&](const std::shared_ptr<QxChar>& c) {
    return std::find(controller.world.objectArray.begin(), controller.world.objectArray.end(), c) !=
           controller.world.objectArray.end();
  };
  std::map<const QxChar*, int> deadSince;
  std::set<const QxEnemy*> entered;
  int frame = 0, highestWave = stage.currentEnemyGroupIndex;
  bool heroHurt = false;
  host_->afterFrame = [&] {
    ++frame;
    highestWave = std::max(highestWave, stage.currentEnemyGroupIndex);
    std::vector<std::shared_ptr<QxChar>> fighting(controller.battleHeroArray.begin(), controller.battleHeroArray.end());
    for (const auto& enemy : stage.currentEnemyArray) {
      entered.insert(enemy.get());
      fighting.push_back(enemy);
    }
    for (const auto& c : fighting) {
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
      if (!lying && inWorld(c)) ASSERT_LT(frame - deadSince[c.get()], 600) << c->name << " never lies dead";
    }
    ExpectOneHolderPerSlot(fighting, frame);
  };

  const int frames =
      host_->FramesUntil([&] { return controller.battleResut != BATTLE_RESULT::BATTLE_RESULT_NONE; }, 60 * 60 * 5);
  ASSERT_GT(frames, 0) << "no result after five minutes, at wave " << stage.currentEnemyGroupIndex;
  EXPECT_EQ(controller.battleResut, BATTLE_RESULT::BATTLE_RESULT_WIN);
  // Every wave came through the stage's own step, and every enemy of it fell and was counted.
  EXPECT_EQ(highestWave, static_cast<int>(stage.totalEnemyGroup.size()) - 1);
  EXPECT_EQ(entered.size(), waveEnemies.size());
  for (const auto& e : waveEnemies) EXPECT_TRUE(e->IsDead()) << e->name;
  EXPECT_EQ(controller.totalKillEnemyNum + static_cast<int>(stage.currentEnemyArray.size()),
            static_cast<int>(waveEnemies.size()));
  int livingHeroes = 0;
  for (const auto& hero : controller.battleHeroArray) livingHeroes += hero->IsDead() ? 0 : 1;
  EXPECT_GT(livingHeroes, 0);
  EXPECT_TRUE(heroHurt) << "the enemies never struck back";
  EXPECT_GT(controller.totalCostTime, 1.0f);
  // Every clip the demo's characters lack, the left-facing variants among them, is simply absent.
  EXPECT_EQ(log_->Messages(LogLevel::Warning), std::vector<std::string>{});
}

}  // namespace
}  // namespace nv1::game
