#pragma once
// Per-renderer material values (floats and four-component vectors by property id) that
// override the material's own without copying it. Renderers hand out copies: read the
// current block, change what you own, write it back, and the other values survive.
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace nv1 {

class MaterialPropertyBlock {
 public:
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value);
  void SetVector(int id, Vector4 value);
  void SetVector(std::string_view name, Vector4 value);
  void SetColor(int id, Color value) { SetVector(id, value.ToVector4()); }

  bool HasFloat(int id) const;
  bool HasVector(int id) const;
  // 0 (or the zero vector) when absent.
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const;
  Vector4 GetVector(int id) const;
  Vector4 GetVector(std::string_view name) const;
  const float* FindFloat(int id) const;
  const Vector4* FindVector(int id) const;

  bool isEmpty() const { return floats_.empty() && vectors_.empty(); }
  void Clear();
  bool operator==(const MaterialPropertyBlock&) const = default;

 private:
  // A handful of entries per renderer: linear search beats a map and allocates once.
  std::vector<std::pair<int, float>> floats_;
  std::vector<std::pair<int, Vector4>> vectors_;
};

}  // namespace nv1
