// Text lookups through the asset service: the current language's table, the English fallback,
// the languages that must ship every text, and filling numbers in.
#include "src/app/QxGameLocaleString.h"

#include <gtest/gtest.h>

#include "src/app/QuillboxTestPackage.h"
#include "src/data/Nv1DataFile.h"

namespace nv1::game {
namespace {

// Has to match the path the lookup asks the asset service for, as the error texts expected below
// spell it out in full.
std::string TablePath(const std::string& code) {
  return "Assets/QxRes/GameData/" + code + "/Localizable.strings.bytes";
}

// Puts made-up string tables into a test package and reads them back through the asset service. A
// test adds its tables, calls Start, then picks a language with Use. The cached tables are static
// state, so they are reset on both sides of each test to keep one test's language out of the next.
class QxGameLocaleStringTest : public testing::QuillboxPackageTest {
 protected:
  void SetUp() override {
    QuillboxPackageTest::SetUp();
    QxGameLocaleString::ResetForTests();
  }
  void TearDown() override {
    // Reset while the package fixture is still up, the reverse of the order in SetUp.
    QxGameLocaleString::ResetForTests();
    QuillboxPackageTest::TearDown();
  }
  void AddTable(const std::string& code, const std::string& text) { Add(TablePath(code), "text", text); }
  void Use(const std::string& code) { Nv1DataFile::SetCurrentLanguage(code); }
  size_t Errors() const { return log_->Count(LogLevel::Error); }
};

TEST_F(QxGameLocaleStringTest, MissingTextsFallBackToEnglishExceptInTheExactLanguages) {
  AddTable("EN", "\"SHARED\" = \"english shared\";\n\"ONLY_EN\" = \"english only\";\n\"BLANK\" = \"english blank\";\n");
  AddTable("JA", "\"SHARED\" = \"japanese shared\";\n\"BLANK\" = \"\";\n");
  AddTable("AR", "\"SHARED\" = \"arabic shared\";\n");
  Start();

  struct Case {
    const char* code;
    const char* key;
    std::string text;
    const char* error;  // "" for none
  };
  // JA shows the ordinary rule: a key missing from its table is looked up in English, and a key
  // missing from both comes back as the text. An entry that exists but is blank counts as found,
  // so BLANK stays empty instead of taking the English text. AR is an exact language: ONLY_EN is
  // not borrowed from English but returned as the key, with one error.
  const Case cases[] = {
      {"JA", "SHARED", "japanese shared", ""},
      {"JA", "ONLY_EN", "english only", ""},
      {"JA", "BLANK", "", ""},
      {"JA", "NOWHERE", "NOWHERE", ""},
      {"AR", "SHARED", "arabic shared", ""},
      {"AR", "ONLY_EN", "ONLY_EN", "[Nv1LocalizedText] 正式新增语言 Localizable.strings 缺少 key：language=AR，key=ONLY_EN"},
      {"AR", "NOWHERE", "NOWHERE", "[Nv1LocalizedText] 正式新增语言 Localizable.strings 缺少 key：language=AR，key=NOWHERE"},
      // No Korean table: English texts, silently.
      {"KO", "SHARED", "english shared", ""},
      {"EN", "ONLY_EN", "english only", ""},
      {"EN", "NOWHERE", "NOWHERE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.key);
    Use(c.code);
    // Loading here and clearing the log afterwards leaves just the messages of the lookup to
    // compare. Without it, the wrong key count of the small AR table would be reported during
    // GetLocaleString and spoil the exact match.
    QxGameLocaleString::EnsureLoaded();  // the table's own messages are not this lookup's
    log_->Clear();
    EXPECT_EQ(QxGameLocaleString::GetLocaleString(c.key), c.text);
    EXPECT_EQ(QxGameLocaleString::CachedLanguage(), c.code);
    if (*c.error) {
      EXPECT_EQ(log_->Messages(LogLevel::Error), std::vector<std::string>{c.error});
    } else {
      // The streamed part is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_EQ(Errors(), 0u) << log_->Messages(LogLevel::Error).front();
    }
  }
}

TEST_F(QxGameLocaleStringTest, ExactLanguagesReportAMissingTableAndAWrongKeyCountOnLoad) {
  AddTable("EN", "\"A\" = \"english\";\n");
  AddTable("PT", "\"A\" = \"portugues\";\n\"B\" = \"b\";\n");
  AddTable("FR", "\"A\" = \"français\";\n");
  Start();

  Use("PT");
  // A wrong key count is reported but does not reject the table: with two keys instead of the
  // expected number, PT still supplies its own text.
  EXPECT_EQ(QxGameLocaleString::GetLocaleString("A"), "portugues");
  EXPECT_TRUE(log_->Contains(LogLevel::Error,
                             "[Nv1LocalizedText] 正式新增语言 Localizable.strings key 数量异常：language=PT，expected=" +
                                 std::to_string(QxGameLocaleString::ExpectedExactLanguageKeyCount) +
                                 "，actual=2，path=Assets/QxRes/GameData/PT/Localizable.strings.bytes"));

  log_->Clear();
  Use("ES");
  // English has "A", yet ES returns the key, because an exact language does not fall back even
  // when its whole table is missing.
  EXPECT_EQ(QxGameLocaleString::GetLocaleString("A"), "A");
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1LocalizedText] 正式新增语言 Localizable.strings 缺失：language=ES，path="
                                              "Assets/QxRes/GameData/ES/Localizable.strings.bytes"));

  log_->Clear();
  Use("FR");
  EXPECT_EQ(QxGameLocaleString::GetLocaleString("A"), "français");
  Use("DE");  // no table, not an exact language
  EXPECT_EQ(QxGameLocaleString::GetLocaleString("A"), "english");
  EXPECT_EQ(Errors(), 0u) << "other languages have no count to meet and fall back silently";
}

// A lookup made too early returns the key and must leave no trace. Had the failed attempt been
// cached for FR, the lookup after Start would find the language unchanged and keep returning the
// key.
TEST_F(QxGameLocaleStringTest, NothingIsCachedBeforeTheAssetServiceIsReady) {
  AddTable("EN", "\"STR_TIPS\" = \"Notice\";\n");
  AddTable("FR", "\"STR_TIPS\" = \"Avis\";\n");
  Use("FR");
  EXPECT_EQ(QxGameLocaleString::GetLocaleString("STR_TIPS"), "STR_TIPS");
  EXPECT_EQ(QxGameLocaleString::CachedLanguage(), "");
  // The key itself contains no placeholder, so the number 3 is not put anywhere.
  EXPECT_EQ(QxGameLocaleString::FormatLocaleInteger("STR_TIPS", 3), "STR_TIPS");

  Nv1QuillboxService& service = Start();
  EXPECT_EQ(QxGameLocaleString::GetLocaleString("STR_TIPS"), "Avis");
  EXPECT_FALSE(service.AssetOwnersOf(TablePath("FR")).empty());
  EXPECT_FALSE(service.AssetOwnersOf(TablePath("EN")).empty()) << "the fallback loads beside it";
}

// Switching the language does not load anything by itself; the next lookup notices that the code
// differs from the cached one and loads that table. Until then the DE asset has no owner.
TEST_F(QxGameLocaleStringTest, TablesLoadAgainOnlyWhenTheFolderCodeChanges) {
  AddTable("EN", "\"K\" = \"english\";\n");
  AddTable("FR", "\"K\" = \"français\";\n");
  AddTable("DE", "\"K\" = \"deutsch\";\n");
  Nv1QuillboxService& service = Start();
  Use("FR");
  EXPECT_EQ(QxGameLocaleString::GetLocaleString("K"), "français");
  EXPECT_TRUE(service.AssetOwnersOf(TablePath("DE")).empty());
  Use("DE");
  EXPECT_EQ(QxGameLocaleString::GetLocaleString("K"), "deutsch");
  EXPECT_EQ(QxGameLocaleString::CachedLanguage(), "DE");
}

TEST_F(QxGameLocaleStringTest, FormatLocaleIntegerFillsTheNumber) {
  // The texts mix printf placeholders with indexed braces, since both forms are accepted, and add
  // the escapes and near misses of each.
  AddTable("EN",
           "LEVEL = \"Lv.%d\";\n"
           "PERCENT = \"%d%% faster\";\n"
           "ONLY_PERCENT = \"100%% sure\";\n"
           "BLANK = \"\";\n"
           "ITEMS = \"%i items\";\n"
           "TWICE = \"%d and %d\";\n"
           "BRACED = \"{0} of {0}\";\n"
           "ESCAPED = \"{{%d}}\";\n"
           "LONE_OPEN = \"{ %d%%\";\n"
           "OTHER_INDEX = \"{1} %d\";\n"
           "WITH_FORMAT = \"{0:D3}\";\n");
  Start();
  struct Case {
    const char* key;
    int value;
    std::string text;
  };
  // Doubled signs collapse only when a number is filled in: "%d%% faster" with 5 gives "5%
  // faster", while "100%% sure" has no placeholder and stays as written. A blank text yields the
  // bare number. Braces that do not form {0}, such as {1}, {0:D3} or a lone {, are kept, and
  // doubled braces around a filled number become single ones.
  const Case cases[] = {
      {"LEVEL", 7, "Lv.7"},
      {"PERCENT", 5, "5% faster"},
      {"ONLY_PERCENT", 5, "100%% sure"},
      {"BLANK", 7, "7"},
      {"ITEMS", -3, "-3 items"},
      {"TWICE", 2, "2 and 2"},
      {"BRACED", 9, "9 of 9"},
      {"ESCAPED", 4, "{4}"},
      {"LONE_OPEN", 8, "{ 8%"},
      {"OTHER_INDEX", 6, "{1} 6"},
      {"WITH_FORMAT", 1, "{0:D3}"},
      {"NO_SUCH_KEY", 4, "NO_SUCH_KEY"},
  };
  for (const Case& c : cases) EXPECT_EQ(QxGameLocaleString::FormatLocaleInteger(c.key, c.value), c.text) << c.key;
}

TEST_F(QxGameLocaleStringTest, StreetNamesAreLookedUpByTheirIdKey) {
  AddTable("EN", "\"STREET_NAME_3\" = \"Tannery Lane\";\n");
  Start();
  EXPECT_EQ(QxGameLocaleString::GetStreetName(3), "Tannery Lane");
  // The sign becomes part of the key, and an id without an entry shows its key like other missing
  // texts.
  EXPECT_EQ(QxGameLocaleString::GetStreetName(-4), "STREET_NAME_-4");
}

}  // namespace
}  // namespace nv1::game
