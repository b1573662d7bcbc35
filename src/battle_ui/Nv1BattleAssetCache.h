#pragma once
// What a battle plays, loaded while its loading screen shows, so that no wave, hit or shot opens
// a file in the battle's step: the clip sets of every hero and of every wave's enemies (both
// facings), every effect and projectile template the package lists, and the sounds of the
// characters' hits, deaths and skills (only while the sound switch is on).
//
// The templates are held by the cache's own asset scope, which outlives the battle's scene: the
// next battle finds them loaded. When a battle's new needs would take the scope past
// MaxHeldTemplates paths, the scope is emptied first, so it never holds more than that bound or
// one battle's needs. Sounds stay cached for the run by the music manager.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"

namespace nv1::game {

class QxChar;
class QxHero;
class QxStage;

class Nv1BattleAssetCache {
 public:
  static constexpr std::string_view ScopeName = "Nv1BattleAssetCache";
  static constexpr size_t MaxHeldTemplates = 700;
  // Every effect ("mov_eff_") and projectile ("mov_flyitem_") template listed is loaded.
  static constexpr std::string_view EffectPrefixes[] = {"mov_eff_", "mov_flyitem_"};

  struct Needs {
    std::vector<std::string> templatePaths;  // package paths, each once, in path order
    std::vector<std::string> soundNames;     // each once, in name order
  };

  // The battle's needs: the stage may be null (a scripted battle), heroes may hold nulls.
  static Needs Collect(const QxStage* stage, const std::vector<std::shared_ptr<QxHero>>& heroes);
  // Empties the scope when the needs would take it past its bound, then loads what the battle needs under it.
  // Nothing happens before the asset service is ready.
  static Task<> LoadAsync(Needs needs);
};

}  // namespace nv1::game
