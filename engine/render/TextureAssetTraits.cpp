#include "engine/render/TextureAssetTraits.h"

#include "engine/assets/TextAsset.h"

namespace nv1 {

std::shared_ptr<Texture> AssetTraits<Texture>::Load(const AssetLoadRequest& request) {
  // A package file has matched its manifest's hash, so its rows wait for their first use; the
  // files of a simulated build are edited in place and are decoded now, their faults shown at once.
  const bool checked = request.entry.root == AssetRoot::Package && !request.entry.hash.empty();
  std::shared_ptr<Texture> texture = checked ? Texture::LoadFromCheckedMemory(request.bytes, request.entry.path)
                                             : Texture::LoadFromMemory(request.bytes, request.entry.path);
  texture->set_name(AssetNameOf(request.entry.path));
  return texture;
}

}  // namespace nv1
