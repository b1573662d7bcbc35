#pragma once
// Contextual shaping and display ordering of one line of text, for a renderer that draws code
// points left to right one after another and knows nothing of scripts.
//
// ShapeLine takes a line in reading (logical) order and returns it in display order: Arabic
// letters become their presentation forms (isolated, initial, medial, final; lam with alef
// becomes one ligature), right-to-left runs are reversed and their brackets mirrored, and a
// non-spacing mark follows the letter it sits on, so a renderer that centres marks over the
// glyph before them puts each on its own letter. Digits stay Western; nothing is added or
// removed except the filler the lam-alef ligature would leave behind. Code points from U+E000
// upward (private use) come out unchanged, one each, moved only by the reordering.
//
// The line is laid out right to left, whatever it begins with: callers shape the lines of a
// right-to-left text, and a line that happens to start with a Latin word or a number must not
// turn around on its own. Line feeds are not expected; a caller splits lines first.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nv1 {

class ArabicShaping {
 public:
  static std::u32string ShapeLine(std::u32string_view logicalLine);
  // The same on UTF-8 text (ill-formed bytes are read as U+FFFD).
  static std::string ShapeLine(std::string_view logicalLine);

  // Whether the code point is a non-spacing (or enclosing) mark: drawn over or under the
  // character before it rather than after it.
  static bool IsNonSpacingMark(char32_t codePoint);
  // A non-spacing mark or a zero-width (non-)joiner: kept with the letter before it.
  static bool StaysWithLetterBefore(char32_t codePoint) {
    return codePoint == 0x200C || codePoint == 0x200D || IsNonSpacingMark(codePoint);
  }

  // Whether the code point is an Arabic letter, mark, digit or sign (U+0600 to U+06FF, U+0750
  // to U+077F, U+08A0 to U+08FF) or one of its presentation forms (U+FB50 to U+FDFF, U+FE70 to
  // U+FEFC).
  static bool IsArabicScript(char32_t codePoint);
  // Whether the code point is one of the presentation forms ShapeLine writes.
  static bool IsPresentationForm(char32_t codePoint);

  // The reverse of ShapeLine: a line in display order, of presentation forms (as ShapeLine
  // gives it), back in reading order with the plain letters, each lam-alef ligature as its lam
  // and its alef, brackets mirrored back, marks after their letters. For a renderer that shapes
  // text itself and is handed lines shaped for one that does not. What comes back is shown
  // exactly as the display line was; where the display line cannot tell (a bracketed Latin
  // token beside a Latin word) the two may come back in the other order, as one stretch.
  static std::u32string ToLogicalLine(std::u32string_view displayLine);

  // A stretch of a line that reads in one direction, in reading-order indices.
  struct DirectionalRun {
    size_t start = 0;
    size_t length = 0;
    bool rightToLeft = false;
  };
  // The runs of one line in reading order, listed left to right as they are shown, by the
  // bidirectional algorithm with the given paragraph direction (white space at the line's end
  // takes the paragraph's direction).
  static std::vector<DirectionalRun> VisualRuns(std::u32string_view logicalLine, bool rightToLeftParagraph);
  // Whether a paragraph reads right to left by its first letter with a direction; one with none
  // (digits and signs only) gives `otherwise`.
  static bool StartsRightToLeft(std::u32string_view paragraph, bool otherwise);
};

}  // namespace nv1
