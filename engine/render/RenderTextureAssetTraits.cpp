/*
 * Builds a RenderTexture from a JSON entry after checking its size and sampling names; the device
 * is not asked for a surface here.
 */
#include "engine/render/RenderTextureAssetTraits.h"

#include "engine/assets/JsonAssetReader.h"
#include "engine/assets/TextAsset.h"

namespace nv1 {

namespace {
// Larger targets than any screen the game draws for; a damaged size must not ask the device
// for gigabytes.
constexpr int kMaxSide = 8192;
}  // namespace

std::shared_ptr<RenderTexture> AssetTraits<RenderTexture>::Load(const AssetLoadRequest& request) {
  JsonAssetReader reader(request, kTypeName, {"width", "height", "filterMode", "wrapMode"});
  const nlohmann::json* width = reader.Find("width");
  const nlohmann::json* height = reader.Find("height");
  // Both pointers are dereferenced next, so this relies on Fail not returning.
  if (!width || !height) reader.Fail("needs a \"width\" and a \"height\"");
  // At four bytes a pixel the largest size, 8192 x 8192, comes to 256 MiB.
  auto texture = std::make_shared<RenderTexture>(reader.Integer(*width, "width", 1, kMaxSide),
                                                 reader.Integer(*height, "height", 1, kMaxSide));
  texture->set_name(AssetNameOf(request.entry.path));
  // Without the key the constructor's Bilinear stays. The match is exact, so "point" or a number
  // is refused.
  if (const nlohmann::json* filter = reader.Find("filterMode")) {
    if (*filter == "Bilinear") texture->set_filterMode(FilterMode::Bilinear);
    else if (*filter == "Point") texture->set_filterMode(FilterMode::Point);
    else reader.Fail("filterMode must be \"Bilinear\" or \"Point\", not " + filter->dump());
  }
  if (const nlohmann::json* wrap = reader.Find("wrapMode")) {
    if (*wrap == "Clamp") texture->set_wrapMode(TextureWrapMode::Clamp);
    else if (*wrap == "Repeat") texture->set_wrapMode(TextureWrapMode::Repeat);
    else reader.Fail("wrapMode must be \"Clamp\" or \"Repeat\", not " + wrap->dump());
  }
  return texture;
}

}  // namespace nv1
