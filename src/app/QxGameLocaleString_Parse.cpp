// The text-table grammar. Lines are matched as the pattern
//   ^(?:"(.+)"|([A-Za-z0-9_]+))\s*=\s*(?:"(.*)"|([^;]*))\s*;\s*$
// would match them, backtracking included: a quoted key ends at the last quote after which the
// rest of the line still forms an entry. White space is Unicode's (the tables hold CJK texts
// that may carry ideographic spaces), both for trimming and between the parts.
#include <optional>
#include <utility>

#include "engine/platform/Utf8.h"
#include "src/app/QxGameLocaleString.h"

namespace nv1::game {
namespace {

// Length in bytes of the white-space character starting at text[i], or 0.
size_t WhiteSpaceAt(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
  const unsigned b0 = byte(0);
  if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
  if (b0 == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;  // U+0085, U+00A0
  if (b0 == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) return 3;    // U+1680
  if (b0 == 0xE2 && byte(1) == 0x80) {
    const unsigned b2 = byte(2);
    if ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) return 3;  // U+2000-200A, 2028, 2029, 202F
  }
  if (b0 == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) return 3;  // U+205F
  if (b0 == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;  // U+3000
  return 0;
}

// Length in bytes of the white-space character that ends at text[end - 1], or 0.
size_t WhiteSpaceBefore(std::string_view text, size_t end) {
  for (size_t length = 1; length <= 3 && length <= end; ++length) {
    if (WhiteSpaceAt(text, end - length) == length) return length;
  }
  return 0;
}

size_t SkipWhiteSpace(std::string_view text, size_t i) {
  while (size_t n = WhiteSpaceAt(text, i)) i += n;
  return i;
}

std::string_view Trim(std::string_view text) {
  size_t begin = SkipWhiteSpace(text, 0);
  size_t end = text.size();
  while (end > begin) {
    const size_t n = WhiteSpaceBefore(text, end);
    if (n == 0) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}

bool IsBareKeyCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-16 unit of a \uXXXX escape at text[i], or none.
std::optional<char16_t> UnicodeEscapeAt(std::string_view text, size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || (text[i + 1] != 'u' && text[i + 1] != 'U')) return std::nullopt;
  unsigned unit = 0;
  for (size_t k = 2; k < 6; ++k) {
    const int digit = HexDigit(text[i + k]);
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<char16_t>(unit);
}

// The escapes go pass by pass, so a \u005C escape (a backslash) can start a \n in a later pass.
std::string Unescape(std::string_view value) {
  if (value.find('\\') == std::string_view::npos) return std::string(value);
  std::string units;
  for (size_t i = 0; i < value.size();) {
    const std::optional<char16_t> unit = UnicodeEscapeAt(value, i);
    if (!unit) {
      units += value[i++];
      continue;
    }
    i += 6;
    char32_t codePoint = *unit;
    if (*unit >= 0xD800 && *unit <= 0xDBFF) {
      const std::optional<char16_t> low = UnicodeEscapeAt(value, i);
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        codePoint = 0x10000 + ((char32_t(*unit) - 0xD800) << 10) + (char32_t(*low) - 0xDC00);
        i += 6;
      }
    }
    // AppendCodePoint writes U+FFFD for a lone surrogate half.
    Utf8::AppendCodePoint(units, codePoint);
  }
  std::string text = QxGameLocaleString::ReplaceAll(units, "\\n", "\n");
  text = QxGameLocaleString::ReplaceAll(text, "\\t", "\t");
  return QxGameLocaleString::ReplaceAll(text, "\\\"", "\"");
}

// `\s*=\s*` then a value then `\s*;\s*$` from text[i]; the raw value (before escapes).
std::optional<std::string_view> MatchAfterKey(std::string_view line, size_t i) {
  i = SkipWhiteSpace(line, i);
  if (i >= line.size() || line[i] != '=') return std::nullopt;
  const size_t valueStart = SkipWhiteSpace(line, i + 1);
  // The line is trimmed, so the final ";" can only be its last character.
  if (line.empty() || line.back() != ';' || valueStart >= line.size()) return std::nullopt;
  const size_t semicolon = line.size() - 1;
  if (line[valueStart] == '"') {
    size_t close = semicolon;
    while (size_t n = WhiteSpaceBefore(line, close)) close -= n;
    if (close > valueStart + 1 && line[close - 1] == '"') {
      return line.substr(valueStart + 1, close - 1 - (valueStart + 1));
    }
  }
  // The bare form: nothing but the final ";" may be a semicolon.
  if (line.find(';', valueStart) != semicolon) return std::nullopt;
  return Trim(line.substr(valueStart, semicolon - valueStart));
}

std::optional<std::pair<std::string, std::string>> ParseEntry(std::string_view line) {
  if (line.front() == '"') {
    // Greedy key: try the closing quotes from the last one back.
    for (size_t close = line.size() - 1; close >= 2; --close) {
      if (line[close] != '"') continue;
      if (auto value = MatchAfterKey(line, close + 1)) {
        return std::make_pair(std::string(line.substr(1, close - 1)), Unescape(*value));
      }
    }
    return std::nullopt;
  }
  size_t keyEnd = 0;
  while (keyEnd < line.size() && IsBareKeyCharacter(line[keyEnd])) ++keyEnd;
  if (keyEnd == 0) return std::nullopt;
  if (auto value = MatchAfterKey(line, keyEnd)) return std::make_pair(std::string(line.substr(0, keyEnd)), Unescape(*value));
  return std::nullopt;
}

}  // namespace

std::string QxGameLocaleString::ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, from.size()) == from) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

QxGameLocaleString::StringTable QxGameLocaleString::ParseStrings(std::string_view text) {
  StringTable table;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line == "{" || line == "}" || line.starts_with("//")) continue;
    if (auto entry = ParseEntry(line)) table.insert_or_assign(std::move(entry->first), std::move(entry->second));
  }
  return table;
}

}  // namespace nv1::game
