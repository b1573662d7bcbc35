// A battle loads its animations at its loading screen: no template is loaded while it is fought,
// and what it loaded is still there, held by the battle cache, for the next one. Every character
// has every clip instantiated before the battle starts.
#include "src/battle_ui/Nv1BattleAssetCache.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "src/app/QxUtility.h"
#include "src/battle_ui/GameViewController.h"
#include "src/startup/MainController.h"
#include "support/BattleDriver.h"

namespace nv1::game {
namespace {

using testing::BattleDriver;
using testing::DemoTeam;

std::set<std::string> LoadedTemplates(const Nv1QuillboxService& service) {
  std::set<std::string> templates;
  for (const std::string& path : service.LoadedAssetPaths()) {
    if (path.starts_with(QxUtility::FlashGoAssetDirectory)) templates.insert(path);
  }
  return templates;
}

TEST(Nv1BattleAssetCacheTest, ABattleLoadsEveryTemplateAtItsLoadingScreenAndKeepsThemForTheNext) {
  BattleDriver driver(NV1_DEMO_PACKAGE);
  ASSERT_TRUE(driver.StartUp()) << driver.lastError();
  ASSERT_TRUE(MainController::Controller() && MainController::Controller()->QuillboxService());
  const Nv1QuillboxService& service = *MainController::Controller()->QuillboxService();
  const std::string cacheOwner =
      std::string(Nv1QuillboxService::AssetScopeOwnerPrefix) + std::string(Nv1BattleAssetCache::ScopeName);
  // Stage 803 has several waves of several kinds of enemy; the strong team brings its skills.
  GameViewController* c = driver.OpenStage(803, DemoTeam::Strong, 803);
  ASSERT_TRUE(c) << driver.lastError();
  const Nv1BattleAssetCache::Needs needs = Nv1BattleAssetCache::Collect(c->currentStage.get(), c->battleHeroArray);
  const std::set<std::string> atStart = LoadedTemplates(service);
  for (const std::string& path : needs.templatePaths) {
    EXPECT_TRUE(atStart.contains(path)) << path << " is not loaded when the battle starts";
    EXPECT_TRUE(service.AssetOwnersOf(path).contains(cacheOwner)) << path;
  }
  // Every wave's enemies and every effect and projectile are among the needs.
  c->currentStage->ForEachWaveEnemy([&](const QxEnemy& enemy) {
    const std::string stand = QxUtility::QxBuildFlashGoPrefabPath("mov_stand_char" + std::to_string(enemy.aniId));
    EXPECT_TRUE(atStart.contains(stand)) << stand;
  });
  EXPECT_TRUE(atStart.contains(QxUtility::QxBuildFlashGoPrefabPath("mov_eff_12")));
  EXPECT_TRUE(atStart.contains(QxUtility::QxBuildFlashGoPrefabPath("mov_flyitem_1")));

  ASSERT_TRUE(driver.PlayToResult({.bot = true}).reachedResult);
  for (const std::string& path : LoadedTemplates(service)) {
    EXPECT_TRUE(atStart.contains(path)) << path << " was loaded while the battle ran";
  }

  ASSERT_TRUE(driver.ReturnToCity()) << driver.lastError();
  for (const std::string& path : needs.templatePaths) {
    EXPECT_EQ(service.AssetOwnersOf(path), std::set<std::string>{cacheOwner}) << path << " in the city";
  }
  EXPECT_LE(service.AssetPathsHeldByScope(Nv1BattleAssetCache::ScopeName), Nv1BattleAssetCache::MaxHeldTemplates);
}

// Every clip of a character is instantiated once in its player, hidden unless it is the one shown.
void ExpectEveryClipInstantiated(const QxChar& c) {
  ASSERT_TRUE(c.flashGo) << c.charId;
  ASSERT_FALSE(c.elementList.empty()) << c.charId;
  std::set<std::string> instanceKeys;  // two actions may share one clip
  for (const auto& [key, clip] : c.elementList) {
    instanceKeys.insert(QxActorFlashGo::ResolveActionKey(clip.get()));
    const QxActorFlashGo::CachedAction* instance = c.flashGo->FindCachedAction(QxActorFlashGo::ResolveActionKey(clip.get()));
    ASSERT_TRUE(instance && instance->ActionObject) << c.charId << " " << key;
    if (instance != c.flashGo->visibleAction()) EXPECT_FALSE(instance->ActionObject->activeSelf()) << c.charId << " " << key;
  }
  EXPECT_EQ(c.flashGo->cachedActionCount(), instanceKeys.size()) << c.charId;
}

TEST(Nv1BattleAssetCacheTest, EveryHeroAndEveryWavesEnemyHasEveryClipInstantiatedWhenTheBattleStarts) {
  BattleDriver driver(NV1_DEMO_PACKAGE);
  ASSERT_TRUE(driver.StartUp()) << driver.lastError();
  GameViewController* c = driver.OpenStage(803, DemoTeam::Strong, 803);
  ASSERT_TRUE(c) << driver.lastError();
  for (const auto& hero : c->battleHeroArray) ExpectEveryClipInstantiated(*hero);
  int enemies = 0;
  c->currentStage->ForEachWaveEnemy([&](const QxEnemy& enemy) {
    ExpectEveryClipInstantiated(enemy);
    ++enemies;
  });
  EXPECT_GT(enemies, 8) << "the later waves too";
}

}  // namespace
}  // namespace nv1::game
