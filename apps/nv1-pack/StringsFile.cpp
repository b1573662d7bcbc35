/*
 * Parses the text of a key/value string table into a map of entries. Parse cuts the text into
 * lines, skips blank, brace and comment lines, and hands the others to ParseEntry, which splits a
 * line into key and value and passes the value through Unescape. A line that ParseEntry cannot
 * match yields no entry and no error, so a malformed line simply vanishes from the result. The
 * helpers hold no state, and a key that occurs again overwrites the earlier value.
 */
#include "apps/nv1-pack/StringsFile.h"

#include <cctype>
#include <optional>


namespace nv1::pack {

namespace {

// The cast to unsigned char matters: std::isspace is undefined for negative values, which the
// bytes of UTF-8 text can have where char is signed. Text made up of blanks only gives an empty
// view.
std::string_view Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool IsBareKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Covers code points up to 0xFFFF, which is all that four hex digits can express. For example 0xE9
// takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
void AppendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The escapes are replaced pass by pass, in the game's order.
std::string Unescape(std::string_view value) {
  std::string pass;
  for (size_t i = 0; i < value.size(); ++i) {
    // The bound i + 5 < size makes sure that all four digits exist. A sequence that is cut short
    // or holds a non-hex digit falls through and is copied as it stands, starting with its
    // backslash.
    if (value[i] == '\\' && i + 5 < value.size() && (value[i + 1] == 'u' || value[i + 1] == 'U')) {
      int code = 0;
      bool ok = true;
      for (size_t k = 2; k < 6 && ok; ++k) {
        const int h = HexValue(value[i + k]);
        ok = h >= 0;
        code = code * 16 + h;
      }
      if (ok) {
        // A lone UTF-16 surrogate has no UTF-8 form; the game would show a replacement mark.
        AppendUtf8(pass, (code >= 0xD800 && code <= 0xDFFF) ? 0xFFFD : static_cast<uint32_t>(code));
        i += 5;
        continue;
      }
    }
    pass += value[i];
  }
  auto replaceAll = [](std::string text, std::string_view from, std::string_view to) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
      if (text.compare(i, from.size(), from) == 0) {
        out += to;
        i += from.size();
      } else {
        out += text[i++];
      }
    }
    return out;
  };
  pass = replaceAll(std::move(pass), "\\n", "\n");
  pass = replaceAll(std::move(pass), "\\t", "\t");
  return replaceAll(std::move(pass), "\\\"", "\"");
}

// key = value ; on one trimmed line, or nothing.
std::optional<std::pair<std::string, std::string>> ParseEntry(std::string_view line) {
  size_t pos = 0;
  std::string key;
  if (!line.empty() && line[0] == '"') {
    const size_t close = line.find('"', 1);
    // The key ends at the very next quote, because escapes are not recognised inside keys. An
    // empty key ("") is refused.
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    key = std::string(line.substr(1, close - 1));
    pos = close + 1;
  } else {
    while (pos < line.size() && IsBareKeyChar(line[pos])) ++pos;
    if (pos == 0) return std::nullopt;
    key = std::string(line.substr(0, pos));
  }
  while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
  if (pos >= line.size() || line[pos] != '=') return std::nullopt;
  std::string_view rest = Trim(line.substr(pos + 1));
  // rest must end with ";" (the line is trimmed, so any blanks before it are inside rest).
  if (rest.empty() || rest.back() != ';') return std::nullopt;
  std::string_view value = Trim(rest.substr(0, rest.size() - 1));
  if (!value.empty() && value.front() == '"') {
    if (value.size() < 2 || value.back() != '"') {
      // A quoted start without a closing quote before the semicolon may still be a bare value.
      if (value.find(';') != std::string_view::npos) return std::nullopt;
      return std::make_pair(std::move(key), Unescape(value));
    }
    // Only the outer quotes are removed, so a quoted value may itself hold semicolons and quotes:
    // "K" = "a; b"; gives the text a; b.
    return std::make_pair(std::move(key), Unescape(value.substr(1, value.size() - 2)));
  }
  if (value.find(';') != std::string_view::npos) return std::nullopt;
  return std::make_pair(std::move(key), Unescape(value));
}

}  // namespace

StringsFile::Entries StringsFile::Parse(std::string_view text) {
  Entries entries;
  // A byte-order mark is not part of the first line's text.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a line feed. Carriage returns need no handling of their own, since
    // Trim removes them as blanks.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line == "{" || line == "}" || line.substr(0, 2) == "//") continue;
    if (auto entry = ParseEntry(line)) entries[entry->first] = std::move(entry->second);
    if (end == text.size()) break;
  }
  return entries;
}

}  // namespace nv1::pack
