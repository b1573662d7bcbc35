#pragma once
// Reads a "Localizable.strings" text table the way the game reads it: one "KEY" = "text"; entry
// per line (quoted or bare key and value), comment and brace lines skipped, lines of any other
// shape ignored, escapes \uXXXX, \n, \t and \" applied to the value, the last entry of a key
// winning. nv1-pack uses it to compare the languages' tables.
#include <map>
#include <string>
#include <string_view>

namespace nv1::pack {

class StringsFile {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;
  static Entries Parse(std::string_view text);
};

}  // namespace nv1::pack
