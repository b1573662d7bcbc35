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
#include <string>
#include <string_view>

namespace nv1 {

class ArabicShaping {
 public:
  static std::u32string ShapeLine(std::u32string_view logicalLine);
  // The same on UTF-8 text (ill-formed bytes are read as U+FFFD).
  static std::string ShapeLine(std::string_view logicalLine);

  // Whether the code point is a non-spacing (or enclosing) mark: drawn over or under the
  // character before it rather than after it.
  static bool IsNonSpacingMark(char32_t codePoint);
};

}  // namespace nv1
