#pragma once
// Textures load from "texture" entries (PNG files). Their "import" settings are read by the
// sprite loader of engine/render; the texture itself takes only the pixels.
#include "engine/assets/AssetTraits.h"
#include "engine/render/Texture.h"

namespace nv1 {

template <>
struct AssetTraits<Texture> {
  static constexpr std::string_view kTypeName = "Texture";
  static bool AcceptsKind(std::string_view kind) { return kind == "texture"; }
  static std::shared_ptr<Texture> Load(const AssetLoadRequest& request);
};

}  // namespace nv1
