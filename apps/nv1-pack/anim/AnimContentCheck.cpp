/*
 * Gathers the animation templates, avatar sprites and sounds that the game tables and fixed names
 * call for, and compares them with what the package holds. Require turns table rows into names,
 * each with a use or a reason; ReadPackage loads the templates' JSON and hands it to FactsOf,
 * which boils it down to plain facts. Check then joins both sides by name and applies Rule to each
 * recorded use. Neither of the first two needs the other, but Check needs both. The reason text
 * gathered with a name travels along so that a PackError can say which row or feature asked for
 * it.
 */
#include "apps/nv1-pack/anim/AnimContentCheck.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "apps/nv1-pack/PackContext.h"
#include "src/app/QxUtility.h"

namespace nv1::pack::anim {

namespace {

using Json = nlohmann::ordered_json;

// Skill kinds and projectile moves of the skill table that decide which assets a skill loads.
constexpr int kRemoteAttack = 0, kNoTarget = 2, kHalo = 5, kPassive = 6, kRemoteAtkAll = 10, kCallAllAtk = 13,
              kCallRandomAtk = 15;
constexpr int kAtkBehind = 8, kAtkMid = 9, kAtkBefore = 14;
constexpr int kLine = 0, kParabola = 1, kPlayInCenter = 4;
constexpr int kAttackFar = 1;
// Talent points of this bufferType carry a skill id in bufferValue; Require ignores the other
// points.
constexpr int kTalentAddSkill = 4;

// Fixed effect ids the battle shows whatever the tables say: the heal, the blood splashes, the
// revival, the talent unlock, defence down, the crit, the heal-all effect and hero 6's preloads,
// the victory banner, and the halo-lent buffer visuals. The battle preloads hero 6's effects.
constexpr int kFixedEffects[] = {5, 12, 13, 22, 23, 26, 28, 42};
// Effect 42 is also in kFixedEffects, so it must meet the Effect rule too; from these lists 43
// gets the Preload use alone, which asks for little beyond its presence.
constexpr int kPreloadedEffects[] = {42, 43};
// Effect 5 is also in kFixedEffects. The two uses agree: Effect forbids hits and leaves looping
// open, Loop forbids hits and demands looping.
constexpr int kHaloLentEffects[] = {5, 57, 58, 59, 60, 61};
constexpr int kVictoryEffect = 48;
constexpr int kFixedSounds[] = {101, 102, 103, 104, 105, 201, 202, 203, 204, 205, 206, 207, 301, 302, 303, 901, 902, 903, 904, 905};
constexpr const char* kFallSound = "Boxing_Ring_Bodyfall02";
constexpr const char* kMapIconSuffixes[] = {"s", "a", "b", "c", "1", "3", "4", "5"};

// The phrase is put into Check's messages between the broken rule and the reason, as in "(a loop
// of the start button)". The switch has no default, so a compiler that warns about unhandled
// enumerators can point out a new use.
const char* UseName(TemplateUse use) {
  switch (use) {
    case TemplateUse::Still: return "a clip without hits";
    case TemplateUse::Loop: return "a loop";
    case TemplateUse::Strike: return "an attack, heal or skill clip";
    case TemplateUse::HaloSkill: return "a halo skill clip";
    case TemplateUse::BigSkill: return "a big skill clip";
    case TemplateUse::FieldEffect: return "a field effect that hits";
    case TemplateUse::Effect: return "an effect";
    case TemplateUse::CenterBlast: return "a centre projectile played once";
    case TemplateUse::Preload: return "a preloaded effect";
  }
  return "";
}

// Writes into a Requirements it does not own, which must outlive it. Uses of a template pile up
// and must all hold, while a sound keeps just the reason given last.
class Collector {
 public:
  explicit Collector(Requirements& r) : r_(r) {}
  // A name enters the map together with its first use, so Check may read uses.front() without
  // testing for an empty list.
  void Need(const std::string& name, TemplateUse use, const std::string& why) { r_.templates[name].push_back({use, why}); }
  void Sound(int id, const std::string& why) {
    // An id of zero or less in a table cell means no sound and asks for nothing; 101 becomes
    // "sound_101".
    if (id > 0) r_.sounds["sound_" + std::to_string(id)] = why;
  }
  void SoundName(const std::string& name, const std::string& why) { r_.sounds[name] = why; }

 private:
  Requirements& r_;
};

// Throws the JSON library's exception when the column is absent or not a number, so a misshapen
// row stops the check. A dotted name such as "flyItemInfo.flyItemAniId" is one literal key, not a
// path into a nested object.
int I(const Json& row, const char* field) { return row.at(field).get<int>(); }

// Asks for the clips every fighter needs, whatever its table; animation id 7 gives
// "mov_stand_char7", "mov_atk_1_char7" and so on.
void CharacterClips(Collector& c, int ani, const std::string& why) {
  const std::string n = "_char" + std::to_string(ani);
  for (const char* still : {"stand", "run", "hit", "fall", "getup", "dead_1", "dead_2", "dead_3", "dead_4"})
    c.Need(std::string("mov_") + still + n, std::string(still) == "stand" || std::string(still) == "run" ? TemplateUse::Loop : TemplateUse::Still, why);
  // The win pose is held to the Loop rule, unlike the falls and deaths, which stop on their last
  // frame.
  c.Need("mov_win" + n, TemplateUse::Loop, why);
  for (int a = 1; a <= 3; ++a) c.Need("mov_atk_" + std::to_string(a) + n, TemplateUse::Strike, why);
}

// Shared by heroes, summons and enemies, whose rows must therefore all have these columns. The
// limits differ: a flyItemAniId of 0 means no projectile, whereas a flyItemHitAniId of 0 asks for
// "mov_eff_0" and a negative one means none.
void Attack(Collector& c, const Json& row, const std::string& why) {
  if (I(row, "attackType") == kAttackFar && I(row, "flyItemAniId") > 0)
    c.Need("mov_flyitem_" + std::to_string(I(row, "flyItemAniId")), TemplateUse::Loop, why + " (its projectile)");
  if (I(row, "flyItemHitAniId") >= 0) c.Need("mov_eff_" + std::to_string(I(row, "flyItemHitAniId")), TemplateUse::Effect, why + " (its hit effect)");
}

// Adds what one skill loads when this owner casts it. The same skill row can be collected for
// several owners, since its clips carry the owner's animation id: aniId 2 for owner 7 is
// "mov_skill_2_char7".
void Skill(Collector& c, const Json& s, int ownerAni, const std::string& owner) {
  const int type = I(s, "skillType");
  // A passive skill is left before its other columns are read, so its animation and sound cells
  // ask for nothing.
  if (type == kPassive) return;
  const std::string why = owner + " skill " + std::to_string(I(s, "skillId"));
  const std::string n = "_char" + std::to_string(ownerAni);
  // These kinds must also stop the world and shake the screen, which Rule tests under BigSkill.
  const bool big = type == kNoTarget || type == kRemoteAtkAll || type == kCallAllAtk || type == kCallRandomAtk;
  c.Need("mov_skill_" + std::to_string(I(s, "aniId")) + n,
         type == kHalo ? TemplateUse::HaloSkill : (big ? TemplateUse::BigSkill : TemplateUse::Strike), why);
  const int fly = I(s, "flyItemInfo.flyItemAniId"), move = I(s, "flyItemInfo.flyItemMoveType");
  const int hit = I(s, "flyItemInfo.flyItemHitAniId"), gen = I(s, "flyItemInfo.flyItemGenAniId");
  // A skill of kind kNoTarget launches something as soon as either cell differs from -1. With both
  // at -1 it has no projectile, and the aim test below does not concern it.
  const bool projectile = type == kRemoteAttack || type == kRemoteAtkAll || type == kCallAllAtk || (type == kNoTarget && (fly != -1 || move != -1));
  // A straight or arcing shot aims at its target when it is launched, and these kinds may have
  // none: the game would refuse the shot and the skill would do nothing.
  if ((type == kNoTarget && projectile) || type == kCallAllAtk)
    if (move == kLine || move == kParabola)
      throw PackError(why + ": launches a shot aimed at a target (flyItemMoveType " + std::to_string(move) +
                      ") but may have none; use a centre path (2, 3 or 4)");
  // The path decides the rule: a projectile played in the centre must have hit frames and must not
  // loop, while one that travels must loop and have none.
  if (projectile && fly >= 0)
    c.Need("mov_flyitem_" + std::to_string(fly), move == kPlayInCenter ? TemplateUse::CenterBlast : TemplateUse::Loop, why + " (its projectile)");
  // For these kinds the flyItemAniId cell names another skill clip of the owner instead of a
  // projectile: 6 for owner 7 is "mov_skill_6_char7".
  if (type == kAtkBehind || type == kAtkMid || type == kAtkBefore || type == kCallRandomAtk)
    c.Need("mov_skill_" + std::to_string(fly) + n, TemplateUse::FieldEffect, why + " (its strike)");
  // A halo skill reads flyItemAniId as an effect id. Clip 5 of the owner is its standing loop, so
  // the skill's own aniId cannot be 5: the one template would need exactly one hit and none at
  // once.
  if (type == kHalo) {
    c.Need("mov_eff_" + std::to_string(fly), TemplateUse::Loop, why + " (its halo)");
    c.Need("mov_skill_5" + n, TemplateUse::Loop, why + " (standing while its halo lasts)");
  }
  // Each effect column has its own mark for "none": negative for the hit effect, -1 for the
  // landing effect, zero or less for the effect on the target.
  if (hit >= 0) c.Need("mov_eff_" + std::to_string(hit), TemplateUse::Effect, why + " (its hit effect)");
  if (gen != -1) c.Need("mov_eff_" + std::to_string(gen), TemplateUse::FieldEffect, why + " (its landing effect)");
  if (I(s, "effectInTargetAniId") > 0) c.Need("mov_eff_" + std::to_string(I(s, "effectInTargetAniId")), TemplateUse::Effect, why + " (its effect on the target)");
  for (const char* field : {"activeSoundId", "castSoundId", "hitSoundId"}) c.Sound(I(s, field), why);
}

// Tests one template against one use. On failure `broken` receives a phrase that reads on after
// the template's path; on success it is left as it was. Tests run in order and the first failure
// is the one reported.
bool Rule(TemplateUse use, const TemplateFacts& t, std::string& broken) {
  const size_t hits = t.collisions.size();
  auto fail = [&](const std::string& why) { broken = why; return false; };
  // A controller with one clip passes, as does one without clips, because the flag starts out
  // true. A preload is exempt since the template's other uses bring their own demands.
  if (!t.clipsLoopAlike && use != TemplateUse::Preload)
    return fail("has clips that loop and clips that do not, but its player loops or stops them all alike");
  switch (use) {
    case TemplateUse::Still:
      if (hits) return fail("has collision frames, which nothing consumes");
      if (t.clipLoops) return fail("loops, but it is played once and held on its last frame");
      return true;
    case TemplateUse::Loop:
      if (hits) return fail("has collision frames, but a loop's hits are never consumed");
      if (!t.clipLoops) return fail("does not loop, but it is played as an endless loop");
      return true;
    case TemplateUse::Strike:
    case TemplateUse::HaloSkill:
    case TemplateUse::BigSkill:
      // Zero hits is refused first, so the halo test after it can fail only on two or more.
      if (!hits) return fail("has no collision frame: its hit would never land");
      if (use == TemplateUse::HaloSkill && hits != 1) return fail("lays its halo on every collision frame: it needs exactly one");
      if (t.clipLoops) return fail("loops, but the action ends by its clip's length");
      if (use == TemplateUse::BigSkill && (!t.stopRanges || !t.shakeRanges))
        return fail("is a big skill and needs a stop range and a shake range");
      return true;
    case TemplateUse::FieldEffect:
    case TemplateUse::CenterBlast:
      if (!hits) return fail("has no collision frame: it would never hit");
      if (t.clipLoops) return fail("loops, but it is played once");
      return true;
    // The loop flag is left open here, which lets one template serve both as an effect and as a
    // loop.
    case TemplateUse::Effect:
      if (hits) return fail("has collision frames, which nothing consumes: its player would wait at its end");
      return true;
    case TemplateUse::Preload:
      return true;
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return true;
}

}  // namespace

// Builds the full list of needs. A table that is not found is skipped and adds nothing, except
// that a skill id named by a hero or enemy must resolve, so a missing skill table throws as soon
// as one is used. Table needs go in before the fixed ones, so a missing template is reported with
// its table row when it has both.
Requirements AnimContentCheck::Require(const TableSources& tables) {
  Requirements required;
  Collector c(required);
  const TableSource* roles = tables.Find("EN", "role");
  const TableSource* summons = tables.Find("EN", "summon");
  const TableSource* enemies = tables.Find("EN", "enemy");
  const TableSource* skills = tables.Find("EN", "skill");
  const TableSource* buffers = tables.Find("Common", "be");
  const TableSource* items = tables.Find("EN", "i");
  const TableSource* stages = tables.Find("EN", "world");
  // Points into the skill table's rows, so `tables` must stay unchanged during the call. When two
  // rows share a skillId, the later one wins.
  std::map<int, const Json*> skillById;
  if (skills)
    for (const Json& s : skills->rows) skillById[I(s, "skillId")] = &s;
  auto skillOf = [&](int id, const std::string& why) -> const Json& {
    auto it = skillById.find(id);
    if (it == skillById.end()) throw PackError(why + ": names the skill " + std::to_string(id) + ", which does not exist");
    return *it->second;
  };
  // Filled by the hero loop and read by the item loop, so heroes must be handled before items.
  std::map<int, int> heroAni;
  if (roles)
    for (const Json& h : roles->rows) {
      const int ani = I(h, "aniId");
      const std::string why = roles->sourceName + " hero " + std::to_string(I(h, "charId"));
      heroAni[I(h, "charId")] = ani;
      CharacterClips(c, ani, why);
      Attack(c, h, why);
      for (const char* field : {"hitSoundId", "hitSoundId2", "criHitSoundId", "deadSoundId"}) c.Sound(I(h, field), why);
      // Each hero has its own talent table, named by its id: hero 3 reads "t3". Without one the
      // hero adds no skills.
      const TableSource* tree = tables.Find("Common", "t" + std::to_string(I(h, "charId")));
      // A set, because several talent points may grant the same skill and its needs should be
      // recorded once per hero.
      std::set<int> owned;
      if (tree)
        for (const Json& point : tree->rows)
          if (I(point, "bufferType") == kTalentAddSkill) owned.insert(I(point, "bufferValue"));
      for (int id : owned) Skill(c, skillOf(id, why), ani, why);
    }
  // Summons add their action clips, attack and sounds, but no skills.
  if (summons)
    for (const Json& h : summons->rows) {
      const std::string why = summons->sourceName + " summon " + std::to_string(I(h, "charId"));
      CharacterClips(c, I(h, "aniId"), why);
      Attack(c, h, why);
      for (const char* field : {"hitSoundId", "hitSoundId2", "criHitSoundId", "deadSoundId"}) c.Sound(I(h, field), why);
    }
  if (enemies)
    for (const Json& e : enemies->rows) {
      const std::string why = enemies->sourceName + " enemy " + std::to_string(I(e, "charId"));
      CharacterClips(c, I(e, "aniId"), why);
      Attack(c, e, why);
      for (const char* field : {"hitSoundId", "doHitSoundId"}) c.Sound(I(e, field), why);
      // A slot of zero or less is empty; the others are collected with the enemy's animation id.
      for (const char* field : {"skillId1", "skillId2", "skillId3", "skillId4"})
        if (I(e, field) > 0) Skill(c, skillOf(I(e, field), why), I(e, "aniId"), why);
    }
  if (buffers)
    for (const Json& b : buffers->rows)
      c.Need("mov_eff_" + std::to_string(I(b, "aniId")), TemplateUse::Loop, buffers->sourceName + " buffer visual " + std::to_string(I(b, "id")));
  // Items count only with a positive avatarId and a hero found above. The count() test comes first
  // so that indexing heroAni does not add an unknown hero. Avatars are filed by animation id, so
  // heroes sharing one share the list.
  if (items)
    for (const Json& item : items->rows)
      if (I(item, "avatarId") > 0 && heroAni.count(I(item, "heroId")))
        required.avatars[heroAni[I(item, "heroId")]][I(item, "avatarId")] = items->sourceName + " item " + std::to_string(I(item, "itemId"));
  if (stages)
    for (const Json& s : stages->rows) c.SoundName("bgm" + std::to_string(I(s, "bgmId")), stages->sourceName + " stage " + std::to_string(I(s, "stageId")));
  for (int id : kFixedEffects) c.Need("mov_eff_" + std::to_string(id), TemplateUse::Effect, "the battle's fixed effects");
  for (int id : kPreloadedEffects) c.Need("mov_eff_" + std::to_string(id), TemplateUse::Preload, "the battle's preloads for hero 6");
  for (int id : kHaloLentEffects) c.Need("mov_eff_" + std::to_string(id), TemplateUse::Loop, "the halo-lent buffer visuals");
  c.Need("mov_eff_" + std::to_string(kVictoryEffect), TemplateUse::FieldEffect, "the victory effect (its collision starts the win poses)");
  c.Need("mov_loading", TemplateUse::Loop, "the battle loading view");
  c.Need("mov_qx_logo", TemplateUse::FieldEffect, "the title logo (its collisions play sound 905)");
  c.Need("mov_ui_map_open", TemplateUse::Effect, "the map opening");
  c.Need("mov_ui_start_stay", TemplateUse::Loop, "the start button");
  c.Need("mov_ui_start_confirm", TemplateUse::Effect, "the start button");
  // Eight suffixes with three states each make 24 templates, "mov_ui_mapicon_s_stay" being the
  // first.
  for (const char* suffix : kMapIconSuffixes) {
    const std::string base = std::string("mov_ui_mapicon_") + suffix;
    c.Need(base + "_stay", TemplateUse::Loop, "the map's stage icons");
    c.Need(base + "_select", TemplateUse::Loop, "the map's stage icons");
    c.Need(base + "_confirm", TemplateUse::Effect, "the map's stage icons");
  }
  // Run after the tables, so a sound named by both a row and this list is reported as an interface
  // sound.
  for (int id : kFixedSounds) c.Sound(id, "the interface sounds");
  c.SoundName(kFallSound, "the knock-down sound");
  return required;
}

// Works on JSON alone, without touching files. Absent fields leave defaults that Check judges
// later: a template without a timeline has 0 frames and is refused there.
TemplateFacts AnimContentCheck::FactsOf(const std::string& name, const Json& doc, const Json* controllerDoc) {
  TemplateFacts t;
  t.name = name;
  // A local copy that lives to the end of the function; the node pointers on the stack below point
  // into it.
  const Json root = doc.value("root", Json::object());
  for (const Json& component : root.value("components", Json::array())) {
    const std::string type = component.value("type", std::string());
    const Json fields = component.value("fields", Json::object());
    if (type == "Nv1FlashTimelineEventState") {
      t.frameCount = fields.value("frameCount", 0);
      t.frameRate = fields.value("frameRate", 20.0f);
      t.collisions = fields.value("collisionFrameIndices", std::vector<int>{});
      t.stopRanges = fields.value("sourceStopFrameRanges", Json::array()).size();
      t.shakeRanges = fields.value("shakeFrameRanges", Json::array()).size();
    } else if (type == "Nv1FlashStateInfo" && fields.contains("sourceContentSize")) {
      // Expects at least two numbers, width then height; a shorter array throws.
      t.width = fields["sourceContentSize"].at(0).get<float>();
      t.height = fields["sourceContentSize"].at(1).get<float>();
    }
  }
  // Visits the whole tree with an explicit stack, since sprites sit on nodes at any depth, while
  // the timeline and size are read from the root alone.
  std::vector<const Json*> stack = {&root};
  while (!stack.empty()) {
    const Json* node = stack.back();
    stack.pop_back();
    for (const Json& component : node->value("components", Json::array()))
      if (component.value("type", std::string()) == "SpriteRenderer") {
        const std::string sprite = component.value("fields", Json::object()).value("sprite", std::string());
        // Cuts the folder and a four-character extension: "X/char1.png" has 11 characters and its
        // slash at 1, so 11 - 1 - 5 = 5 characters remain, "char1". Without a slash, npos + 1
        // wraps to 0 and the same sum still works.
        const size_t slash = sprite.rfind('/');
        if (sprite.size() > 4) t.sprites.push_back(sprite.substr(slash + 1, sprite.size() - slash - 5));
      }
    // Uses find() rather than value(), which would return a copy and leave the pushed pointers
    // dangling once the loop ends.
    if (auto children = node->find("children"); children != node->end())
      for (const Json& child : *children) stack.push_back(&child);
  }
  if (controllerDoc) {
    const Json clips = controllerDoc->value("clips", Json::array());
    // The first clip supplies the length and the loop flag the others are compared with. With no
    // clips hasClip stays false, which Check refuses.
    if (!clips.empty()) {
      t.hasClip = true;
      t.clipLoops = clips[0].value("loop", false);
      for (const Json& clip : clips) t.clipsLoopAlike = t.clipsLoopAlike && clip.value("loop", false) == t.clipLoops;
      t.clipLength = clips[0].value("length", 0.0f);
    }
  }
  return t;
}

std::vector<TemplateFacts> AnimContentCheck::ReadPackage(PackContext& context) {
  std::vector<TemplateFacts> facts;
  // The closing slash keeps out folders whose names merely begin the same way.
  const std::string folder = std::string(game::QxUtility::FlashGoAssetDirectory) + "/";
  // Indexed by path so that a template's controller can be looked up; it also puts the results in
  // path order.
  std::map<std::string, const AssetEntry*> byPath;
  for (const AssetEntry& entry : context.manifest().entries()) byPath[entry.path] = &entry;
  auto read = [&](const AssetEntry& entry) {
    const std::filesystem::path file =
        entry.root == AssetRoot::Content ? context.content() / entry.file : context.staging() / entry.file;
    // Parsing with exceptions off yields a discarded value, which becomes a PackError that names
    // the asset.
    Json doc = Json::parse(PackContext::ReadFile(file), nullptr, false);
    if (doc.is_discarded()) throw PackError(entry.path + ": not valid JSON");
    return doc;
  };
  for (const auto& [path, entry] : byPath) {
    if (entry->kind != "template" || !path.starts_with(folder) || !path.ends_with(".prefab")) continue;
    const Json doc = read(*entry);
    std::string controller;
    for (const Json& component : doc.value("root", Json::object()).value("components", Json::array()))
      if (component.value("type", std::string()) == "Animator")
        controller = component.value("fields", Json::object()).value("controller", std::string());
    // A controller path the manifest lacks gives a null document, so FactsOf reports no clip and
    // Check names the template.
    auto it = byPath.find(controller);
    const Json clipDoc = it == byPath.end() ? Json() : read(*it->second);
    // The 7 is the length of ".prefab"; what remains between folder and extension is the name the
    // requirements use.
    facts.push_back(FactsOf(path.substr(folder.size(), path.size() - folder.size() - 7), doc, clipDoc.is_null() ? nullptr : &clipDoc));
  }
  return facts;
}

// Runs from the general to the particular: each template's own timing, then the uses asked of it,
// the map's size, the avatar sprites and the sounds. Templates that nothing requires still go
// through the timing tests.
void AnimContentCheck::Check(const std::vector<TemplateFacts>& templates, const Requirements& required,
                             const std::set<std::string>& packagePaths) {
  std::map<std::string, const TemplateFacts*> byName;
  for (const TemplateFacts& t : templates) byName[t.name] = &t;
  auto where = [](const std::string& name) { return game::QxUtility::QxBuildFlashGoPrefabPath(name); };
  for (const TemplateFacts& t : templates) {
    if (!t.hasClip) throw PackError(where(t.name) + ": has no animator with a clip");
    // 30 frames at 20 per second should last 1.5 s; the tolerance below absorbs rounding in the
    // written length. A rate of zero or less counts as 20, which also avoids dividing by zero.
    const float expected = t.frameCount / (t.frameRate > 0 ? t.frameRate : 20.0f);
    if (t.frameCount < 1 || std::abs(t.clipLength - expected) > 0.0006f)
      throw PackError(where(t.name) + ": its clip lasts " + std::to_string(t.clipLength) + " s, not its " +
                      std::to_string(t.frameCount) + " frames / rate = " + std::to_string(expected) + " s");
    // Frames count from 0, so a 30-frame template accepts 0 to 29.
    for (int f : t.collisions)
      if (f < 0 || f >= t.frameCount) throw PackError(where(t.name) + ": collision frame " + std::to_string(f) + " lies outside its frames");
  }
  for (const auto& [name, uses] : required.templates) {
    auto it = byName.find(name);
    if (it == byName.end()) throw PackError(where(name) + ": missing, needed by " + uses.front().second);
    // A drawn left-facing variant is played in the clip's place whenever the character faces left.
    auto left = byName.find(name + "_r");
    // Every recorded use must hold for the clip and, if there is one, for its "_r" variant, so a
    // template needed in two ways must satisfy both rules.
    for (const auto& [use, why] : uses) {
      std::string broken;
      if (!Rule(use, *it->second, broken))
        throw PackError(where(name) + ": " + broken + " (" + UseName(use) + " of " + why + ")");
      if (left != byName.end() && !Rule(use, *left->second, broken))
        throw PackError(where(left->first) + ": " + broken + " (the left-facing " + UseName(use) + " of " + why + ")");
    }
    // Passing the same rules is not enough: the lists must match frame for frame, or a hit would
    // land at another moment after a turn.
    if (left != byName.end() &&
        (left->second->frameCount != it->second->frameCount || left->second->collisions != it->second->collisions))
      throw PackError(where(left->first) + ": its frames or collision frames differ from " + where(name) +
                      "'s: the fight would keep another time facing left");
  }
  if (auto it = byName.find("mov_ui_map_open"); it != byName.end() && (it->second->width != 960 || it->second->height != 640))
    throw PackError(where("mov_ui_map_open") + ": must be authored at 960 x 640 (the map scales it by 1136 / 960)");
  for (const auto& [ani, ids] : required.avatars) {
    // The leading underscore keeps ids apart: "_char7" does not match a name ending in "_char17".
    const std::string suffix = "_char" + std::to_string(ani);
    for (const TemplateFacts& t : templates) {
      if (!t.name.ends_with(suffix)) continue;
      for (const std::string& sprite : t.sprites) {
        // Only a character's own parts take its skin (the avatar rule of the runtime).
        const bool actor = (sprite.starts_with("char") && sprite.size() > 4 && std::isdigit(uint8_t(sprite[4]))) ||
                           (sprite.starts_with("foe") && sprite.size() > 3 && std::isdigit(uint8_t(sprite[3])));
        if (!actor) continue;
        for (const auto& [id, why] : ids) {
          // Sprite "char7_arm" with avatar 3 must exist as "char7_arm+3".
          const std::string variant = sprite + "+" + std::to_string(id);
          if (!packagePaths.count(game::QxUtility::QxBuildFlashSpritePath(variant)))
            throw PackError(game::QxUtility::QxBuildFlashSpritePath(variant) + ": missing, the avatar " + std::to_string(id) +
                            " of " + where(t.name) + " (" + why + ")");
        }
      }
    }
  }
  for (const auto& [name, why] : required.sounds) {
    const std::string base = std::string(game::QxUtility::AudioAssetDirectory) + "/" + name;
    // Either format satisfies the need, though the message names the .wav path.
    if (!packagePaths.count(base + ".wav") && !packagePaths.count(base + ".mp3"))
      throw PackError(base + ".wav: missing, needed by " + why);
  }
}

}  // namespace nv1::pack::anim
