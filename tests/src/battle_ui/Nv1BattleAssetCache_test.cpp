// A battle loads its animations at its loading screen: no template is loaded while it is fought,
// and what it loaded is still there, held by the battle cache, for the next one.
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

}  // namespace
}  // namespace nv1::game
