#pragma once
// Everything the animation recipes in content/anim/ describe, built in memory: the animations
// (AnimDoc) and the sprite images they draw, each image with its anchor (the place of its centre
// in the space of the node that shows it). Deterministic: the same recipes give the same output.
//
//   rigs.json        joints and parts of the biped and the dog, and their default motions
//   motions.json     key poses of every motion
//   characters.json  one line per character: prefix, animation id, rig, size, build, palette,
//                    styles, weapon, actions and skills to motions ("motion@tempo"), skins
//   effects.json     effects, projectiles and strikes by kind with their parameters
//   ui.json          the interface animations
// A recipe that does not fit is a PackError naming the file and the item.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/anim/AnimDoc.h"

namespace nv1::pack::anim {

struct SpriteImage {
  nlohmann::ordered_json recipe;  // ArtGenerator::DrawImage recipe
  float anchorX = 0, anchorY = 0;
  bool inCatalog = false;         // a character part: its anchor goes into the anchor catalogue
};

struct CharacterInfo {
  std::string prefix;   // "char1", "foe101"
  int aniId = 0;
  std::string name;
  std::vector<std::string> templates;   // the names of its actions and skills
};

class AnimLibrary {
 public:
  static AnimLibrary Load(const std::filesystem::path& folder);

  std::vector<AnimDoc> docs;
  std::map<std::string, SpriteImage> sprites;  // by sprite name
  std::vector<CharacterInfo> characters;

  const AnimDoc* Find(const std::string& name) const;
  void Add(AnimDoc doc, const std::string& where);
};

// The "collisions", "stops" and "shakes" ([start, end] source frames) of a motion or effect recipe.
void ReadTimelineEvents(const nlohmann::ordered_json& recipe, std::vector<int>& collisions, std::vector<FrameRange>& stops,
                        std::vector<FrameRange>& shakes);

// Parses "jab@1.2" into the motion name and its tempo (frames are stretched by it).
void SplitMotion(const std::string& text, std::string& motion, float& tempo);

}  // namespace nv1::pack::anim
