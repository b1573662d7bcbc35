#pragma once
// The four styles a font answers for; a face without a bold or italic cut draws a synthetic one.
namespace nv1 {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

inline constexpr bool IsBold(FontStyle s) { return s == FontStyle::Bold || s == FontStyle::BoldAndItalic; }
inline constexpr bool IsItalic(FontStyle s) { return s == FontStyle::Italic || s == FontStyle::BoldAndItalic; }

}  // namespace nv1
