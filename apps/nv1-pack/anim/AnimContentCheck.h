#pragma once
// The animation rules the game relies on, checked on the package being built:
// - every name the tables and the game's fixed names load exists: each character's action
//   clips (stand, run, attacks 1 to 3, hit, fall, get-up, deaths 1 to 4, win) and the clips of
//   its active skills, a halo owner's looping halo stand, the projectiles, hit, landing, buffer,
//   halo and fixed effects, the strikes' field effects, the interface animations, the avatar
//   variants of heroes whose items carry a skin, and every sound;
// - collision frames where the game consumes them and nowhere else: attack, heal and skill clips
//   have at least one (a halo skill exactly one), field effects and the victory effect have
//   some, and stand, run, hit, fall, get-up, death, win, effect and loop clips have none;
// - big skills (area skills without a target, rains and calls) stop the world and shake the
//   screen; clips played as loops loop and the others do not; a clip lasts frames / rate;
//   the map opening is authored at 960 x 640.
// The first broken rule is a PackError naming the template (or the table row) and the rule.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/TableSources.h"

namespace nv1::pack {
class PackContext;
}

namespace nv1::pack::anim {

// What the rules read of one template of the package.
struct TemplateFacts {
  std::string name;
  int frameCount = 0;
  float frameRate = 20;
  std::vector<int> collisions;
  size_t stopRanges = 0, shakeRanges = 0;
  float width = 0, height = 0;  // source content size
  bool clipLoops = false;       // its first clip loops
  bool clipsLoopAlike = true;   // every clip of its controller has the first one's loop flag
  float clipLength = 0;
  bool hasClip = false;
  std::vector<std::string> sprites;  // sprite names its renderers show
};

// How the game uses a template, which decides its rules.
enum class TemplateUse {
  Still,        // stand, run, hit, fall, get-up, death, win: no collision
  Loop,         // played as an endless loop: loops, no collision
  Strike,       // attack, heal or skill: at least one collision, one-shot
  HaloSkill,    // exactly one collision
  BigSkill,     // a strike that also stops the world and shakes the screen
  FieldEffect,  // hits on its own collision frames: at least one
  Effect,       // shown and forgotten: no collision
  CenterBlast,  // a projectile played once at the field centre: at least one collision
  Preload,      // loaded ahead of its use, which sets its own rules
};

struct Requirements {
  std::map<std::string, std::vector<std::pair<TemplateUse, std::string>>> templates;  // name -> uses (and why)
  std::map<int, std::map<int, std::string>> avatars;  // animation id -> avatar id -> why
  std::map<std::string, std::string> sounds;    // sound name -> why
};

class AnimContentCheck {
 public:
  // What the tables of the content folder and the game's fixed names require.
  static Requirements Require(const TableSources& tables);
  // Facts of one template (its JSON) and of its controller (null when it has none).
  static TemplateFacts FactsOf(const std::string& name, const nlohmann::ordered_json& templateDoc,
                               const nlohmann::ordered_json* controllerDoc);
  // Facts of every template under "Assets/QxRes/FlashGO_nv1/" the context holds.
  static std::vector<TemplateFacts> ReadPackage(PackContext& context);
  // Throws PackError for the first broken rule; `packagePaths` are the package's asset paths.
  static void Check(const std::vector<TemplateFacts>& templates, const Requirements& required,
                    const std::set<std::string>& packagePaths);
};

}  // namespace nv1::pack::anim
