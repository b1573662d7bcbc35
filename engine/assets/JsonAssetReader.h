#pragma once
// The small JSON documents some assets are (materials, render textures, animator
// controllers): one object whose keys the loader lists. Every fault is an InvalidDataError
// "[<Type>] <package path>: <what>", so a damaged file names itself.
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetTraits.h"
#include "engine/core/Math.h"

namespace nv1 {

class JsonAssetReader {
 public:
  JsonAssetReader(const AssetLoadRequest& request, std::string_view typeName,
                  std::initializer_list<std::string_view> keys);

  const std::string& path() const { return path_; }
  // The member, or null when the document leaves it out.
  const nlohmann::json* Find(std::string_view key) const;
  float Number(const nlohmann::json& value, const std::string& what) const;
  // A whole number in [min, max].
  int Integer(const nlohmann::json& value, const std::string& what, int min, int max) const;
  // [x, y, z, w] (or [r, g, b, a]).
  Vector4 Vector(const nlohmann::json& value, const std::string& what) const;
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  std::string tag_;
  std::string path_;
  nlohmann::json doc_;
};

}  // namespace nv1
