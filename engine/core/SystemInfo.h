#pragma once
// What the game may know about the device: its model, its operating system and its language.
// The language comes from the locale environment, the first of LC_ALL, LC_MESSAGES and LANG
// that is set and is not "C" or "POSIX", in the form language[_REGION][.codeset][@modifier]
// (or language-Script-REGION); a script is taken from the form or from a modifier such as
// "@latin", and Chinese without a script gets one from its region (TW, HK, MO: traditional).
#include <string>

namespace nv1 {

// The device languages the game tells apart; every other language is Other.
enum class SystemLanguage {
  Unknown,
  Other,
  Arabic,
  Chinese,  // no script or region says which
  ChineseSimplified,
  ChineseTraditional,
  English,
  French,
  German,
  Indonesian,
  Japanese,
  Korean,
  Portuguese,
  Spanish,
};

struct SystemLocale {
  std::string language;  // lower case ISO 639 code, "" when unknown
  std::string script;    // ISO 15924 ("Hans", "Hant", "Latn"), "" when none
  std::string region;    // upper case ISO 3166 code, "" when none
  bool operator==(const SystemLocale&) const = default;
};

class SystemInfo {
 public:
  static std::string deviceModel();
  static std::string operatingSystem();
  static SystemLocale systemLocale();
  static SystemLanguage systemLanguage();

  // Parses one locale name as described above.
  static SystemLocale ParseLocale(const std::string& name);
  static SystemLanguage LanguageOf(const SystemLocale& locale);

  // A locale name used instead of the environment ("" reads the environment again).
  static void SetLocaleOverride(const std::string& name);
  static void ResetForTests();
};

}  // namespace nv1
