/*
 * Reads the JSON recipes and builds the animations and sprite images from them. Load parses rigs
 * and motions first, because each character line refers to both by name, then adds characters,
 * effects and interface animations to one library and sorts the animations. For a character, the
 * look decides which parts are painted, the rig gives the joints, and each action or skill samples
 * a motion into one pose per frame. Every step writes into the same AnimLibrary, where Add refuses
 * a repeated animation name.
 */
#include "apps/nv1-pack/anim/AnimLibrary.h"

#include <algorithm>
#include <cmath>

#include "apps/nv1-pack/ArtGenerator.h"
#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/anim/EffectBuilder.h"
#include "apps/nv1-pack/anim/PartPainter.h"

namespace nv1::pack::anim {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Parsing runs with exceptions off: malformed text comes back as a discarded value and is reported
// as a PackError, like a document that is not an object.
Json ReadJson(const fs::path& file, const std::string& name) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw PackError(name + ": missing");
  Json doc = Json::parse(PackContext::ReadFile(file), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw PackError(name + ": not a JSON object");
  return doc;
}

// Returns a reference into the given object, so that object must outlive the result; do not pass a
// temporary.
const Json& Need(const Json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) throw PackError(where + ": \"" + key + "\" is missing");
  return *it;
}

// A rig coordinate: a number, a measure name, or "k*measure".
float Coordinate(const Json& value, const std::map<std::string, float>& measures, const std::string& where) {
  if (value.is_number()) return value.get<float>();
  if (!value.is_string()) throw PackError(where + ": a coordinate is a number or a measure name");
  std::string text = value.get<std::string>();
  float factor = 1;
  // The sign is taken off before the factor is read. "-0.5*arm" gives factor -1, then -0.5, and
  // leaves "arm"; with a measure of 20 the result is -10.
  if (!text.empty() && text[0] == '-') { factor = -1; text = text.substr(1); }
  if (const size_t star = text.find('*'); star != std::string::npos) {
    factor *= std::stof(text.substr(0, star));
    text = text.substr(star + 1);
  }
  auto it = measures.find(text);
  if (it == measures.end()) throw PackError(where + ": unknown measure \"" + text + "\"");
  return factor * it->second;
}

// Frame numbers here are those of the motion as written, before any tempo. Poses stay as JSON so
// that Channel can tell a channel that is left out from one set to zero.
struct Motion {
  int frames = 1;
  bool loop = false;
  std::vector<int> collisions;
  std::vector<FrameRange> stops, shakes;
  std::map<std::string, std::vector<std::pair<float, Json>>> keys;  // bone -> (frame, pose)
};

// Keys are stored in the order they are listed and not sorted. Channel relies on ascending frames,
// so the recipe must list them that way.
Motion ParseMotion(const Json& m, const std::string& where) {
  Motion motion;
  motion.frames = Need(m, "frames", where).get<int>();
  if (motion.frames < 1) throw PackError(where + ": \"frames\" must be at least 1");
  motion.loop = m.value("loop", false);
  ReadTimelineEvents(m, motion.collisions, motion.stops, motion.shakes);
  for (const auto& [bone, list] : Need(m, "keys", where).items())
    for (const Json& key : list) {
      if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_object())
        throw PackError(where + " keys " + bone + ": a key is [frame, {pose}]");
      motion.keys[bone].push_back({key[0].get<float>(), key[1]});
    }
  return motion;
}

// Value of one channel at a frame, linear between the neighbouring keys; a key that does not
// name the channel holds its rest value there.
float Channel(const std::vector<std::pair<float, Json>>& keys, const char* channel, int component, float frame, float fallback) {
  // A joint without keys rests for the whole motion. A component below 0 means the channel is a
  // plain number; otherwise it is an index into an array such as "mul".
  if (keys.empty()) return fallback;
  auto valueOf = [&](const Json& pose) {
    auto it = pose.find(channel);
    if (it == pose.end()) return fallback;
    return component < 0 ? it->get<float>() : it->at(size_t(component)).get<float>();
  };
  // The first key's value holds before it and the last key's value after it; nothing wraps around,
  // so a loop closes smoothly only if its end keys match.
  if (frame <= keys.front().first) return valueOf(keys.front().second);
  for (size_t i = 1; i < keys.size(); ++i)
    if (frame <= keys[i].first) {
      // Keys of 0 at frame 0 and 30 at frame 10 give 12 at frame 4. Two keys on one frame make a
      // jump: that frame shows the first, and later frames start from the second.
      const float t0 = keys[i - 1].first, t1 = keys[i].first;
      const float v0 = valueOf(keys[i - 1].second), v1 = valueOf(keys[i].second);
      return t1 <= t0 ? v1 : v0 + (v1 - v0) * (frame - t0) / (t1 - t0);
    }
  return valueOf(keys.back().second);
}

// Only the translation is multiplied by unit; angles, shear, scales and colours do not depend on
// the character's size. Scales and multipliers rest at 1, everything else at 0.
Pose Sample(const std::vector<std::pair<float, Json>>& keys, float frame, float unit) {
  Pose p;
  p.x = Channel(keys, "x", -1, frame, 0) * unit;
  p.y = Channel(keys, "y", -1, frame, 0) * unit;
  p.rot = Channel(keys, "rot", -1, frame, 0);
  p.shear = Channel(keys, "shear", -1, frame, 0);
  p.sx = Channel(keys, "sx", -1, frame, 1);
  p.sy = Channel(keys, "sy", -1, frame, 1);
  for (int i = 0; i < 4; ++i) {
    p.mul[size_t(i)] = Channel(keys, "mul", i, frame, 1);
    p.off[size_t(i)] = Channel(keys, "off", i, frame, 0);
  }
  return p;
}

// Works on its own copy of the look and changes only what the skin names. Palette entries are
// replaced one by one, so a skin can recolour a single entry and keep the others.
Look WithSkin(Look look, const Json& skin) {
  if (auto it = skin.find("palette"); it != skin.end())
    for (const auto& [k, v] : it->items()) look.palette[k] = v.get<std::string>();
  look.torso = skin.value("torso", look.torso);
  look.hair = skin.value("hair", look.hair);
  look.hat = skin.value("hat", look.hat);
  look.face = skin.value("face", look.face);
  look.weapon = skin.value("weapon", look.weapon);
  look.backWeapon = skin.value("backWeapon", look.backWeapon);
  look.back = skin.value("back", look.back);
  return look;
}

Look ParseLook(const Json& c, const std::string& where) {
  Look look;
  look.rig = Need(c, "rig", where).get<std::string>();
  look.size = c.value("size", 1.0f);
  if (auto it = c.find("build"); it != c.end()) {
    look.torsoScale = it->at(0).get<float>();
    look.limbScale = it->at(1).get<float>();
    look.headScale = it->at(2).get<float>();
  }
  // Called only for its check: WithSkin accepts a missing palette without complaint.
  Need(c, "palette", where);
  // The line's palette and styles as a skin over the defaults.
  return WithSkin(look, c);
}

// Bones must be listed with a parent before its children, since BuildCharacter looks the parent up
// among the bones already added.
struct Rig {
  Json bones;
  std::map<std::string, std::string> actions;
};

// `spriteScale`: the file's "scale", its part sprites drawn that much finer (same units).
void BuildCharacter(const Json& c, const std::map<std::string, Rig>& rigs, const std::map<std::string, Motion>& motions,
                    float spriteScale, AnimLibrary& library, const std::string& where) {
  CharacterInfo info;
  info.prefix = Need(c, "prefix", where).get<std::string>();
  info.aniId = Need(c, "ani", where).get<int>();
  info.name = c.value("name", info.prefix);
  const std::string at = where + " (" + info.prefix + ")";
  const Look look = ParseLook(c, at);
  auto rigIt = rigs.find(look.rig);
  if (rigIt == rigs.end()) throw PackError(at + ": unknown rig \"" + look.rig + "\"");
  const Rig& rig = rigIt->second;
  const auto measures = look.Measures();
  // The base look comes first with an empty suffix. The paint loop depends on this order, because
  // the base pass sets drawn for the skins that follow.
  std::vector<std::pair<std::string, Look>> skins = {{"", look}};
  if (auto it = c.find("skins"); it != c.end())
    for (const auto& [id, skin] : it->items()) skins.push_back({"+" + id, WithSkin(look, skin)});

  // Parts: paint each once per skin; the base look decides which parts exist.
  struct Leaf {
    std::string name, sprite;
    int order;
    float shade;
  };
  // Filled once, one list per bone, and reused by every animation of the character.
  std::vector<std::vector<Leaf>> leaves(rig.bones.size());
  for (size_t b = 0; b < rig.bones.size(); ++b) {
    const Json& bone = rig.bones[b];
    for (const Json& part : bone.value("parts", Json::array())) {
      const std::string sprite = info.prefix + "_" + part.at("sprite").get<std::string>();
      bool drawn = false;
      for (const auto& [suffix, skinLook] : skins) {
        Sketch sketch;
        const bool has = PartPainter::Paint(part.at("part").get<std::string>(), skinLook, sketch);
        // A part the base look does not draw is skipped for all skins. One it does draw must exist
        // in each skin, so that every base sprite has its counterpart under the skin's suffix.
        if (suffix.empty()) drawn = has;
        if (!drawn) break;
        if (!has) throw PackError(at + ": skin " + suffix + " draws no " + sprite + " while the base look does");
        if (library.sprites.count(sprite + suffix)) continue;  // shared by both limbs
        SpriteImage image;
        image.recipe = sketch.Recipe(image.anchorX, image.anchorY);
        if (spriteScale != 1) image.recipe["scale"] = spriteScale;
        image.inCatalog = true;
        library.sprites[sprite + suffix] = std::move(image);
      }
      // The leaf refers to the base sprite without a suffix; skins add images but no animations of
      // their own.
      if (drawn) leaves[b].push_back({part.at("sprite").get<std::string>(), sprite, part.at("order").get<int>(), part.value("shade", 1.0f)});
    }
  }

  float width = 0, height = 0;
  PartPainter::ContentSize(look, width, height);
  const float unit = look.size;

  // Builds one animation from a "motion@tempo" text. It is called for each action and skill and
  // shares the leaves, measures and content size worked out above.
  auto build = [&](const std::string& templateName, const std::string& motionText) {
    std::string motionName;
    float tempo = 1;
    SplitMotion(motionText, motionName, tempo);
    auto mIt = motions.find(motionName);
    if (mIt == motions.end()) throw PackError(at + ": " + templateName + " names the unknown motion \"" + motionName + "\"");
    const Motion& m = mIt->second;
    AnimDoc doc;
    doc.name = templateName;
    // The tempo stretches the length: 20 frames at 1.2 become 24. A short motion at a low tempo
    // still keeps one frame.
    doc.frameCount = std::max(1, int(std::lround(float(m.frames) * tempo)));
    doc.loop = m.loop;
    // Moves an event frame to the stretched timeline and keeps it inside the animation. At tempo
    // 1.2 and 24 frames, event 10 lands on 12, and an event at 20 would be 24 and is held at 23.
    auto scaled = [&](int f) { return std::clamp(int(std::lround(float(f) * tempo)), 0, doc.frameCount - 1); };
    for (int f : m.collisions) doc.collisions.push_back(scaled(f));
    for (const FrameRange& r : m.stops) doc.stops.push_back({scaled(r.start), scaled(r.end)});
    for (const FrameRange& r : m.shakes) doc.shakes.push_back({scaled(r.start), scaled(r.end)});
    doc.contentWidth = width;
    doc.contentHeight = height;
    // An empty list with static lifetime, so keysOf can return a reference even for a joint the
    // motion does not move.
    static const std::vector<std::pair<float, Json>> kNoKeys;
    auto keysOf = [&](const std::string& bone) -> const std::vector<std::pair<float, Json>>& {
      auto it = m.keys.find(bone);
      return it == m.keys.end() ? kNoKeys : it->second;
    };
    auto frames = [&](const std::vector<std::pair<float, Json>>& keys, float x, float y, float rest) {
      std::vector<Pose> poses;
      for (int f = 0; f < doc.frameCount; ++f) {
        // Maps the output frame back to the motion's own time: frame 12 at tempo 1.2 samples the
        // keys at 10.
        Pose p = Sample(keys, float(f) / tempo, unit);
        // The joint's place and rest angle are added after sampling, so keys describe movement
        // away from rest. The unit scales the keyed part only; x and y are used as given.
        p.x += x;
        p.y += y;
        p.rot += rest;
        poses.push_back(p);
      }
      return poses;
    };
    // The root has to be added first: bones without a parent hang on node 0.
    doc.AddNode(templateName, -1, frames(keysOf("root"), 0, 0, 0));
    std::map<std::string, int> index;
    for (size_t b = 0; b < rig.bones.size(); ++b) {
      const Json& bone = rig.bones[b];
      const std::string name = bone.at("name").get<std::string>();
      const std::string parent = bone.value("parent", std::string());
      const float x = Coordinate(bone.at("at").at(0), measures, at + " bone " + name);
      const float y = Coordinate(bone.at("at").at(1), measures, at + " bone " + name);
      // index.at throws if the parent is not in the index yet, which is why the order of the bones
      // matters.
      const int node = doc.AddNode(name, parent.empty() ? 0 : index.at(parent), frames(keysOf(name), x, y, bone.value("rest", 0.0f)));
      index[name] = node;
      for (const Leaf& leaf : leaves[b]) {
        const SpriteImage& image = library.sprites.at(leaf.sprite);
        const int l = doc.AddLeaf(leaf.name, node, leaf.sprite, image.anchorX, image.anchorY, leaf.order);
        // The shade multiplies red, green and blue and leaves alpha at 1, so a shaded limb keeps
        // its opacity.
        if (leaf.shade != 1) doc.nodes[size_t(l)].frames[0].mul = {leaf.shade, leaf.shade, leaf.shade, 1};
      }
    }
    // The loop above looks up keys by the rig's own bones, so without this check a misspelt joint
    // would simply not move.
    for (const auto& [bone, list] : m.keys)
      if (bone != "root" && !index.count(bone)) throw PackError(at + ": motion \"" + motionName + "\" moves the joint \"" + bone + "\", which the rig lacks");
    info.templates.push_back(templateName);
    library.Add(std::move(doc), at);
  };

  // Starts from a copy of the rig's motions; the character's own entries replace those of the same
  // action or add new ones. Action "run" of a character with ani 7 becomes "mov_run_char7".
  std::map<std::string, std::string> actions = rig.actions;
  if (auto it = c.find("actions"); it != c.end())
    for (const auto& [k, v] : it->items()) actions[k] = v.get<std::string>();
  const std::string suffix = "_char" + std::to_string(info.aniId);
  for (const auto& [action, motion] : actions) build("mov_" + action + suffix, motion);
  if (auto it = c.find("skills"); it != c.end())
    for (const auto& [n, motion] : it->items()) build("mov_skill_" + n + suffix, motion.get<std::string>());
  library.characters.push_back(std::move(info));
}

}  // namespace

// Keys that are absent leave their output untouched. Collisions replace what the vector held,
// while stops and shakes are appended, so pass empty vectors for a fresh read.
void ReadTimelineEvents(const Json& recipe, std::vector<int>& collisions, std::vector<FrameRange>& stops,
                        std::vector<FrameRange>& shakes) {
  if (auto it = recipe.find("collisions"); it != recipe.end()) collisions = it->get<std::vector<int>>();
  auto ranges = [&](const char* key, std::vector<FrameRange>& out) {
    if (auto it = recipe.find(key); it != recipe.end())
      for (const Json& r : *it) out.push_back({r.at(0).get<int>(), r.at(1).get<int>()});
  };
  ranges("stops", stops);
  ranges("shakes", shakes);
}

void SplitMotion(const std::string& text, std::string& motion, float& tempo) {
  const size_t at = text.find('@');
  // Without an "@" the position is npos, and substr then returns the whole text.
  motion = text.substr(0, at);
  tempo = at == std::string::npos ? 1.0f : std::stof(text.substr(at + 1));
  // The test is written in the negative so that a NaN tempo, which fails every comparison, is
  // refused too.
  if (!(tempo > 0.2f && tempo < 5)) throw PackError("motion \"" + text + "\": the tempo must be 0.2 to 5");
}

// Searches linearly. The pointer goes into docs, so a later Add or the sort in Load makes it
// stale.
const AnimDoc* AnimLibrary::Find(const std::string& name) const {
  for (const AnimDoc& doc : docs)
    if (doc.name == name) return &doc;
  return nullptr;
}

void AnimLibrary::Add(AnimDoc doc, const std::string& where) {
  if (Find(doc.name)) throw PackError(where + ": the animation " + doc.name + " is described twice");
  docs.push_back(std::move(doc));
}

// Any recipe file that is missing stops the load, even if the others are complete.
AnimLibrary AnimLibrary::Load(const fs::path& folder) {
  AnimLibrary library;
  const Json rigsDoc = ReadJson(folder / "rigs.json", "anim/rigs.json");
  std::map<std::string, Rig> rigs;
  for (const auto& [name, r] : Need(rigsDoc, "rigs", "anim/rigs.json").items()) {
    Rig rig;
    rig.bones = Need(r, "bones", "anim/rigs.json rig " + name);
    // Held in a named variable because value() returns a temporary, which would be gone while the
    // loop still walked its items.
    const Json actions = r.value("actions", Json::object());
    for (const auto& [k, v] : actions.items()) rig.actions[k] = v.get<std::string>();
    rigs[name] = std::move(rig);
  }
  const Json motionsDoc = ReadJson(folder / "motions.json", "anim/motions.json");
  std::map<std::string, Motion> motions;
  for (const auto& [name, m] : Need(motionsDoc, "motions", "anim/motions.json").items())
    motions[name] = ParseMotion(m, "anim/motions.json motion " + name);
  const Json chars = ReadJson(folder / "characters.json", "anim/characters.json");
  const Json& list = Need(chars, "characters", "anim/characters.json");
  const float spriteScale = ArtGenerator::FileScale(chars, "anim/characters.json");
  for (size_t i = 0; i < list.size(); ++i)
    BuildCharacter(list[i], rigs, motions, spriteScale, library, "anim/characters.json characters[" + std::to_string(i) + "]");
  BuildEffects(ReadJson(folder / "effects.json", "anim/effects.json"), library, "anim/effects.json");
  BuildInterface(ReadJson(folder / "ui.json", "anim/ui.json"), library, "anim/ui.json");
  // Sorting by name makes the output order independent of the order in the recipes. Characters
  // refer to their animations by name, not by pointer or index, so moving the documents does no
  // harm.
  std::sort(library.docs.begin(), library.docs.end(), [](const AnimDoc& a, const AnimDoc& b) { return a.name < b.name; });
  return library;
}

}  // namespace nv1::pack::anim
