#pragma once
// The rules the game relies on in its content, checked before a package is written: ids that
// must exist, the tutorial's heroes and enemy, the first wave of every stage, reachable stages
// and talent pages, safe skill and bonus values, store products with pictures and prices, and
// eleven languages that hold the same texts and the same numbers. A broken rule is a PackError
// naming the file and the row.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/StringsFile.h"
#include "apps/nv1-pack/TableSources.h"

namespace nv1::pack {

// Everything the rules read.
struct ContentSet {
  TableSources tables;
  std::map<std::string, StringsFile::Entries> strings;  // by language folder code
  std::optional<nlohmann::ordered_json> store;          // store.json
  std::set<std::string, std::less<>> packageAssets;     // package paths the package will hold

  static constexpr const char* kStoreFile = "store.json";
  // The tables (checked against their schemas), the eleven text tables and store.json, as far
  // as they exist; packageAssets is left to the caller.
  static ContentSet Load(const std::filesystem::path& content);
};

class ContentValidator {
 public:
  static constexpr int kMaximumRandomStrikes = 20;   // field effects one random-strike skill spawns

  static void Validate(const ContentSet& content);
};

}  // namespace nv1::pack
