#pragma once
// Materials load from "material" entries: a JSON file naming a built-in shader and the
// material's own property values, named after its file.
//   { "shader": "Nv1/HpBarClip",
//     "floats": { "_ClipRightLocalX": 0 },          // optional
//     "vectors": { "_Color": [1, 1, 1, 1] } }       // optional, [x, y, z, w] or [r, g, b, a]
// Every renderer that names the path shares the one material.
#include "engine/assets/AssetTraits.h"
#include "engine/render/Material.h"

namespace nv1 {

template <>
struct AssetTraits<Material> {
  static constexpr std::string_view kTypeName = "Material";
  static bool AcceptsKind(std::string_view kind) { return kind == "material"; }
  static std::shared_ptr<Material> Load(const AssetLoadRequest& request);
};

}  // namespace nv1
