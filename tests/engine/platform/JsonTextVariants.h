#pragma once
// What the JSON parsers' tests compare against nlohmann's own parse: texts near a seed, and
// documents alike down to their number types.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nv1::test {

// Same values, same number types (nlohmann's == calls 1 and 1u equal), same member order.
inline bool SameDocument(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !SameDocument(*i, *j)) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!SameDocument(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

// Every prefix of the seed, and the seed with each of its bytes changed to each byte that
// matters to a JSON parser.
inline std::vector<std::string> TextsNear(const std::string& seed) {
  const std::string bytes = "\"\\,:{}[]0-.eEu+ \x01\x7f\x80\xBF\xC0\xC2\xE0\xED\xF0\xF4\xF5";
  std::vector<std::string> texts;
  for (size_t n = 0; n <= seed.size(); ++n) texts.push_back(seed.substr(0, n));
  for (size_t at = 0; at < seed.size(); ++at)
    for (char b : bytes) {
      std::string changed = seed;
      changed[at] = b;
      texts.push_back(changed);
    }
  return texts;
}

}  // namespace nv1::test
