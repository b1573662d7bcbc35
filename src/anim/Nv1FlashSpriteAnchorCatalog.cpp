/*
 * Finds a sprite's anchor translation by its name. Load checks the JSON list, passes it to
 * SetEntriesForEditor for sorting and copying, and then builds the name map, so a loaded catalogue
 * is ready for TryGetAnchor. The map points into the entries vector, so whatever changes the
 * vector must also clear the map and isLookupPrepared.
 */
#include "src/anim/Nv1FlashSpriteAnchorCatalog.h"

#include <algorithm>

#include "engine/assets/JsonAssetReader.h"

namespace nv1::game {

void Nv1FlashSpriteAnchorCatalog::PrepareRuntimeLookup() {
  entryBySpriteName.clear();
  for (const Nv1FlashSpriteAnchorEntry& entry : entries) {
    if (entry.SpriteName().empty()) continue;
    // Entries come in stored order, and the stable sort keeps equal names in their given order: of
    // two "a" entries with x 1 and then 2, the map ends on 2.
    entryBySpriteName.insert_or_assign(entry.SpriteName(), &entry);
  }
  isLookupPrepared = true;
}

bool Nv1FlashSpriteAnchorCatalog::TryGetAnchor(std::string_view spriteName, float& localM03, float& localM13) {
  localM03 = 0;
  localM13 = 0;
  if (spriteName.empty()) return false;
  if (!isLookupPrepared) PrepareRuntimeLookup();
  auto it = entryBySpriteName.find(spriteName);
  if (it == entryBySpriteName.end()) return false;
  localM03 = it->second->LocalM03();
  localM13 = it->second->LocalM13();
  return true;
}

void Nv1FlashSpriteAnchorCatalog::SetEntriesForEditor(std::vector<Nv1FlashSpriteAnchorEntry>* sourceEntries) {
  entries.clear();
  if (sourceEntries) {
    std::stable_sort(sourceEntries->begin(), sourceEntries->end(),
                     [](const auto& a, const auto& b) { return a.SpriteName() < b.SpriteName(); });
    entries = *sourceEntries;
  }
  // The old pointers do not belong to the replaced list; the next TryGetAnchor builds the map
  // again.
  entryBySpriteName.clear();
  isLookupPrepared = false;
}

}  // namespace nv1::game

namespace nv1 {

std::shared_ptr<game::Nv1FlashSpriteAnchorCatalog> AssetTraits<game::Nv1FlashSpriteAnchorCatalog>::Load(
    const AssetLoadRequest& request) {
  JsonAssetReader reader(request, kTypeName, {"entries"});
  const nlohmann::json* list = reader.Find("entries");
  // Fail must not return here, because the next lines dereference list.
  if (!list || !list->is_array()) reader.Fail("\"entries\" must be a list of sprite anchors");
  std::vector<game::Nv1FlashSpriteAnchorEntry> entries;
  entries.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& e = (*list)[i];
    const std::string where = "entries[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("spriteName") || !e["spriteName"].is_string())
      reader.Fail(where + " needs a \"spriteName\" text");
    // Unknown keys are refused, so a misspelt localM03 fails instead of quietly reading as 0.
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "spriteName" && it.key() != "localM03" && it.key() != "localM13")
        reader.Fail(where + " has an unknown key \"" + it.key() + "\"");
    const float x = e.contains("localM03") ? reader.Number(e["localM03"], where + ".localM03") : 0.0f;
    const float y = e.contains("localM13") ? reader.Number(e["localM13"], where + ".localM13") : 0.0f;
    entries.emplace_back(e["spriteName"].get<std::string>(), x, y);
  }
  auto catalog = std::make_shared<game::Nv1FlashSpriteAnchorCatalog>();
  catalog->SetEntriesForEditor(&entries);
  catalog->PrepareRuntimeLookup();
  return catalog;
}

}  // namespace nv1
