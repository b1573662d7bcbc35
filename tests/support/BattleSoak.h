#pragma once
// Seeded battles one after another in one process, in pairs: a stage opened from the street
// map's switch and played to its result, then restarted (as the pause view offers) and played
// again, then back to the city for the next stage. The strong team and the bot on the demo's
// stages of streets 1 to 3 in turn, battle i seeded with firstSeed + i. For every battle: its result, frames and
// final state hash, the resident memory when it started and ended, the errors logged while it
// ran; between battles (back in the city) the battle's controller and world must be gone, the
// loaded scenes must hold as many objects as after the first return, and the asset service what
// it held then (besides what it keeps for the whole run and the battle cache's bounded set),
// nothing of the battle scene or its loading scope.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "src/app/Nv1QuillboxService.h"
#include "src/battle_ui/Nv1BattleAssetCache.h"
#include "src/startup/MainController.h"
#include "tests/support/BattleDriver.h"
#include "tests/support/BattleInvariants.h"
#include "tests/support/BattleStateHash.h"

namespace nv1::game::testing {

// Resident set size of this process in bytes; 0 where /proc is not there.
inline uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// The stages the soak turns through: every ordinary and end stage of streets 1 to 3.
inline const std::vector<int>& SoakStages() {
  static const std::vector<int> stages = {101, 102, 103, 104, 201, 202, 203, 204, 301, 302, 303, 304};
  return stages;
}

struct SoakBattle {
  int index = 0;
  int stageId = 0;
  uint64_t seed = 0;
  BattleOutcome outcome;
  uint64_t finalHash = 0;
  uint64_t frameHashes = 0;  // every frame's state hash folded in order
  uint64_t residentAtStart = 0, residentAtEnd = 0;
  size_t errors = 0;
  bool restarted = false;  // fought again after the battle before, without the city between
  std::vector<std::string> problems;  // invariants broken, errors logged, leftovers in the city
};

struct SoakOptions {
  int battles = 100;
  uint64_t firstSeed = 1;
  // Called after each battle (a program prints its line there).
  std::function<void(const SoakBattle&)> onBattle;
};

struct SoakReport {
  std::vector<SoakBattle> battles;
  std::string failure;  // set when the soak could not go on
  size_t problemCount() const {
    size_t n = 0;
    for (const auto& b : battles) n += b.problems.size();
    return n;
  }
};

// What the asset service holds besides what it keeps for the whole run (fonts, sounds, tables:
// those stay by design once a battle has used them) and what the battle cache keeps for the
// next battle (into cacheHeld), and the package's cache without the run's own. Fills problems
// with paths still held for a scene that is gone or for the battle's loading scope.
inline std::set<std::string> HeldSceneAssets(size_t& cached, std::set<std::string>& cacheHeld,
                                             std::vector<std::string>& problems) {
  std::set<std::string> held;
  cached = 0;
  cacheHeld.clear();
  MainController* root = MainController::Controller();
  const Nv1QuillboxService* service = root ? root->QuillboxService().get() : nullptr;
  if (!service) {
    problems.push_back("no asset service");
    return held;
  }
  size_t persistent = 0;
  const std::string loadingScope =
      std::string(Nv1QuillboxService::AssetScopeOwnerPrefix) + GameViewController::LoadingAssetScopeName;
  const std::string cacheScope =
      std::string(Nv1QuillboxService::AssetScopeOwnerPrefix) + std::string(Nv1BattleAssetCache::ScopeName);
  for (const std::string& path : service->LoadedAssetPaths()) {
    std::set<std::string> owners = service->AssetOwnersOf(path);
    if (owners.empty()) owners = service->SubAssetsOwnersOf(path);
    if (owners.contains(std::string(Nv1QuillboxService::PersistentOwnerKey))) {
      ++persistent;
      continue;
    }
    if (owners.contains(cacheScope)) cacheHeld.insert(path);
    else
      held.insert(path);
    for (const std::string& owner : owners) {
      if (Nv1QuillboxService::IsUnloadedSceneOwner(owner) || owner == loadingScope)
        problems.push_back(path + " is still held for " + owner);
    }
  }
  if (const AssetPackage* package = service->Package()) {
    const size_t all = package->CachedAssetCount();
    cached = all > persistent ? all - persistent : 0;
  }
  return held;
}

// Scene objects of every loaded scene (the kept one included), children counted.
inline size_t SceneObjectCount() {
  size_t n = 0;
  std::function<void(const Transform*)> walk = [&](const Transform* t) {
    ++n;
    for (size_t i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
  };
  for (const Scene* scene : SceneManager::GetLoadedScenes()) {
    if (!scene) continue;
    for (const SceneObject* root : scene->GetRootObjects()) walk(root->transform());
  }
  return n;
}

// A restarted battle starts clean: no result, the team alone on the field (the first try's
// enemies, effects and shots gone), every hero at full hit points, no wave started.
inline void CheckFreshStart(const GameViewController& c, std::vector<std::string>& problems) {
  if (c.world.objectArray.size() != c.battleHeroArray.size())
    problems.push_back("the restart begins with " + std::to_string(c.world.objectArray.size()) +
                       " objects on the field for a team of " + std::to_string(c.battleHeroArray.size()));
  for (const auto& hero : c.battleHeroArray) {
    if (hero && !hero->IsHpFull()) problems.push_back(hero->name + " starts the restart hurt");
  }
  if (!c.LiveEnemyArray().empty() || (c.currentStage && c.currentStage->currentEnemyGroupIndex != c.currentStage->startGroupIndex))
    problems.push_back("the restart begins with a wave under way");
}

// The errors logged since errorsBefore go to the battle; then the battle is reported.
inline void FinishBattle(SoakBattle& b, BattleDriver& driver, size_t& errorsBefore, const SoakOptions& options) {
  const size_t errorsNow = driver.log().Count(LogLevel::Error);
  b.errors = errorsNow - errorsBefore;
  if (b.errors > 0) {
    const auto& messages = driver.log().Errors();
    for (size_t k = errorsBefore; k < messages.size(); ++k) b.problems.push_back("logged: " + messages[k]);
  }
  errorsBefore = errorsNow;
  if (options.onBattle) options.onBattle(b);
}

inline SoakReport RunBattleSoak(BattleDriver& driver, const SoakOptions& options) {
  SoakReport report;
  std::set<std::string> baseline;
  size_t baselineCached = 0, baselineObjects = 0;
  std::set<std::string> baselineCacheHeld;  // what the battle cache kept at the baseline
  bool haveBaseline = false;  // the city after the first return
  size_t errorsBefore = driver.log().Count(LogLevel::Error);
  for (int i = 0; i < options.battles; ++i) {
    SoakBattle b;
    b.index = i;
    b.stageId = SoakStages()[static_cast<size_t>(i / 2) % SoakStages().size()];
    b.seed = options.firstSeed + static_cast<uint64_t>(i);
    b.restarted = i % 2 == 1;
    b.residentAtStart = ResidentBytes();
    GameViewController* c =
        b.restarted ? driver.Restart(b.seed) : driver.OpenStage(b.stageId, DemoTeam::Strong, b.seed);
    if (!c) {
      report.failure = "battle " + std::to_string(i) + ": " + driver.lastError();
      return report;
    }
    if (b.restarted) CheckFreshStart(*c, b.problems);
    BattleInvariants invariants;
    StateHasher frames;
    driver.afterFrame = [&] {
      invariants.Check(*c);
      frames.Add(BattleStateHash(*c));
    };
    b.outcome = driver.PlayToResult({.bot = true});
    driver.afterFrame = nullptr;
    b.finalHash = BattleStateHash(*c);
    b.frameHashes = frames.value();
    for (const auto& v : invariants.violations()) b.problems.push_back(v);
    if (!b.outcome.reachedResult) b.problems.push_back("no result");
    if (!b.restarted && i + 1 < options.battles) {
      // The restart comes next: the city is checked after it.
      b.residentAtEnd = ResidentBytes();
      FinishBattle(b, driver, errorsBefore, options);
      report.battles.push_back(std::move(b));
      continue;
    }
    if (!driver.ReturnToCity()) {
      report.failure = "battle " + std::to_string(i) + ": " + driver.lastError();
      return report;
    }
    b.residentAtEnd = ResidentBytes();
    if (GameViewController::ShareGameViewController()) b.problems.push_back("a battle controller outlives its scene");
    size_t cached = 0;
    std::set<std::string> cacheHeld;
    const std::set<std::string> held = HeldSceneAssets(cached, cacheHeld, b.problems);
    const size_t objects = SceneObjectCount();
    if (cacheHeld.size() > Nv1BattleAssetCache::MaxHeldTemplates)
      b.problems.push_back("the battle cache holds " + std::to_string(cacheHeld.size()) + " templates, over its bound");
    if (!haveBaseline) {
      haveBaseline = true;
      baseline = held;
      baselineCached = cached;
      baselineObjects = objects;
      baselineCacheHeld = cacheHeld;
    } else {
      if (objects != baselineObjects)
        b.problems.push_back("the city has " + std::to_string(objects) + " scene objects, " +
                             std::to_string(baselineObjects) + " after the first return");
      for (const auto& path : held) {
        if (!baseline.contains(path)) b.problems.push_back(path + " is held in the city, not after the first return");
      }
      // The package's cache may grow with what the battle cache keeps, and with nothing else.
      if (cached > baselineCached && cacheHeld == baselineCacheHeld)
        b.problems.push_back("the package caches " + std::to_string(cached) + " assets beside the run's own, " +
                             std::to_string(baselineCached) + " after the first return");
      if (cacheHeld != baselineCacheHeld) {
        baselineCached = cached;
        baselineCacheHeld = cacheHeld;
      }
    }
    FinishBattle(b, driver, errorsBefore, options);
    report.battles.push_back(std::move(b));
  }
  return report;
}

}  // namespace nv1::game::testing
