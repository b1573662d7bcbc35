#include "engine/platform/ArabicShaping.h"

#include <fribidi.h>

#include <vector>

#include "engine/platform/Utf8.h"

namespace nv1 {
namespace {

// What fribidi writes in place of the alef it merged into a lam-alef ligature.
constexpr char32_t kLigatureFiller = 0xFEFF;

}  // namespace

std::u32string ArabicShaping::ShapeLine(std::u32string_view logicalLine) {
  if (logicalLine.empty()) return {};
  const auto length = FriBidiStrIndex(logicalLine.size());
  std::vector<FriBidiChar> text(logicalLine.begin(), logicalLine.end());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  std::vector<FriBidiArabicProp> joining(text.size());

  fribidi_get_bidi_types(text.data(), length, types.data());
  fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_RTL;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0)
    return std::u32string(logicalLine);  // out of memory: show the line unshaped rather than nothing

  constexpr FriBidiFlags flags =
      FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_REORDER_NSM | FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA;
  fribidi_get_joining_types(text.data(), length, joining.data());
  fribidi_join_arabic(types.data(), length, levels.data(), joining.data());
  fribidi_shape(flags, levels.data(), length, joining.data(), text.data());
  if (fribidi_reorder_line(flags, types.data(), length, 0, direction, levels.data(), text.data(), nullptr) == 0)
    return std::u32string(logicalLine);

  std::u32string out;
  out.reserve(text.size());
  for (FriBidiChar c : text)
    if (c != kLigatureFiller) out.push_back(char32_t(c));
  return out;
}

std::string ArabicShaping::ShapeLine(std::string_view logicalLine) {
  return Utf8::FromCodePoints(ShapeLine(std::u32string_view(Utf8::ToCodePoints(logicalLine))));
}

bool ArabicShaping::IsNonSpacingMark(char32_t codePoint) {
  return fribidi_get_bidi_type(FriBidiChar(codePoint)) == FRIBIDI_TYPE_NSM;
}

}  // namespace nv1
