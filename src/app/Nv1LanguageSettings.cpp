/*
 * Chooses one language at start-up and hands its folder code to QxDefine and Nv1DataFile.
 * Initialize tries three sources in turn, and whichever one answers ends in ApplyResolvedLanguage.
 * Enumeration values and folder codes are converted through one table whose index is the
 * enumeration value. Saving a player's choice writes only the stored setting, which Initialize
 * reads at its next run, and the lock set there makes saving refuse.
 */
#include "src/app/Nv1LanguageSettings.h"

#include <array>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/StoredSettings.h"
#include "src/app/QxDefine.h"
#include "src/data/Nv1DataFile.h"

namespace nv1::game {

namespace {

// Folder codes must be written in upper case: TryParseLanguageDirectory upper-cases its input and
// then compares exactly, so a lower-case entry would never match.
struct LanguageRow {
  std::string_view folderCode;
  std::string_view displayName;
};

// By enumeration value.
constexpr std::array<LanguageRow, 11> kLanguages = {{
    {"EN", "English"},
    {"SC", "简体中文"},
    {"TC", "繁體中文"},
    {"JA", "日本語"},
    {"KO", "한국어"},
    {"FR", "Français"},
    {"DE", "Deutsch"},
    {"ES", "Español"},
    {"PT", "Português (Brasil)"},
    {"ID", "Bahasa Indonesia"},
    {"AR", "العربية"},
}};

// Keeps the index inside the table: 10 gives the "AR" row, while 0, 11 and -1 give the "EN" row.
const LanguageRow& RowOf(Qx_Language_Type language) {
  const auto value = static_cast<int32_t>(language);
  return kLanguages[value >= 1 && value <= 10 ? value : 0];
}

// The result points into the caller's characters and lives no longer than they do. The casts are
// needed because std::isspace is undefined for negative values, which UTF-8 bytes can be where
// char is signed.
std::string_view TrimAscii(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// How the device language shows in the start-up log's source label.
std::string DeviceLanguageLabel(const SystemLocale& locale) {
  // Empty parts are left out together with their hyphen: "zh", "Hant", "TW" gives
  // "SystemLanguage:zh-Hant-TW", and without a script "SystemLanguage:zh-TW".
  if (locale.language.empty()) return "SystemLanguage:unknown";
  std::string tag = locale.language;
  if (!locale.script.empty()) tag += "-" + locale.script;
  if (!locale.region.empty()) tag += "-" + locale.region;
  return "SystemLanguage:" + tag;
}

}  // namespace

void Nv1LanguageSettings::Initialize(const std::string& /*editorLanguageOverride*/) {
  // Cleared first because an earlier call may have set it; only the forced branch sets it again.
  isPlayerSelectionLocked_ = false;
  Qx_Language_Type language{};

  std::string forcedCode;
  // Both tests must pass. A forced code that does not parse falls through to the stored choice and
  // leaves the player's selection unlocked.
  if (QxDefine::TryGetTargetLanguageDirectory(forcedCode) && TryParseLanguageDirectory(forcedCode, language)) {
    isPlayerSelectionLocked_ = true;
    ApplyResolvedLanguage(language, "QxSO_InitInfo");
    return;
  }

  const std::string key(PlayerLanguageSettingKey);
  // Asked first so that a player who never chose goes on to the device language without the
  // warning below.
  if (StoredSettings::HasKey(key)) {
    // A value stored as another type reads as the empty text, which does not parse.
    const std::string stored = StoredSettings::GetString(key, "");
    if (TryParseLanguageDirectory(stored, language)) {
      ApplyResolvedLanguage(language, "StoredSettings:" + key);
      return;
    }
    // The value stays stored: it is ignored again at every start until the player saves another.
    Log::Warning("[Nv1Language] 忽略非法玩家语言值：" + stored + "。");
  }

  const SystemLocale locale = SystemInfo::systemLocale();
  ApplyResolvedLanguage(ResolveSystemLanguage(SystemInfo::LanguageOf(locale)), DeviceLanguageLabel(locale));
}

// The bounds are the first and last index of kLanguages. A further language needs this range, the
// one in RowOf and the table extended together.
bool Nv1LanguageSettings::IsSupportedLanguage(Qx_Language_Type language) {
  const auto value = static_cast<int32_t>(language);
  return value >= 0 && value <= 10;
}

std::string Nv1LanguageSettings::GetLanguageDirectory(Qx_Language_Type language) {
  return std::string(RowOf(language).folderCode);
}

std::string Nv1LanguageSettings::GetDisplayName(Qx_Language_Type language) {
  return std::string(RowOf(language).displayName);
}

// Writes the language only on success, so the caller's value survives a failure. For example
// "tc\n" is trimmed to "tc", raised to "TC" and found at index 2, which becomes the enumeration
// value.
bool Nv1LanguageSettings::TryParseLanguageDirectory(std::string_view code, Qx_Language_Type& language) {
  code = TrimAscii(code);
  if (code.empty()) return false;
  std::string upper(code);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    const auto candidate = static_cast<Qx_Language_Type>(i);
    if (kLanguages[i].folderCode == upper && IsSupportedLanguage(candidate)) {
      language = candidate;
      return true;
    }
  }
  return false;
}

Qx_Language_Type Nv1LanguageSettings::ResolveSystemLanguage(SystemLanguage deviceLanguage) {
  Qx_Language_Type language = Qx_Language_Type::English;
  switch (deviceLanguage) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified: language = Qx_Language_Type::ChineseSimplified; break;
    case SystemLanguage::ChineseTraditional: language = Qx_Language_Type::ChineseTraditional; break;
    case SystemLanguage::Japanese: language = Qx_Language_Type::Japanese; break;
    case SystemLanguage::Korean: language = Qx_Language_Type::Korean; break;
    case SystemLanguage::French: language = Qx_Language_Type::French; break;
    case SystemLanguage::German: language = Qx_Language_Type::German; break;
    case SystemLanguage::Spanish: language = Qx_Language_Type::Spanish; break;
    case SystemLanguage::Portuguese: language = Qx_Language_Type::PortugueseBrazil; break;
    case SystemLanguage::Indonesian: language = Qx_Language_Type::Indonesian; break;
    case SystemLanguage::Arabic: language = Qx_Language_Type::Arabic; break;
    default: break;
  }
  // Holds the result to the supported range, so a language taken out of IsSupportedLanguage would
  // turn into English here.
  return IsSupportedLanguage(language) ? language : Qx_Language_Type::English;
}

// Expects a supported language: for any other value the folder code becomes "EN" while
// currentLanguage_ keeps the value as passed.
void Nv1LanguageSettings::ApplyResolvedLanguage(Qx_Language_Type language, const std::string& source) {
  currentLanguage_ = language;
  const std::string code = GetLanguageDirectory(language);
  QxDefine::currentLan = code;
  Nv1DataFile::SetCurrentLanguage(code);
  Log::Info("[Nv1Language] 启动语言来源=" + source + "，language=" + code + "。");
}

bool Nv1LanguageSettings::RequiresExactLocalizationResources(std::string_view code) {
  // RequiresExactLocalizedUiSprite tests for the same four codes on its own, so a change here
  // belongs there too.
  return code == "PT" || code == "ES" || code == "ID" || code == "AR";
}

bool Nv1LanguageSettings::TrySavePlayerLanguage(Qx_Language_Type language) {
  // Comes before the range check: while a language is forced, Initialize never gets as far as the
  // stored choice.
  if (isPlayerSelectionLocked_) {
    Log::Warning("[Nv1Language] 当前语言被调试配置锁定，拒绝保存玩家语言选择。");
    return false;
  }
  if (!IsSupportedLanguage(language)) {
    Log::Warning("[Nv1Language] 拒绝保存非法语言枚举：" + std::to_string(static_cast<int32_t>(language)) + "。");
    return false;
  }
  // The folder code is stored, not the enumeration number, because Initialize reads it back
  // through TryParseLanguageDirectory.
  const std::string code = GetLanguageDirectory(language);
  StoredSettings::SetString(std::string(PlayerLanguageSettingKey), code);
  // A failed flush is logged by the settings; the value stays in memory and the quit path, which
  // the language picker takes next, writes it again.
  StoredSettings::Save();
  Log::Info("[Nv1Language] 已保存语言 " + code + "，等待重启后生效。");
  return true;
}

const std::vector<Qx_Language_Type>& Nv1LanguageSettings::SupportedLanguages() {
  // This is display order, not enumeration order: Portuguese has value 8 and stands before Spanish
  // with 7, so a position in this list must not be cast to a language.
  static const std::vector<Qx_Language_Type> languages = {
      Qx_Language_Type::English, Qx_Language_Type::ChineseSimplified, Qx_Language_Type::ChineseTraditional,
      Qx_Language_Type::Japanese, Qx_Language_Type::Korean, Qx_Language_Type::French,
      Qx_Language_Type::German, Qx_Language_Type::PortugueseBrazil, Qx_Language_Type::Spanish,
      Qx_Language_Type::Indonesian, Qx_Language_Type::Arabic};
  return languages;
}

const std::vector<Qx_Language_Type>& Nv1LanguageSettings::LocalizationResourceLanguages() {
  // Returns the same vector, so a language added to the picker also counts as one with text
  // tables.
  return SupportedLanguages();
}

void Nv1LanguageSettings::ResetForTests() {
  // Leaves QxDefine::currentLan and the stored setting as they are; a test that depends on those
  // sets them itself.
  currentLanguage_ = Qx_Language_Type::English;
  isPlayerSelectionLocked_ = false;
  Nv1DataFile::SetCurrentLanguage("EN");
}

}  // namespace nv1::game
