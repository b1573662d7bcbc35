/*
 * Picks the material a renderer draws with, and binds keys such as "_ColorMul.a" to setters that
 * write into its property block.
 */
#include "engine/render/Renderer.h"

#include "engine/render/MaterialAssetTraits.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"

namespace nv1 {

const Material* Renderer::EffectiveMaterial() const {
  return material_ ? material_.get() : Material::DefaultSprite().get();
}

Bounds Renderer::EmptyBoundsAtObject() const {
  Bounds b;
  b.center = transform()->position();
  return b;
}

void Renderer::Reflect(Reflector& r) {
  r.Field("sortingOrder", sortingOrder_);
  r.Field("material", material_);
  r.KeyedValues({this, &Renderer::BindPropertyBlockValue});
}

std::function<void(float)> Renderer::BindPropertyBlockValue(void* owner, std::string_view key) {
  // The owner is the pointer Reflect passes as this. The returned setters keep it raw, so they
  // must not outlive the renderer.
  auto* renderer = static_cast<Renderer*>(owner);
  // Shader properties are named with a leading underscore; anything else is a misspelt field.
  if (key.size() < 2 || key[0] != '_') return {};
  const size_t dot = key.find('.');
  if (dot == std::string_view::npos) {
    const int id = Shader::PropertyToID(key);
    return [renderer, id](float v) { renderer->block_.SetFloat(id, v); };
  }
  const std::string_view channelName = key.substr(dot + 1);
  if (dot < 2 || channelName.size() != 1) return {};
  // For "_ColorMul.a" the dot is at 9 and "a" is not in "xyzw"; its index 3 in "rgba" selects w.
  size_t channel = std::string_view("xyzw").find(channelName[0]);
  if (channel == std::string_view::npos) channel = std::string_view("rgba").find(channelName[0]);
  if (channel == std::string_view::npos) return {};
  const int id = Shader::PropertyToID(key.substr(0, dot));
  return [renderer, id, channel](float v) {
    // The vector is resolved at each call and not when binding, so setters for several channels
    // build on each other's writes.
    Vector4 value = renderer->EffectiveMaterial()->ResolveVector(id, &renderer->block_, ShaderIds::DefaultVector(id));
    (channel == 0 ? value.x : channel == 1 ? value.y : channel == 2 ? value.z : value.w) = v;
    renderer->block_.SetVector(id, value);
  };
}

}  // namespace nv1
