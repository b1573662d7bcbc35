#pragma once
// A material: a shader plus its own property values. Renderers share materials; values that
// differ per renderer go into the renderer's MaterialPropertyBlock instead, which wins over
// the material's values when both are set.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

namespace nv1 {

class Material {
 public:
  // A null shader is an ArgumentNullError (callers look shaders up by name and must check).
  explicit Material(std::shared_ptr<Shader> shader);
  Material(const Material& other) = default;  // a copy with the same shader and values

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  // Made at run time and never written out with a scene or template.
  bool dontSave() const { return dontSave_; }
  void set_dontSave(bool v) { dontSave_ = v; }

  Color color() const;  // "_Color", white unless set
  void set_color(Color c) { values_.SetColor(ShaderIds::Color(), c); }
  void SetFloat(std::string_view name, float v) { values_.SetFloat(name, v); }
  void SetFloat(int id, float v) { values_.SetFloat(id, v); }
  void SetVector(std::string_view name, Vector4 v) { values_.SetVector(name, v); }
  void SetVector(int id, Vector4 v) { values_.SetVector(id, v); }
  float GetFloat(int id) const { return values_.GetFloat(id); }
  Vector4 GetVector(int id) const { return values_.GetVector(id); }
  const MaterialPropertyBlock& values() const { return values_; }

  // The block's value, else the material's, else the fallback.
  float ResolveFloat(int id, const MaterialPropertyBlock* block, float fallback) const;
  Vector4 ResolveVector(int id, const MaterialPropertyBlock* block, Vector4 fallback) const;

  // One shared "Sprites/Default" material for renderers that have none of their own.
  static std::shared_ptr<Material> DefaultSprite();

 private:
  std::shared_ptr<Shader> shader_;
  std::string name_;
  bool dontSave_ = false;
  MaterialPropertyBlock values_;
};

}  // namespace nv1
