/*
 * Feeds text straight to ParseStrings, with no asset service involved, and compares the resulting
 * key-to-text tables. The single-line cases go through EntryOf, which turns a rejected line into
 * an empty optional, so accepted and refused lines share one case list. Further tests cover
 * escapes inside values, a whole text with mixed line ends, and the string files in the source
 * tree, which are compared with the English one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "src/app/QxGameLocaleString.h"

namespace nv1::game {
namespace {

using Table = QxGameLocaleString::StringTable;

// The one entry a line gives, or none.
std::optional<std::pair<std::string, std::string>> EntryOf(const std::string& line) {
  const Table table = QxGameLocaleString::ParseStrings(line);
  if (table.empty()) return std::nullopt;
  // A check that only records, because ASSERT cannot be used in a function that returns a value.
  // Should a line give several entries, the test fails but the first is still returned for
  // comparison.
  EXPECT_EQ(table.size(), 1u) << line;
  return *table.begin();
}

TEST(QxGameLocaleStringParseTest, EntryLines) {
  struct Case {
    const char* line;
    std::optional<std::pair<std::string, std::string>> entry;
  };
  using E = std::pair<std::string, std::string>;
  // A value counts as quoted when its quotes frame everything up to the closing semicolon, so
  // semicolons and quotes inside it survive. Otherwise it is read as bare text and keeps any
  // quotes it has, as with "x" extra. A bare value may not contain a semicolon: a;b; gives no
  // entry, while "a;b"; does.
  const Case cases[] = {
      {R"("STR_TIPS" = "Notice";)", E{"STR_TIPS", "Notice"}},
      {"KEY = value;", E{"KEY", "value"}},
      {"KEY=value;", E{"KEY", "value"}},
      {"KEY = two words  ;", E{"KEY", "two words"}},
      {"  \t\"KEY\"\t=\t\"padded\"\t;\t ", E{"KEY", "padded"}},
      {"KEY = ;", E{"KEY", ""}},
      {R"(KEY = "";)", E{"KEY", ""}},
      {R"(KEY = "a;b";)", E{"KEY", "a;b"}},
      {R"(KEY = "say "hi"";)", E{"KEY", R"(say "hi")"}},
      {R"(KEY = "a";"b";)", E{"KEY", R"(a";"b)"}},
      {R"(KEY = "open;)", E{"KEY", "\"open"}},
      {"KEY = a;b;", std::nullopt},
      {R"(KEY = "x"; // note)", std::nullopt},
      {R"(KEY = "x" extra;)", E{"KEY", R"("x" extra)"}},
      {R"(KEY = "x")", std::nullopt},
      {"KEY value;", std::nullopt},
      {"/* KEY = value; */", std::nullopt},
      {"KEY-NAME = value;", std::nullopt},
      {R"("" = "empty key";)", std::nullopt},
      {R"("key with spaces" = "ok";)", E{"key with spaces", "ok"}},
      {R"("Mixed_Case" = "kept";)", E{"Mixed_Case", "kept"}},
      // A quoted key ends at the last quote that still leaves an entry.
      {R"("A" = "B" = "C";)", E{R"(A" = "B)", "C"}},
      {"\"KEY\" = \"ideographic\"\xE3\x80\x80;", E{"KEY", "ideographic"}},
      {"KEY = \xC2\xA0no-break\xC2\xA0;", E{"KEY", "no-break"}},
      {"\"KEY\" = \"value\";\r", E{"KEY", "value"}},
      {"// KEY = value;", std::nullopt},
      {"{", std::nullopt},
      {"}", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryOf(c.line), c.entry) << c.line;
  }
}

TEST(QxGameLocaleStringParseTest, EscapesInValuesAppliedInTheirOrder) {
  struct Case {
    const char* value;  // inside quotes
    std::string text;
  };
  const Case cases[] = {
      {R"(two\nlines)", "two\nlines"},
      {R"(a\tb)", "a\tb"},
      {R"(say \"hi\")", "say \"hi\""},
      {R"(caf\u00e9)", "caf\xC3\xA9"},
      {R"(caf\U00E9)", "caf\xC3\xA9"},
      {R"(\u00e9f)", "\xC3\xA9" "f"},
      {R"(\u4E2D\u6587)", "\xE4\xB8\xAD\xE6\x96\x87"},
      {R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},
      {R"(\uD83Dx)", "\xEF\xBF\xBD" "x"},
      {R"(\uDE00)", "\xEF\xBF\xBD"},
      {R"(\u00G1)", R"(\u00G1)"},
      {R"(\u00e)", R"(\u00e)"},
      {R"(back\\slash)", R"(back\\slash)"},
      {R"(\\n)", "\\\n"},
      {R"(\u005Cn)", "\n"},
      {R"(\r)", R"(\r)"},
  };
  for (const Case& c : cases) {
    const std::string line = std::string("KEY = \"") + c.value + "\";";
    const Table table = QxGameLocaleString::ParseStrings(line);
    // Must stop the test here, since at() throws when the key is absent.
    ASSERT_EQ(table.count("KEY"), 1u) << line;
    EXPECT_EQ(table.at("KEY"), c.text) << line;
  }
  EXPECT_EQ(QxGameLocaleString::ParseStrings(R"(KEY = bare\nvalue;)").at("KEY"), "bare\nvalue") << "bare values too";
}

TEST(QxGameLocaleStringParseTest, WholeTablesSkipCommentsAndBracesAndTheLastLineOfAKeyWins) {
  // Neither half of the "multi" value is an entry by itself: the first lacks its semicolon, the
  // second has no equals sign. Both are dropped without disturbing the lines around them.
  const std::string text =
      "\xEF\xBB\xBF\"FIRST\" = \"after the byte-order mark\";\r\n"
      "{\r\n"
      "// a comment = \"not an entry\";\r\n"
      "\r\n"
      "\"REPEATED\" = \"first\";\n"
      "\"multi\" = \"line\n"
      "value\";\n"
      "\"REPEATED\" = \"second\";\n"
      "   }   \n"
      "\"LAST\" = \"no line feed\";";
  const Table table = QxGameLocaleString::ParseStrings(text);
  EXPECT_EQ(table, (Table{{"FIRST", "after the byte-order mark"}, {"REPEATED", "second"}, {"LAST", "no line feed"}}));
  EXPECT_TRUE(QxGameLocaleString::ParseStrings("").empty());
}

// The game's own tables read whole: every language holds the same keys, as many as the languages
// that must ship every text are checked for.
TEST(QxGameLocaleStringParseTest, TheContentTablesOfEveryLanguageHoldTheSameKeys) {
  // Binary mode hands the parser the bytes as stored, line ends included. A file that cannot be
  // opened gives an empty text and so an empty table, which the size checks below catch.
  auto read = [](const std::string& code) {
    std::ifstream in(std::string(NV1_SOURCE_DIR) + "/content/strings/" + code + "/Localizable.strings", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return QxGameLocaleString::ParseStrings(text.str());
  };
  const Table english = read("EN");
  ASSERT_EQ(english.size(), static_cast<size_t>(QxGameLocaleString::ExpectedExactLanguageKeyCount));
  EXPECT_EQ(english.at("STR_TIPS"), "Notice");
  for (const char* code : {"SC", "TC", "JA", "KO", "FR", "DE", "ES", "PT", "ID", "AR"}) {
    SCOPED_TRACE(code);
    const Table table = read(code);
    // With equal sizes, finding every English key in the table is enough to prove that the two key
    // sets are identical; no search in the other direction is needed.
    ASSERT_EQ(table.size(), english.size());
    for (const auto& [key, text] : english) {
      EXPECT_TRUE(table.contains(key)) << key;
    }
  }
}

}  // namespace
}  // namespace nv1::game
