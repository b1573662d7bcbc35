/*
 * Converts between lines in reading order and lines in display order, using FriBidi for levels,
 * joining and reordering. ShapeLine goes from logical text to joined presentation forms in visual
 * order, and ToLogicalLine goes back, undoing the forms through a table built with the same
 * shaper. VisualRuns leaves the text alone and only reports which stretches are shown where and in
 * which direction. These three start from ResolveLevels and fall back to the unprocessed line, or
 * to a single run, when the library reports failure.
 */
#include "engine/platform/ArabicShaping.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/platform/TextLibraries.h"
#include "engine/platform/Utf8.h"

namespace nv1 {
namespace {

// The library's table, loaded at its first use.
const FriBidiFunctions& Fb() { return FriBidiLibrary().Require(); }

// What fribidi writes in place of the alef it merged into a lam-alef ligature.
constexpr char32_t kLigatureFiller = 0xFEFF;

// Presentation form -> the plain letter it shows, for every form ShapeLine can write: each
// letter shaped alone in its four positions.
const std::unordered_map<char32_t, char32_t>& PlainLetters() {
  static const std::unordered_map<char32_t, char32_t> table = [] {
    std::unordered_map<char32_t, char32_t> out;
    constexpr FriBidiArabicProp kPositions[] = {
        FRIBIDI_MASK_ARAB_SHAPES,
        FRIBIDI_MASK_ARAB_SHAPES | FRIBIDI_MASK_JOINS_RIGHT,
        FRIBIDI_MASK_ARAB_SHAPES | FRIBIDI_MASK_JOINS_LEFT,
        FRIBIDI_MASK_ARAB_SHAPES | FRIBIDI_MASK_JOINS_RIGHT | FRIBIDI_MASK_JOINS_LEFT,
    };
    for (char32_t letter = 0x0600; letter <= 0x06FF; ++letter) {
      for (FriBidiArabicProp position : kPositions) {
        FriBidiChar c = FriBidiChar(letter);
        FriBidiArabicProp props = position;
        // An odd level means right to left, the direction in which Arabic letters are shaped.
        const FriBidiLevel level = 1;
        Fb().shape_arabic(FRIBIDI_FLAG_SHAPE_ARAB_PRES, &level, 1, &props, &c);
        // Letters that the shaper leaves unchanged need no entry. emplace keeps the first entry,
        // so if two letters share a form, the lower code point wins.
        if (char32_t(c) != letter) out.emplace(char32_t(c), letter);
      }
    }
    return out;
  }();
  return table;
}

// The alef of each lam-alef ligature (isolated and final forms alike).
char32_t LigatureAlef(char32_t c) {
  switch (c) {
    case 0xFEF5: case 0xFEF6: return 0x0622;
    case 0xFEF7: case 0xFEF8: return 0x0623;
    case 0xFEF9: case 0xFEFA: return 0x0625;
    case 0xFEFB: case 0xFEFC: return 0x0627;
    default: return 0;
  }
}

// The vectors run parallel to the text, one entry per character. Even levels read left to right
// and odd ones right to left; the levels may be used only when ok is true.
struct Levels {
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiLevel> levels;
  FriBidiParType direction = FRIBIDI_PAR_RTL;
  bool ok = false;
};

Levels ResolveLevels(const std::vector<FriBidiChar>& text, bool rightToLeft) {
  Levels out;
  const auto length = FriBidiStrIndex(text.size());
  out.types.resize(text.size());
  out.levels.resize(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  Fb().get_bidi_types(text.data(), length, out.types.data());
  // Bracket types are worked out from the bidi types, so the call above has to come first.
  Fb().get_bracket_types(text.data(), length, out.types.data(), brackets.data());
  // A definite direction is passed in, so the paragraph direction is set by the caller and not
  // detected from the text.
  out.direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  out.ok = Fb().get_par_embedding_levels_ex(out.types.data(), brackets.data(), length, &out.direction,
                                               out.levels.data()) != 0;
  return out;
}

}  // namespace

bool ArabicShaping::IsArabicScript(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         IsPresentationForm(c);
}

bool ArabicShaping::IsPresentationForm(char32_t c) {
  // The second range stops at 0xFEFC, which keeps the ligature filler 0xFEFF from counting as a
  // form.
  return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

std::u32string ArabicShaping::ToLogicalLine(std::u32string_view displayLine) {
  if (displayLine.empty()) return {};
  std::vector<FriBidiChar> text(displayLine.begin(), displayLine.end());
  // Shown right to left, the line read in display order is the line in reading order: runs
  // and right-to-left letters turn back, left-to-right words stay as they are.
  Levels resolved = ResolveLevels(text, true);
  if (!resolved.ok) return std::u32string(displayLine);
  const auto length = FriBidiStrIndex(text.size());
  // Mirroring pairs levels with characters by index, which holds only until reorder_line moves the
  // text.
  Fb().shape_mirroring(resolved.levels.data(), length, text.data());
  // This flag keeps combining marks after their base letter when a right-to-left run is reversed.
  constexpr FriBidiFlags flags = FRIBIDI_FLAG_REORDER_NSM;
  if (Fb().reorder_line(flags, resolved.types.data(), length, 0, resolved.direction, resolved.levels.data(),
                           text.data(), nullptr) == 0)
    return std::u32string(displayLine);
  const auto& plain = PlainLetters();
  std::u32string out;
  out.reserve(text.size() + 4);
  for (FriBidiChar raw : text) {
    const char32_t c = char32_t(raw);
    // One ligature becomes two letters, lam (0x0644) and then its alef, so the result can be
    // longer than the input. The reserve above is only a hint.
    if (const char32_t alef = LigatureAlef(c)) {
      out.push_back(0x0644);
      out.push_back(alef);
    } else if (auto it = plain.find(c); it != plain.end()) {
      out.push_back(it->second);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::vector<ArabicShaping::DirectionalRun> ArabicShaping::VisualRuns(std::u32string_view logicalLine,
                                                                     bool rightToLeftParagraph) {
  std::vector<DirectionalRun> runs;
  if (logicalLine.empty()) return runs;
  std::vector<FriBidiChar> text(logicalLine.begin(), logicalLine.end());
  Levels resolved = ResolveLevels(text, rightToLeftParagraph);
  const auto length = FriBidiStrIndex(text.size());
  std::vector<FriBidiStrIndex> map(text.size());
  // Starting from the identity, reordering leaves map[visual position] = logical index.
  for (size_t i = 0; i < map.size(); ++i) map[i] = FriBidiStrIndex(i);
  // Reordering with the map only (no text) tells where each character is shown, and settles the
  // levels of white space at the line's end.
  if (!resolved.ok || Fb().reorder_line(0, resolved.types.data(), length, 0, resolved.direction,
                                           resolved.levels.data(), nullptr, map.data()) == 0) {
    // Without usable levels, the whole line is reported as one run in the paragraph's direction.
    runs.push_back({0, logicalLine.size(), rightToLeftParagraph});
    return runs;
  }
  size_t i = 0;
  while (i < map.size()) {
    const size_t first = size_t(map[i]);
    const FriBidiLevel level = resolved.levels[first];
    const bool rtl = (level & 1) != 0;
    size_t j = i + 1;
    size_t low = first, high = first;
    // A run grows while the level stays the same and the logical index moves by one, down for
    // right to left and up otherwise, so each run is one unbroken slice of the line. Below index 0
    // the subtraction wraps to a huge value that matches no index.
    while (j < map.size() && resolved.levels[size_t(map[j])] == level &&
           size_t(map[j]) == (rtl ? size_t(map[j - 1]) - 1 : size_t(map[j - 1]) + 1)) {
      low = std::min(low, size_t(map[j]));
      high = std::max(high, size_t(map[j]));
      ++j;
    }
    // Two Latin letters followed by two Arabic ones in a left-to-right paragraph have levels 0 0 1
    // 1 and map 0 1 3 2. That gives the runs {0, 2, false} and {2, 2, true}: start and length are
    // logical, while the order of the runs is visual.
    runs.push_back({low, high - low + 1, rtl});
    i = j;
  }
  return runs;
}

bool ArabicShaping::StartsRightToLeft(std::u32string_view paragraph, bool otherwise) {
  if (paragraph.empty()) return otherwise;
  std::vector<FriBidiChar> text(paragraph.begin(), paragraph.end());
  std::vector<FriBidiCharType> types(text.size());
  Fb().get_bidi_types(text.data(), FriBidiStrIndex(text.size()), types.data());
  const FriBidiParType found = Fb().get_par_direction(types.data(), FriBidiStrIndex(types.size()));
  if (found == FRIBIDI_PAR_RTL) return true;
  if (found == FRIBIDI_PAR_LTR) return false;
  // Text without a strong direction, such as digits or punctuation alone, lands here and takes the
  // caller's default.
  return otherwise;
}

std::u32string ArabicShaping::ShapeLine(std::u32string_view logicalLine) {
  if (logicalLine.empty()) return {};
  const auto length = FriBidiStrIndex(logicalLine.size());
  std::vector<FriBidiChar> text(logicalLine.begin(), logicalLine.end());
  // The paragraph is taken as right to left even if it opens with a Latin word; such words still
  // keep their own left-to-right order.
  Levels resolved = ResolveLevels(text, true);
  if (!resolved.ok) return std::u32string(logicalLine);  // out of memory: show the line unshaped rather than nothing
  std::vector<FriBidiArabicProp> joining(text.size());

  constexpr FriBidiFlags flags =
      FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_REORDER_NSM | FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA;
  Fb().get_joining_types(text.data(), length, joining.data());
  // The raw joining types become actual joins between neighbours here, and shape then picks the
  // letter forms from them. Both work on logical neighbours, so they must run before reorder_line.
  Fb().join_arabic(resolved.types.data(), length, resolved.levels.data(), joining.data());
  Fb().shape(flags, resolved.levels.data(), length, joining.data(), text.data());
  if (Fb().reorder_line(flags, resolved.types.data(), length, 0, resolved.direction, resolved.levels.data(),
                           text.data(), nullptr) == 0)
    return std::u32string(logicalLine);

  std::u32string out;
  out.reserve(text.size());
  // A lam-alef pair comes back as a ligature plus a filler, so dropping the filler makes the line
  // one character shorter. A 0xFEFF already in the input is dropped as well.
  for (FriBidiChar c : text)
    if (c != kLigatureFiller) out.push_back(char32_t(c));
  return out;
}

std::string ArabicShaping::ShapeLine(std::string_view logicalLine) {
  // The view is used up within this one expression, so a temporary string behind it is still alive
  // while the line is shaped.
  return Utf8::FromCodePoints(ShapeLine(std::u32string_view(Utf8::ToCodePoints(logicalLine))));
}

bool ArabicShaping::IsNonSpacingMark(char32_t codePoint) {
  return Fb().get_bidi_type(FriBidiChar(codePoint)) == FRIBIDI_TYPE_NSM;
}

}  // namespace nv1
