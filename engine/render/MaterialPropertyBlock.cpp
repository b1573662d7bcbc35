/*
 * Stores floats and vectors as two unsorted lists of id and value pairs. Setting overwrites an
 * existing entry or appends a new one, so an id occurs at most once per list. The Find functions
 * do the searching; Has and Get build on them, and the overloads taking a name turn it into an id
 * first.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/render/Shader.h"

namespace nv1 {

void MaterialPropertyBlock::SetFloat(int id, float value) {
  for (auto& [key, v] : floats_) {
    if (key == id) {
      v = value;
      return;
    }
  }
  floats_.emplace_back(id, value);
}

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }

void MaterialPropertyBlock::SetVector(int id, Vector4 value) {
  for (auto& [key, v] : vectors_) {
    if (key == id) {
      v = value;
      return;
    }
  }
  vectors_.emplace_back(id, value);
}

void MaterialPropertyBlock::SetVector(std::string_view name, Vector4 value) {
  SetVector(Shader::PropertyToID(name), value);
}

// The pointer leads into the list, so it is good only until a new id is added or the block is
// cleared.
const float* MaterialPropertyBlock::FindFloat(int id) const {
  for (const auto& [key, v] : floats_) {
    if (key == id) return &v;
  }
  return nullptr;
}

const Vector4* MaterialPropertyBlock::FindVector(int id) const {
  for (const auto& [key, v] : vectors_) {
    if (key == id) return &v;
  }
  return nullptr;
}

bool MaterialPropertyBlock::HasFloat(int id) const { return FindFloat(id) != nullptr; }
bool MaterialPropertyBlock::HasVector(int id) const { return FindVector(id) != nullptr; }
float MaterialPropertyBlock::GetFloat(int id) const {
  const float* v = FindFloat(id);
  // A stored 0 and a missing entry look alike here; HasFloat tells them apart.
  return v ? *v : 0.0f;
}
float MaterialPropertyBlock::GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
Vector4 MaterialPropertyBlock::GetVector(int id) const {
  const Vector4* v = FindVector(id);
  return v ? *v : Vector4{};
}
Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }

void MaterialPropertyBlock::Clear() {
  floats_.clear();
  vectors_.clear();
}

}  // namespace nv1
