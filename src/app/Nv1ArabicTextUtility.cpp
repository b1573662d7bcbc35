/*
 * Turns logical text into lines for a left-to-right renderer, judging characters as code points
 * and passing text around as UTF-8. Breaking comes first, with SplitLogicalLines at hard breaks
 * and WrapLogicalLine by a fit test, since a shaped line is in visual order and can no longer be
 * broken sensibly. ShapeLineOfArabicText then swaps bracketed tokens for placeholders, has
 * ArabicShaping shape the line and puts the tokens back. A placeholder is only an index into the
 * token list, so protecting and restoring must share the same list.
 */
#include "src/app/Nv1ArabicTextUtility.h"

#include "engine/platform/ArabicShaping.h"
#include "engine/platform/Utf8.h"

namespace nv1::game {
namespace {

// White space as the wrap counts it: what splits words in any of the game's texts, the no-break
// space included.
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Zero stands for a character that opens no token.
char32_t ClosingPartner(char32_t open) {
  switch (open) {
    case U'(': return U')';
    case U'[': return U']';
    case U'\u00AB': return U'\u00BB';
    default: return 0;
  }
}

}  // namespace

bool Nv1ArabicTextUtility::IsArabicScript(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

bool Nv1ArabicTextUtility::ContainsArabicScript(std::string_view text) {
  if (text.empty()) return false;
  for (char32_t c : Utf8::ToCodePoints(text))
    if (IsArabicScript(c)) return true;
  return false;
}

std::string Nv1ArabicTextUtility::ShapeForLegacyText(std::string_view logicalText) {
  if (!ContainsArabicScript(logicalText)) return std::string(logicalText);
  return ShapeLineOfArabicText(logicalText);
}

std::string Nv1ArabicTextUtility::ShapeLineOfArabicText(std::string_view logicalLine) {
  if (logicalLine.empty()) return {};
  std::vector<std::string> tokens;
  const std::string held = ProtectStructuredLtrTokens(logicalLine, tokens);
  return RestoreStructuredLtrTokens(ArabicShaping::ShapeLine(std::string_view(held)), tokens);
}

bool Nv1ArabicTextUtility::TryGetStructuredLtrTokenEndIndex(std::u32string_view text, size_t start, size_t& end) {
  if (start >= text.size()) return false;
  const char32_t close = ClosingPartner(text[start]);
  if (close == 0) return false;
  const size_t found = text.find(close, start + 1);
  // An unclosed bracket and an empty pair such as "()" are not tokens; they go to the shaper as
  // ordinary characters.
  if (found == std::u32string_view::npos || found == start + 1) return false;
  for (size_t i = start + 1; i < found; ++i)
    if (IsArabicScript(text[i])) return false;
  // The index is inclusive: for "(x2)" from 0 it is 3. When the result is false, `end` is left
  // untouched.
  end = found;
  return true;
}

std::string Nv1ArabicTextUtility::ProtectStructuredLtrTokens(std::string_view text, std::vector<std::string>& tokens) {
  tokens.clear();
  const std::u32string source = Utf8::ToCodePoints(text);
  std::u32string out;
  out.reserve(source.size());
  size_t i = 0;
  while (i < source.size()) {
    size_t end = 0;
    // "(x2) A [B]" becomes U+E000, " A ", U+E001, with "(x2)" and "[B]" as tokens. A bracket that
    // starts no token is copied alone and the scan goes on right behind it, so a token inside an
    // Arabic parenthesis is still found.
    if (TryGetStructuredLtrTokenEndIndex(source, i, end)) {
      tokens.push_back(Utf8::FromCodePoints(std::u32string_view(source).substr(i, end + 1 - i)));
      out.push_back(ProtectedTokenPlaceholderStart + char32_t(tokens.size() - 1));
      i = end + 1;
    } else {
      out.push_back(source[i++]);
    }
  }
  return Utf8::FromCodePoints(out);
}

std::string Nv1ArabicTextUtility::RestoreStructuredLtrTokens(std::string_view shapedText,
                                                             const std::vector<std::string>& tokens) {
  if (tokens.empty()) return std::string(shapedText);
  std::string out;
  out.reserve(shapedText.size());
  for (char32_t c : Utf8::ToCodePoints(shapedText)) {
    // With two tokens, U+E001 is replaced by the second one while U+E002 is copied as it is.
    if (c >= ProtectedTokenPlaceholderStart && c - ProtectedTokenPlaceholderStart < tokens.size()) {
      out += tokens[c - ProtectedTokenPlaceholderStart];
    } else {
      Utf8::AppendCodePoint(out, c);
    }
  }
  return out;
}

std::vector<std::string> Nv1ArabicTextUtility::SplitLogicalLines(std::string_view text) {
  // Starting with one line makes an empty text give one empty line, and "a\n" gives "a" and an
  // empty line.
  std::vector<std::string> lines(1);
  // Going byte by byte is enough, because in UTF-8 these two control bytes never occur inside a
  // longer character.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

std::vector<std::string> Nv1ArabicTextUtility::WrapLogicalLine(std::string_view line, const LineFits& fits) {
  if (line.empty() || !fits) return {std::string(line)};
  const std::u32string source = Utf8::ToCodePoints(line);

  // If five characters fit, "aa bb cc" gives "aa bb" and " cc": "aa bb" passes the test, "aa bb
  // cc" does not, so the buffer is cut after "bb" and its last space opens the next line.
  std::vector<std::string> out;
  std::u32string buffer;
  bool anyWord = false, wordPlaced = false;
  size_t i = 0;
  while (i < source.size()) {
    const bool space = IsWhiteSpace(source[i]);
    size_t j = i;
    while (j < source.size() && IsWhiteSpace(source[j]) == space) ++j;
    const std::u32string_view token = std::u32string_view(source).substr(i, j - i);
    i = j;
    if (space) {
      buffer += token;
      continue;
    }
    anyWord = true;
    if (wordPlaced) {
      std::u32string candidate = buffer;
      candidate += token;
      if (!fits(Utf8::FromCodePoints(candidate))) {
        // Once a word has been placed, the buffer holds at least one, so the cut stops behind a
        // word and the finished line is never empty.
        size_t cut = buffer.size();
        while (cut > 0 && IsWhiteSpace(buffer[cut - 1])) --cut;
        out.push_back(Utf8::FromCodePoints(std::u32string_view(buffer).substr(0, cut)));
        buffer.erase(0, cut);
      }
    }
    // After a break the word is added without another test, so a word that is too wide cannot
    // cause endless breaking.
    buffer += token;
    wordPlaced = true;
  }
  if (!anyWord) return {std::string(line)};
  // The last line keeps its trailing white space, unlike those finished in the loop.
  if (!buffer.empty()) out.push_back(Utf8::FromCodePoints(buffer));
  return out;
}

std::vector<std::string> Nv1ArabicTextUtility::LayOutVisualLines(std::string_view logicalText, const LineFits& fits) {
  // Decided once for the whole text, before it is split, so a line with only Latin letters is
  // still shaped when another line holds Arabic.
  const bool arabic = ContainsArabicScript(logicalText);
  std::vector<std::string> visual;
  for (const std::string& logical : SplitLogicalLines(logicalText))
    for (std::string& line : WrapLogicalLine(logical, fits))
      visual.push_back(arabic ? ShapeLineOfArabicText(line) : std::move(line));
  return visual;
}

}  // namespace nv1::game
