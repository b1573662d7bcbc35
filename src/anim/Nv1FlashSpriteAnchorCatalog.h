#pragma once
// Per sprite name, the anchor of the sprite in node terms: a translation (x, y) in template
// units. When an avatar variant replaces a base sprite, its node moves by the difference of the
// two anchors. Loaded once at start-up from the package ("spriteAnchorCatalog" entries, at
// "Assets/QxRes/Generated/Scripts/Nv1FlashSpriteAnchorCatalog.asset"):
//   { "entries": [ { "spriteName": "char1_body", "localM03": 1.5, "localM13": -2 }, ... ] }
// kept sorted by sprite name in ordinal order; a later entry of the same name wins.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetTraits.h"

namespace nv1::game {

class Nv1FlashSpriteAnchorEntry {
 public:
  Nv1FlashSpriteAnchorEntry() = default;
  Nv1FlashSpriteAnchorEntry(std::string ownerSpriteName, float ownerLocalM03, float ownerLocalM13)
      : spriteName(std::move(ownerSpriteName)), localM03(ownerLocalM03), localM13(ownerLocalM13) {}

  const std::string& SpriteName() const { return spriteName; }
  float LocalM03() const { return localM03; }
  float LocalM13() const { return localM13; }

 private:
  std::string spriteName;
  float localM03 = 0;
  float localM13 = 0;
};

class Nv1FlashSpriteAnchorCatalog {
 public:
  static constexpr std::string_view RuntimeAssetPath = "Assets/QxRes/Generated/Scripts/Nv1FlashSpriteAnchorCatalog.asset";

  int EntryCount() const { return int(entries.size()); }
  const std::vector<Nv1FlashSpriteAnchorEntry>& Entries() const { return entries; }
  void PrepareRuntimeLookup();
  // (0, 0) first; false for an empty name or a name without entry.
  bool TryGetAnchor(std::string_view spriteName, float& localM03, float& localM13);
  // The baking tool's setter: sorts the list in place by name (ordinal), keeps a copy.
  void SetEntriesForEditor(std::vector<Nv1FlashSpriteAnchorEntry>* sourceEntries);

 private:
  std::vector<Nv1FlashSpriteAnchorEntry> entries;
  std::map<std::string, const Nv1FlashSpriteAnchorEntry*, std::less<>> entryBySpriteName;
  bool isLookupPrepared = false;
};

}  // namespace nv1::game

namespace nv1 {

template <>
struct AssetTraits<game::Nv1FlashSpriteAnchorCatalog> {
  static constexpr std::string_view kTypeName = "Nv1FlashSpriteAnchorCatalog";
  static bool AcceptsKind(std::string_view kind) { return kind == "spriteAnchorCatalog"; }
  // A damaged catalogue is an InvalidDataError naming the file.
  static std::shared_ptr<game::Nv1FlashSpriteAnchorCatalog> Load(const AssetLoadRequest& request);
};

}  // namespace nv1
