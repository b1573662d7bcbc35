// Every interface text the game's code asks for exists in every language's text table: the
// exact-resource languages show a missing key as the key itself, with an error.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "apps/nv1-pack/StringsFile.h"
#include "apps/nv1-pack/TableSources.h"
#include "support/TempDirectory.h"

namespace nv1::pack {
namespace {

// The keys a source text references: literal keys passed to the text lookups, and, in the text
// service's own files, its key constants (a constant whose value is its own name). Other
// self-named constants (event names, stored-setting keys) are no text keys.
std::set<std::string> ReferencedKeys(const std::string& source, bool isTextService) {
  static const std::regex lookup(
      R"re((?:GetLocaleString|FormatLocaleInteger|FormatLocalizedIntegerDetails)\s*\(\s*"([A-Z][A-Z0-9_]*)")re");
  static const std::regex constant(R"re(\b([A-Z][A-Z0-9_]*)\s*=\s*"([A-Z][A-Z0-9_]*)")re");
  std::set<std::string> keys;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), lookup); it != std::sregex_iterator(); ++it)
    keys.insert((*it)[1]);
  if (isTextService)
    for (auto it = std::sregex_iterator(source.begin(), source.end(), constant); it != std::sregex_iterator(); ++it)
      if ((*it)[1] == (*it)[2]) keys.insert((*it)[1]);
  return keys;
}

TEST(TextKeysTest, ScannerFindsLookupsAndKeyConstants) {
  struct Case {
    const char* source;
    bool isTextService;
    std::set<std::string> keys;
  };
  const Case cases[] = {
      {R"s(title = QxGameLocaleString::GetLocaleString("STR_TIPS");)s", false, {"STR_TIPS"}},
      {R"s(QxGameLocaleString::FormatLocaleInteger( "STR_TAPJOY_GET_PWR", 10))s", false, {"STR_TAPJOY_GET_PWR"}},
      {R"s(FormatLocalizedIntegerDetails("ITEM_BUFFER_RECOVER_DETAILS", value))s", false, {"ITEM_BUFFER_RECOVER_DETAILS"}},
      {R"s(static constexpr std::string_view RPV_HP = "RPV_HP";)s", true, {"RPV_HP"}},
      {R"s(inline constexpr const char* TV_STAGE = "TV_STAGE", EXTRA = "EXTRA";)s", true, {"TV_STAGE", "EXTRA"}},
      {R"s(static constexpr const char* EVENT_PAY_SUCCESS = "EVENT_PAY_SUCCESS";)s", false, {}},
      {R"s(constexpr const char* kPrefix = "STREET_NAME_"; Log("[X] GetLocaleString(key)");)s", true, {}},
      {R"s(LABEL = "OTHER_KEY";)s", true, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReferencedKeys(c.source, c.isTextService), c.keys) << c.source;
}

TEST(TextKeysTest, EveryKeyTheCodeReferencesIsInEveryLanguage) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> referencedIn;  // key -> first file
  for (const auto& item : fs::recursive_directory_iterator(fs::path(NV1_SOURCE_DIR) / "src")) {
    const std::string extension = item.path().extension().string();
    if (!item.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const bool isTextService = item.path().filename().string().rfind("QxGameLocaleString", 0) == 0;
    for (const std::string& key : ReferencedKeys(testing::ReadText(item.path()), isTextService))
      referencedIn.emplace(key, item.path().lexically_relative(NV1_SOURCE_DIR).string());
  }
  for (const std::string& language : TableSources::LanguageFolders()) {
    const StringsFile::Entries table = StringsFile::Parse(testing::ReadText(
        fs::path(NV1_SOURCE_DIR) / "content/strings" / language / "Localizable.strings"));
    for (const auto& [key, file] : referencedIn)
      EXPECT_TRUE(table.count(key)) << key << " (used in " << file << ") is missing from strings/" << language;
  }
}

}  // namespace
}  // namespace nv1::pack
