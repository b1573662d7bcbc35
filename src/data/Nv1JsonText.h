#pragma once
// The white space that save files may carry around their JSON object: byte-order marks (which
// text editors and older writers put at the front) and ASCII space, tab, CR and LF. Other
// Unicode spaces are content, not padding, and stay.
#include <string_view>

namespace nv1::game {

class Nv1JsonText {
 public:
  // The text without leading U+FEFF, space, tab, CR and LF (UTF-8 text).
  static std::string_view TrimStart(std::string_view text) {
    while (!text.empty()) {
      if (IsAsciiSpace(text.front())) {
        text.remove_prefix(1);
      } else if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
      } else {
        break;
      }
    }
    return text;
  }

  // The text without trailing space, tab, CR and LF (a byte-order mark at the end stays).
  static std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
  }

 private:
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  static bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
};

}  // namespace nv1::game
