#pragma once
// Render textures load from "renderTexture" entries: a JSON file with the size and sampling,
// named after its file. The texture is created on the device when a camera first draws into it.
//   { "width": 256, "height": 128,                 // pixels, 1 to 8192
//     "filterMode": "Bilinear",                     // optional: "Bilinear" (default) or "Point"
//     "wrapMode": "Clamp" }                         // optional: "Clamp" (default) or "Repeat"
// Every camera and raw image that names the path shares the one texture.
#include "engine/assets/AssetTraits.h"
#include "engine/render/RenderTexture.h"

namespace nv1 {

template <>
struct AssetTraits<RenderTexture> {
  static constexpr std::string_view kTypeName = "RenderTexture";
  static bool AcceptsKind(std::string_view kind) { return kind == "renderTexture"; }
  static std::shared_ptr<RenderTexture> Load(const AssetLoadRequest& request);
};

}  // namespace nv1
