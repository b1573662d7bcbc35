/*
 * Resolves a property in layers, the renderer's block first, then the material's own values, then
 * the fallback; a stored 0 counts as set because the lookups test a pointer, not the value.
 */
#include "engine/render/Material.h"

#include "engine/core/Errors.h"

namespace nv1 {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  // Has to come before the next line, which reads the name through the shader.
  if (!shader_) throw ArgumentNullError("Material needs a shader");
  name_ = shader_->name();
}

Color Material::color() const {
  const Vector4* v = values_.FindVector(ShaderIds::Color());
  return v ? Color::FromVector4(*v) : Color::White();
}

float Material::ResolveFloat(int id, const MaterialPropertyBlock* block, float fallback) const {
  if (block) {
    if (const float* v = block->FindFloat(id)) return *v;
  }
  if (const float* v = values_.FindFloat(id)) return *v;
  return fallback;
}

Vector4 Material::ResolveVector(int id, const MaterialPropertyBlock* block, Vector4 fallback) const {
  if (block) {
    if (const Vector4* v = block->FindVector(id)) return *v;
  }
  if (const Vector4* v = values_.FindVector(id)) return *v;
  return fallback;
}

std::shared_ptr<Material> Material::DefaultSprite() {
  // Built from the shader object directly so hiding "Sprites/Default" in a test does not take
  // the fallback away from every renderer.
  static std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>(std::make_shared<Shader>(Shader::kSpritesDefault, ShaderKind::SpritesDefault));
    m->set_name("Sprites-Default");
    return m;
  }();
  // Every caller gets the same object, so a value set on it shows in all renderers that use it.
  return material;
}

}  // namespace nv1
