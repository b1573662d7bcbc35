#include "engine/render/TextureAssetTraits.h"

#include "engine/assets/TextAsset.h"

namespace nv1 {

std::shared_ptr<Texture> AssetTraits<Texture>::Load(const AssetLoadRequest& request) {
  std::shared_ptr<Texture> texture = Texture::LoadFromMemory(request.bytes, request.entry.path);
  texture->set_name(AssetNameOf(request.entry.path));
  return texture;
}

}  // namespace nv1
