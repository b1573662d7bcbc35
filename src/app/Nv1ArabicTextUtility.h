#pragma once
// The stateless text steps behind Arabic interface texts: telling Arabic script apart, shaping a
// line for the interface's left-to-right text renderer, and keeping bracketed Latin tokens such
// as "(x2)" or "[ABC]" in left-to-right order inside a shaped line.
//
// Tokens are held while the line is shaped: the n-th token of a line (n from 0) stands in the
// text as the one private-use character U+E000 + n, which the shaper moves but never changes,
// and is put back afterwards.
//
// LayOutVisualLines is the whole path from a logical text to what a left-to-right renderer
// draws, for callers outside an interface text (tools that draw text into images): line breaks
// split it, an optional fit test wraps each line, and every line is shaped on its own.
//
// Every line of a text that holds Arabic reads right to left, including a wrapped line that
// starts with a Latin word or a token, and a line of such a text that holds no Arabic letter.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nv1::game {

class Nv1ArabicTextUtility {
 public:
  static constexpr char32_t ProtectedTokenPlaceholderStart = 0xE000;

  // Whether one code point lies in the Arabic blocks: U+0600 to U+06FF, U+0750 to U+077F,
  // U+08A0 to U+08FF, U+FB50 to U+FDFF, U+FE70 to U+FEFC (the byte-order mark U+FEFF, at the
  // end of that block, is no Arabic letter).
  static bool IsArabicScript(char32_t codePoint);
  static bool ContainsArabicScript(std::string_view text);

  // The line as the left-to-right renderer must draw it: unchanged when it holds no Arabic
  // script, else its tokens protected, shaped and restored.
  static std::string ShapeForLegacyText(std::string_view logicalText);
  // One line of a text that holds Arabic, shaped right to left whether or not this line has
  // Arabic letters of its own.
  static std::string ShapeLineOfArabicText(std::string_view logicalLine);

  // Replaces each token by its placeholder; `tokens` receives them, brackets included, in order.
  static std::string ProtectStructuredLtrTokens(std::string_view text, std::vector<std::string>& tokens);
  // Puts the tokens back: every character U+E000 + n with n below the number of tokens becomes
  // token n (also one that stood in the text before it was protected); the rest is copied.
  static std::string RestoreStructuredLtrTokens(std::string_view shapedText, const std::vector<std::string>& tokens);
  // Whether a token starts at `start` (code points): "(", "[" or "«" there, its first closing
  // partner after it, at least one character between them and no Arabic script among those.
  // Brackets do not nest. `end` receives the closing partner's index.
  static bool TryGetStructuredLtrTokenEndIndex(std::u32string_view text, size_t start, size_t& end);

  // Carriage-return-line-feed pairs and lone carriage returns count as line feeds; empty lines
  // are kept.
  static std::vector<std::string> SplitLogicalLines(std::string_view text);

  // Whether a logical candidate line fits; it is shaped by the caller's test if it wants.
  using LineFits = std::function<bool(const std::string& logicalCandidate)>;
  // Greedy fill of one logical line: runs of white space and runs of other characters
  // alternate; a word that does not fit after the first starts a new line, preceded by the
  // white space that stood before it, and the finished line keeps no trailing white space. The
  // first word never breaks, so a word wider than the line stays alone and overflows. A line
  // without any word, or no test, gives the line alone.
  static std::vector<std::string> WrapLogicalLine(std::string_view line, const LineFits& fits);

  // Logical text to visual lines, top to bottom: split, wrapped with `fits` (none: not
  // wrapped), each line shaped; the lines of a text without Arabic script come back as they are.
  static std::vector<std::string> LayOutVisualLines(std::string_view logicalText, const LineFits& fits = {});
};

}  // namespace nv1::game
