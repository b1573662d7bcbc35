/*
 * Turns the import settings of a texture entry into sprites. Both loaders fetch the texture as a
 * dependency under the entry's own path and hand it, with a JSON object of settings, to one shared
 * builder. Bad settings surface as InvalidDataError carrying the place they came from, whether the
 * JSON shape is wrong or the sprite factory refuses the values.
 */
#include "engine/render/SpriteAssetTraits.h"

#include "engine/assets/AssetPackage.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/TextureAssetTraits.h"
#include "engine/core/Errors.h"

namespace nv1 {

namespace {

using Json = nlohmann::ordered_json;

// An empty result means the key is absent and the caller keeps its default. A key that is present
// must hold exactly `count` numbers, and no caller asks for 0, so the two cases cannot be
// confused.
std::vector<float> Numbers(const Json& settings, const char* key, size_t count, const std::string& where) {
  auto it = settings.find(key);
  if (it == settings.end()) return {};
  if (!it->is_array() || it->size() != count)
    throw InvalidDataError("[Sprite] " + where + ": \"" + key + "\" must list " + std::to_string(count) + " numbers");
  std::vector<float> out;
  for (const Json& n : *it) {
    if (!n.is_number()) throw InvalidDataError("[Sprite] " + where + ": \"" + key + "\" must list numbers");
    out.push_back(n.get<float>());
  }
  return out;
}

std::shared_ptr<Sprite> Make(const std::shared_ptr<Texture>& texture, const Json& settings, float pixelsPerUnit,
                             std::string name, const std::string& where) {
  if (!settings.is_object()) throw InvalidDataError("[Sprite] " + where + ": sprite settings must be an object");
  // Each default stands unless its key is given, so a sprite with only a "pivot" still covers the
  // whole image.
  Rect rect{0, 0, float(texture->width()), float(texture->height())};
  if (auto r = Numbers(settings, "rect", 4, where); !r.empty()) rect = Rect{r[0], r[1], r[2], r[3]};
  Vector2 pivot{0.5f, 0.5f};
  if (auto p = Numbers(settings, "pivot", 2, where); !p.empty()) pivot = {p[0], p[1]};
  Vector4 border{};
  if (auto b = Numbers(settings, "border", 4, where); !b.empty()) border = {b[0], b[1], b[2], b[3]};
  // The factory knows nothing of the entry, so its range errors are rethrown here with the entry's
  // path, and the list index where there is one.
  try {
    std::shared_ptr<Sprite> sprite = Sprite::Create(texture, rect, pivot, pixelsPerUnit, border);
    sprite->set_name(std::move(name));
    return sprite;
  } catch (const ArgumentError& e) {
    throw InvalidDataError("[Sprite] " + where + ": " + e.what());
  }
}

float PixelsPerUnit(const AssetLoadRequest& request) {
  auto it = request.entry.import.find("pixelsPerUnit");
  if (it == request.entry.import.end()) return 100.0f;
  // The type is tested first because get<float>() throws the JSON library's own exception on a
  // string or list.
  if (!it->is_number() || it->get<float>() <= 0)
    throw InvalidDataError("[Sprite] " + request.entry.path + ": \"pixelsPerUnit\" must be a positive number");
  return it->get<float>();
}

}  // namespace

// Reads the entry's top-level settings, even when it also has a "sprites" list.
std::shared_ptr<Sprite> AssetTraits<Sprite>::Load(const AssetLoadRequest& request) {
  std::shared_ptr<Texture> texture = request.dependencies.Load<Texture>(request.entry.path);
  return Make(texture, request.entry.import, PixelsPerUnit(request), AssetNameOf(request.entry.path),
              request.entry.path);
}

std::vector<std::shared_ptr<Sprite>> AssetTraits<Sprite>::LoadSubAssets(const AssetLoadRequest& request) {
  auto list = request.entry.import.find("sprites");
  // Only a missing list falls back to the main sprite; an empty one yields no sprites.
  if (list == request.entry.import.end()) return {Load(request)};
  if (!list->is_array()) throw InvalidDataError("[Sprite] " + request.entry.path + ": \"sprites\" must be a list");
  std::shared_ptr<Texture> texture = request.dependencies.Load<Texture>(request.entry.path);
  // One scale for the whole list: a "pixelsPerUnit" inside an item is not read.
  const float ppu = PixelsPerUnit(request);
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& item = (*list)[i];
    // Names the failing item by its zero-based index, such as "sprites[2]" for the third.
    const std::string where = request.entry.path + " sprites[" + std::to_string(i) + "]";
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
      throw InvalidDataError("[Sprite] " + where + ": a sprite needs a \"name\"");
    Json settings = item;
    settings.erase("name");
    sprites.push_back(Make(texture, settings, ppu, item["name"].get<std::string>(), where));
  }
  return sprites;
}

}  // namespace nv1
