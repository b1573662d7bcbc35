#pragma once
// Reads a "Localizable.strings" text table exactly the way the game reads it (the game's own
// parser, QxGameLocaleString::ParseStrings): one "KEY" = "text"; entry per line, comment and
// brace lines skipped, lines of any other shape ignored, escapes applied to the value, the last
// entry of a key winning. nv1-pack uses it to compare the languages' tables.
#include <string_view>

#include "src/app/QxGameLocaleString.h"

namespace nv1::pack {

class StringsFile {
 public:
  using Entries = game::QxGameLocaleString::StringTable;
  static Entries Parse(std::string_view text) { return game::QxGameLocaleString::ParseStrings(text); }
};

}  // namespace nv1::pack
