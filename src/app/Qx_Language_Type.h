#pragma once
// The display languages. The values are stored (settings assets, saved choices) and must not
// change.
#include <cstdint>
#include <optional>
#include <string_view>

namespace nv1::game {

enum class Qx_Language_Type : int32_t {
  English = 0,
  ChineseSimplified = 1,
  ChineseTraditional = 2,
  Japanese = 3,
  Korean = 4,
  French = 5,
  German = 6,
  Spanish = 7,
  PortugueseBrazil = 8,
  Indonesian = 9,
  Arabic = 10,
};

// The member's name ("Arabic"); the empty text for a value outside the enumeration (callers
// that show such a value print its number instead).
constexpr std::string_view Qx_Language_TypeName(Qx_Language_Type language) {
  switch (language) {
    case Qx_Language_Type::English: return "English";
    case Qx_Language_Type::ChineseSimplified: return "ChineseSimplified";
    case Qx_Language_Type::ChineseTraditional: return "ChineseTraditional";
    case Qx_Language_Type::Japanese: return "Japanese";
    case Qx_Language_Type::Korean: return "Korean";
    case Qx_Language_Type::French: return "French";
    case Qx_Language_Type::German: return "German";
    case Qx_Language_Type::Spanish: return "Spanish";
    case Qx_Language_Type::PortugueseBrazil: return "PortugueseBrazil";
    case Qx_Language_Type::Indonesian: return "Indonesian";
    case Qx_Language_Type::Arabic: return "Arabic";
  }
  return {};
}

// The member of that name (exact), or none.
constexpr std::optional<Qx_Language_Type> Qx_Language_TypeFromName(std::string_view name) {
  for (int32_t v = 0; v <= 10; ++v) {
    auto language = static_cast<Qx_Language_Type>(v);
    if (Qx_Language_TypeName(language) == name) return language;
  }
  return std::nullopt;
}

}  // namespace nv1::game
