/*
 * Works in two steps: Collect turns the stage and heroes into lists of names without loading
 * anything, and LoadAsync loads those lists under one asset scope. The counting in LoadAsync
 * relies on Collect having removed duplicates. Both steps test whether the asset service is ready.
 */
#include "src/battle_ui/Nv1BattleAssetCache.h"

#include <algorithm>

#include "engine/assets/Template.h"
#include "src/app/QxUtility.h"
#include "src/data/GameData.h"
#include "src/data/MusicManager.h"
#include "src/data/QxHero.h"
#include "src/data/QxStage.h"
#include "src/startup/MainController.h"

namespace nv1::game {
namespace {

// Every clip name gives two paths, the plain one and the "_r" one, so three names push six.
// Repeats between characters are expected here and removed at the end of Collect.
void AddCharacter(const QxChar& c, std::vector<std::string>& templates, std::vector<std::string>& sounds) {
  for (const std::string& name : QxChar::ClipTemplateNames(c.aniId)) {
    templates.push_back(QxUtility::QxBuildFlashGoPrefabPath(name));
    templates.push_back(QxUtility::QxBuildFlashGoPrefabPath(name + "_r"));
  }
  for (const int32_t id : c.SoundIds()) sounds.push_back(QxChar::SoundName(id));
}

// std::unique drops only neighbouring repeats, hence the sort first: b, a, b becomes a, b, b and
// then a, b.
void SortUnique(std::vector<std::string>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

bool IsSoundOn() {
  const std::shared_ptr<GameData> state = MainController::GameData();
  // Without game data there is no switch to read, and sound counts as on.
  return !state || state->isSoundOpen;
}

}  // namespace

Nv1BattleAssetCache::Needs Nv1BattleAssetCache::Collect(const QxStage* stage,
                                                        const std::vector<std::shared_ptr<QxHero>>& heroes) {
  Needs needs;
  for (const auto& hero : heroes) {
    if (hero) AddCharacter(*hero, needs.templatePaths, needs.soundNames);
  }
  if (stage) stage->ForEachWaveEnemy([&](const QxEnemy& enemy) { AddCharacter(enemy, needs.templatePaths, needs.soundNames); });
  // Only listed paths load: a clip set without a "_r" variant or a skill slot asks for nothing.
  std::erase_if(needs.templatePaths, [](const std::string& path) { return !QxUtility::QxIsListedRes(path); });
  if (QxUtility::IsReady()) {
    for (const std::string_view prefix : EffectPrefixes) {
      const auto listed = QxUtility::quillboxService->AvailableAssetPathsStartingWith(
          std::string(QxUtility::FlashGoAssetDirectory) + "/" + std::string(prefix));
      needs.templatePaths.insert(needs.templatePaths.end(), listed.begin(), listed.end());
    }
  }
  SortUnique(needs.templatePaths);
  SortUnique(needs.soundNames);
  return needs;
}

Task<> Nv1BattleAssetCache::LoadAsync(Needs needs) {
  // Another scope open means another load sequence is running: the battle loads on first use.
  if (!QxUtility::IsReady() || !QxUtility::quillboxService->ActiveAssetLoadScopeName().empty()) co_return;
  const Nv1QuillboxService& service = *QxUtility::quillboxService;
  const std::string owner = std::string(Nv1QuillboxService::AssetScopeOwnerPrefix) + std::string(ScopeName);
  const size_t held = service.AssetPathsHeldByScope(ScopeName);
  // Paths the scope already owns add nothing to its size, so only the new ones are counted against
  // the bound.
  const size_t adding = static_cast<size_t>(std::count_if(needs.templatePaths.begin(), needs.templatePaths.end(),
      [&](const std::string& path) { return !service.AssetOwnersOf(path).contains(owner); }));
  // With 650 held, 40 new paths make 690 and everything stays; 60 would make 710, so the scope is
  // emptied first. An empty scope has nothing to release, even if the needs alone exceed the
  // bound.
  if (held > 0 && held + adding > MaxHeldTemplates)
    co_await QxUtility::QxReleaseAssetLoadScopeAsync(std::string(ScopeName));
  if (!QxUtility::QxBeginAssetLoadScope(ScopeName)) co_return;
  // Closes the scope however the coroutine body is left. It is declared after the scope has been
  // opened, so it cannot close one that this call failed to open.
  struct CloseScope {
    ~CloseScope() { QxUtility::QxEndAssetLoadScope(ScopeName); }
  } closeScope;
  std::shared_ptr<Template> loaded;
  // The result is not tested: a template that does not load is passed over and the rest still
  // follow.
  for (const std::string& path : needs.templatePaths) QxUtility::QxTryLoadRes(path, loaded);
  if (MusicManager* music = MusicManager::ExistingMusicManager(); music && IsSoundOn()) {
    for (const std::string& name : needs.soundNames) music->LoadClip(name);
  }
}

}  // namespace nv1::game
