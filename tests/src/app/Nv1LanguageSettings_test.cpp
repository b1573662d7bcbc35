/*
 * Checks how the display language is chosen at start, saved by the player and translated to and
 * from folder codes. Initialize takes a forced language from QxDefine first, then the code in
 * StoredSettings, then the device locale, and passes the result on to QxDefine and Nv1DataFile.
 * These are all static state, so the tests reset them and then set their inputs before calling
 * Initialize. A saved choice goes to the settings and is picked up by the next Initialize, not by
 * the running session.
 */
#include "src/app/Nv1LanguageSettings.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/SystemInfo.h"
#include "src/app/QxDefine.h"
#include "src/data/Nv1DataFile.h"
#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

constexpr const char* kKey = "NV1_CURRENT_LANGUAGE";

// Three classes keep the language in static state. They are reset before each test and again after
// it in reverse order, so a forced or resolved language does not carry over into another test.
class Nv1LanguageSettingsTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    QxDefine::ResetForTests();
    Nv1DataFile::ResetForTests();
    Nv1LanguageSettings::ResetForTests();
  }
  void TearDown() override {
    Nv1LanguageSettings::ResetForTests();
    Nv1DataFile::ResetForTests();
    QxDefine::ResetForTests();
    EngineFixture::TearDown();
  }
};

TEST_F(Nv1LanguageSettingsTest, ResolvesForcedThenStoredThenDeviceLanguage) {
  struct Case {
    const char* name;
    std::optional<Qx_Language_Type> forced;
    std::optional<std::string> stored;
    const char* deviceLocale;
    std::string expectedCode;
    bool locked;
    std::string sourceLabel;
    bool invalidStoredWarning;
  };
  // Some cases traced: "fr" is accepted in lower case and wins over a Japanese device. "PT-BR" is
  // no folder code, so it is warned about and the device decides, giving JA. The forced value 42
  // is no language, so it is passed over without locking, and the stored ID wins.
  const Case cases[] = {
      {"Brazilian Portuguese device", {}, {}, "pt_BR.UTF-8", "PT", false, "SystemLanguage:pt-BR", false},
      {"European Portuguese device", {}, {}, "pt_PT.UTF-8", "PT", false, "SystemLanguage:pt-PT", false},
      {"Chinese without a script", {}, {}, "zh", "SC", false, "SystemLanguage:zh", false},
      {"Chinese of Taiwan", {}, {}, "zh_TW.UTF-8", "TC", false, "SystemLanguage:zh-TW", false},
      {"Chinese in traditional script", {}, {}, "zh-Hant", "TC", false, "SystemLanguage:zh-Hant", false},
      {"Russian device", {}, {}, "ru_RU.UTF-8", "EN", false, "SystemLanguage:ru-RU", false},
      {"Arabic device", {}, {}, "ar_EG.UTF-8", "AR", false, "SystemLanguage:ar-EG", false},
      {"no device language", {}, {}, "C", "EN", false, "SystemLanguage:unknown", false},
      {"stored lower case", {}, "fr", "ja_JP.UTF-8", "FR", false, "StoredSettings:NV1_CURRENT_LANGUAGE", false},
      {"stored with blanks", {}, "  FR \t", "ja_JP.UTF-8", "FR", false, "StoredSettings:NV1_CURRENT_LANGUAGE", false},
      {"stored region form", {}, "PT-BR", "ja_JP.UTF-8", "JA", false, "SystemLanguage:ja-JP", true},
      {"stored unknown code", {}, "XX", "de_DE.UTF-8", "DE", false, "SystemLanguage:de-DE", true},
      {"stored empty text", {}, "", "ko_KR.UTF-8", "KO", false, "SystemLanguage:ko-KR", true},
      {"forced over stored", Qx_Language_Type::Japanese, "FR", "de_DE.UTF-8", "JA", true, "QxSO_InitInfo", false},
      {"forced value that is no language", static_cast<Qx_Language_Type>(42), "ID", "de_DE.UTF-8", "ID", false,
       "StoredSettings:NV1_CURRENT_LANGUAGE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one test, so the fixture's reset does not run between them. Without these
    // three calls a stored or forced value would leak into the next case.
    StoredSettings::ResetForTests();
    QxDefine::ResetForTests();
    Nv1LanguageSettings::ResetForTests();
    if (c.forced) {
      QxDefine::IsUseTargetLanguage = true;
      QxDefine::TargetLanguage = *c.forced;
    }
    if (c.stored) StoredSettings::SetString(kKey, *c.stored);
    SystemInfo::SetLocaleOverride(c.deviceLocale);

    // The capture starts after the inputs are set, so the messages checked below come from this
    // one Initialize.
    LogCapture log;
    // The argument has no say in the result: the expected language follows from the three sources
    // alone.
    Nv1LanguageSettings::Initialize("ignored");

    Qx_Language_Type expected{};
    // The expected code is turned into its enumeration value by the parser under test, asserted so
    // that a refused code stops here and does not lead to a comparison with a default value.
    ASSERT_TRUE(Nv1LanguageSettings::TryParseLanguageDirectory(c.expectedCode, expected));
    EXPECT_EQ(Nv1LanguageSettings::CurrentLanguage(), expected);
    EXPECT_EQ(Nv1LanguageSettings::IsPlayerSelectionLocked(), c.locked);
    EXPECT_EQ(QxDefine::currentLan, c.expectedCode);
    EXPECT_EQ(Nv1DataFile::CurrentLanguage(), c.expectedCode);
    // For the device source the label holds the locale in a normalised form: "pt_BR.UTF-8" is
    // logged as "pt-BR", without the encoding and with a hyphen. The locale "C" is logged as
    // "unknown".
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[Nv1Language] 启动语言来源=" + c.sourceLabel + "，language=" +
                                                 c.expectedCode + "。"));
    // The result of the search is compared with the flag, so a warning that should be absent is
    // checked as well as one that should appear. The message quotes the stored text as it was,
    // before any trimming.
    EXPECT_EQ(log.Contains(LogLevel::Warning, "[Nv1Language] 忽略非法玩家语言值：" + c.stored.value_or("") + "。"),
              c.invalidStoredWarning);
    if (c.stored) {
      EXPECT_EQ(StoredSettings::GetString(kKey), *c.stored) << "a stored value is never rewritten";
    }
  }
}

TEST_F(Nv1LanguageSettingsTest, AValueStoredAsANumberIsIgnoredWithAWarning) {
  // The key exists but holds no text, so the warning quotes nothing between the colon and the full
  // stop, and the Spanish device locale decides.
  StoredSettings::SetInt(kKey, 5);
  SystemInfo::SetLocaleOverride("es_ES.UTF-8");
  LogCapture log;
  Nv1LanguageSettings::Initialize("");
  EXPECT_EQ(Nv1LanguageSettings::CurrentLanguage(), Qx_Language_Type::Spanish);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Nv1Language] 忽略非法玩家语言值：。"));
}

TEST_F(Nv1LanguageSettingsTest, FolderCodesParseTrimmedAndInAnyCaseButOnlyWhole) {
  struct Case {
    const char* text;
    std::optional<Qx_Language_Type> expected;
  };
  const Case cases[] = {
      {" pt ", Qx_Language_Type::PortugueseBrazil}, {"sc", Qx_Language_Type::ChineseSimplified},
      {"Tc", Qx_Language_Type::ChineseTraditional}, {"EN", Qx_Language_Type::English},
      {"ar\r\n", Qx_Language_Type::Arabic},         {"PT-BR", std::nullopt},
      {"pt_br", std::nullopt},                      {"", std::nullopt},
      {" \t ", std::nullopt},                       {"XX", std::nullopt},
      {"E N", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Korean is not expected by any case, so a parser that reported success without writing its
    // result would be caught below. After a failure the test says nothing about the value left
    // here.
    Qx_Language_Type language = Qx_Language_Type::Korean;
    const bool parsed = Nv1LanguageSettings::TryParseLanguageDirectory(c.text, language);
    EXPECT_EQ(parsed, c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(language, *c.expected);
    }
  }
}

TEST_F(Nv1LanguageSettingsTest, CodesAndNamesOfEveryLanguageAndOfValuesOutsideTheEnumeration) {
  struct Case {
    int value;
    const char* code;
    const char* displayName;
  };
  const Case cases[] = {
      {0, "EN", "English"},          {1, "SC", "简体中文"},
      {2, "TC", "繁體中文"},         {3, "JA", "日本語"},
      {4, "KO", "한국어"},           {5, "FR", "Français"},
      {6, "DE", "Deutsch"},          {7, "ES", "Español"},
      {8, "PT", "Português (Brasil)"}, {9, "ID", "Bahasa Indonesia"},
      {10, "AR", "العربية"},         {11, "EN", "English"},
      {-1, "EN", "English"},
  };
  // The enumeration runs from 0 to 10. The values -1 and 11 lie just outside and still get the
  // English code and name, so a returned "EN" does not prove that a value is supported;
  // IsSupportedLanguage has to be asked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto language = static_cast<Qx_Language_Type>(c.value);
    EXPECT_EQ(Nv1LanguageSettings::GetLanguageDirectory(language), c.code);
    EXPECT_EQ(Nv1LanguageSettings::GetDisplayName(language), c.displayName);
    EXPECT_EQ(Nv1LanguageSettings::IsSupportedLanguage(language), c.value >= 0 && c.value <= 10);
  }
  using L = Qx_Language_Type;
  // The picker's order is not that of the enumeration: Portuguese (8) comes before Spanish (7). An
  // index into this list must therefore not be cast to a language.
  const std::vector<L> pickerOrder = {L::English, L::ChineseSimplified, L::ChineseTraditional, L::Japanese,
                                      L::Korean,  L::French,            L::German,             L::PortugueseBrazil,
                                      L::Spanish, L::Indonesian,        L::Arabic};
  EXPECT_EQ(Nv1LanguageSettings::SupportedLanguages(), pickerOrder);
  EXPECT_EQ(Nv1LanguageSettings::LocalizationResourceLanguages(), pickerOrder);
}

TEST_F(Nv1LanguageSettingsTest, OnlyFourCodesRequireExactResources) {
  for (const char* code : {"PT", "ES", "ID", "AR"}) EXPECT_TRUE(Nv1LanguageSettings::RequiresExactLocalizationResources(code)) << code;
  // The check is exact about case: "pt" and "ar" are refused although the parser accepts them.
  // Codes have to be in the upper-case folder form before they are passed here.
  for (const char* code : {"EN", "SC", "TC", "JA", "KO", "FR", "DE", "pt", "ar", "", "Common"})
    EXPECT_FALSE(Nv1LanguageSettings::RequiresExactLocalizationResources(code)) << code;
}

TEST_F(Nv1LanguageSettingsTest, ASavedChoiceReachesTheSettingsFileAndWaitsForTheNextStart) {
  testing::TempDirectory dataFolder;
  // Opening a temporary folder gives the settings a real file, which is needed to show that a save
  // outlasts the state in memory.
  StoredSettings::Open(dataFolder.path().string());
  SystemInfo::SetLocaleOverride("en_US.UTF-8");
  Nv1LanguageSettings::Initialize("");

  LogCapture log;
  EXPECT_TRUE(Nv1LanguageSettings::TrySavePlayerLanguage(Qx_Language_Type::Korean));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[Nv1Language] 已保存语言 KO，等待重启后生效。"));
  EXPECT_EQ(Nv1LanguageSettings::CurrentLanguage(), Qx_Language_Type::English) << "takes effect at the next start";
  EXPECT_EQ(Nv1DataFile::CurrentLanguage(), "EN");

  // The next start reads the flushed file.
  StoredSettings::ResetForTests();
  StoredSettings::Open(dataFolder.path().string());
  // The device locale is still en_US, so Korean can come only from the reopened settings.
  Nv1LanguageSettings::ResetForTests();
  Nv1LanguageSettings::Initialize("");
  EXPECT_EQ(Nv1LanguageSettings::CurrentLanguage(), Qx_Language_Type::Korean);
}

TEST_F(Nv1LanguageSettingsTest, SavingIsRefusedWhileForcedOrForAValueThatIsNoLanguage) {
  StoredSettings::SetString(kKey, "FR");
  QxDefine::IsUseTargetLanguage = true;
  QxDefine::TargetLanguage = Qx_Language_Type::German;
  Nv1LanguageSettings::Initialize("");
  ASSERT_TRUE(Nv1LanguageSettings::IsPlayerSelectionLocked());
  {
    LogCapture log;
    EXPECT_FALSE(Nv1LanguageSettings::TrySavePlayerLanguage(Qx_Language_Type::Korean));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Nv1Language] 当前语言被调试配置锁定，拒绝保存玩家语言选择。"));
    EXPECT_EQ(StoredSettings::GetString(kKey), "FR");
  }

  // Clearing the flag does not lift the lock by itself in this test; Initialize is run again, and
  // the lock is worked out anew.
  QxDefine::IsUseTargetLanguage = false;
  Nv1LanguageSettings::Initialize("");
  ASSERT_FALSE(Nv1LanguageSettings::IsPlayerSelectionLocked());
  LogCapture log;
  // The value 11 is the first one past Arabic (10). It is refused before the settings are touched,
  // so FR stays stored.
  EXPECT_FALSE(Nv1LanguageSettings::TrySavePlayerLanguage(static_cast<Qx_Language_Type>(11)));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Nv1Language] 拒绝保存非法语言枚举：11。"));
  EXPECT_EQ(StoredSettings::GetString(kKey), "FR");
}

}  // namespace
}  // namespace nv1::game
