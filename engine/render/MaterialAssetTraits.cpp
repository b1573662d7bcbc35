/*
 * Builds a material from a JSON entry, checking the shader before the optional value groups so
 * that the material is made only once its shader is known to exist.
 */
#include "engine/render/MaterialAssetTraits.h"

#include "engine/assets/JsonAssetReader.h"
#include "engine/assets/TextAsset.h"

namespace nv1 {

std::shared_ptr<Material> AssetTraits<Material>::Load(const AssetLoadRequest& request) {
  JsonAssetReader reader(request, kTypeName, {"shader", "floats", "vectors"});
  const nlohmann::json* shaderName = reader.Find("shader");
  // Fail must not return, since the next line dereferences shaderName.
  if (!shaderName || !shaderName->is_string()) reader.Fail("\"shader\" must name a built-in shader");
  std::shared_ptr<Shader> shader = Shader::Find(shaderName->get<std::string>());
  if (!shader) reader.Fail("no built-in shader is named \"" + shaderName->get<std::string>() + "\"");
  auto material = std::make_shared<Material>(std::move(shader));
  material->set_name(AssetNameOf(request.entry.path));
  // Gives null for an absent group, which skips its loop below; a group that is present but not an
  // object fails the load.
  auto group = [&](const char* key) -> const nlohmann::json* {
    const nlohmann::json* values = reader.Find(key);
    if (values && !values->is_object()) reader.Fail(std::string("\"") + key + "\" must be an object of property names");
    return values;
  };
  if (const nlohmann::json* floats = group("floats"))
    for (auto it = floats->begin(); it != floats->end(); ++it)
      material->SetFloat(it.key(), reader.Number(*it, "floats." + it.key()));
  if (const nlohmann::json* vectors = group("vectors"))
    for (auto it = vectors->begin(); it != vectors->end(); ++it)
      material->SetVector(it.key(), reader.Vector(*it, "vectors." + it.key()));
  return material;
}

}  // namespace nv1
