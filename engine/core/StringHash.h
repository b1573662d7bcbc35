#pragma once
// A string hash that also takes views, for string-keyed sets and maps looked up by a view
// without a copy: std::unordered_map<std::string, V, StringHash, std::equal_to<>>.
#include <cstddef>
#include <functional>
#include <string_view>

namespace nv1 {

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace nv1
