#pragma once
// Sprites load from "texture" entries. The entry's "import" settings (from the image's
// "<file>.meta.json" beside it in content/) say how:
//   { "pixelsPerUnit": 100,            // default 100
//     "pivot": [0.5, 0.5],             // normalised to the rect, default the centre
//     "rect": [x, y, w, h],            // texture pixels from the bottom-left, default the whole image
//     "border": [left, bottom, right, top],   // nine-slice borders in pixels, default none
//     "sprites": [ { "name": "a", "rect": [...], "pivot": [...], "border": [...] } ] }
// LoadAssetSync<Sprite> gives the main sprite; LoadSubAssetsSync<Sprite> the "sprites" list (or
// the main sprite alone when there is none). All share the one texture.
#include "engine/assets/AssetTraits.h"
#include "engine/render/Sprite.h"

namespace nv1 {

template <>
struct AssetTraits<Sprite> {
  static constexpr std::string_view kTypeName = "Sprite";
  static bool AcceptsKind(std::string_view kind) { return kind == "texture"; }
  // The image's bytes come through its texture, loaded (and checked) once as a dependency.
  static constexpr bool kReadsBytes = false;
  static std::shared_ptr<Sprite> Load(const AssetLoadRequest& request);
  static std::vector<std::shared_ptr<Sprite>> LoadSubAssets(const AssetLoadRequest& request);
};

}  // namespace nv1
