#pragma once
// The display language: resolved once at start-up (before the asset service starts) from the
// start-up configuration's forced language, else the player's stored choice, else the device
// language, and fixed for the run. Resolving it sets the folder code every per-language asset
// is read from (QxDefine::currentLan, Nv1DataFile's tables, the text tables, the interface
// images). A choice the player makes is stored and takes effect at the next start.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SystemInfo.h"
#include "src/app/Qx_Language_Type.h"

namespace nv1::game {

class Nv1LanguageSettings {
 public:
  // Stored setting holding the folder code of the player's choice.
  static constexpr std::string_view PlayerLanguageSettingKey = "NV1_CURRENT_LANGUAGE";

  // Resolves and applies the display language; the argument is accepted and not used.
  static void Initialize(const std::string& editorLanguageOverride);

  static bool IsSupportedLanguage(Qx_Language_Type language);
  // The folder code ("EN", "SC", ...); "EN" for a value outside 1 to 10.
  static std::string GetLanguageDirectory(Qx_Language_Type language);
  // The language's name written in the language itself; "English" for a value outside 1 to 10.
  static std::string GetDisplayName(Qx_Language_Type language);
  // A folder code back to its language: trimmed and upper-cased, then one of the eleven codes
  // exactly (so " pt " parses, "PT-BR" does not). Blank text fails.
  static bool TryParseLanguageDirectory(std::string_view code, Qx_Language_Type& language);
  // Chinese without a script counts as simplified, every Portuguese as Brazilian; languages not
  // shown by the game are English.
  static Qx_Language_Type ResolveSystemLanguage(SystemLanguage deviceLanguage);
  // Makes the language current and sets its folder code where assets are read from.
  static void ApplyResolvedLanguage(Qx_Language_Type language, const std::string& source);
  // "PT", "ES", "ID" and "AR" (exact case) ship every text, table and marked image themselves:
  // a missing one is an error and never replaced by the English one.
  static bool RequiresExactLocalizationResources(std::string_view code);
  // Stores the choice for the next start and flushes the stored settings; refused (false, with
  // a warning) while the start-up configuration forces the language, or for a value that is not
  // a language. The current language does not change.
  static bool TrySavePlayerLanguage(Qx_Language_Type language);

  static Qx_Language_Type CurrentLanguage() { return currentLanguage_; }
  // The start-up configuration forced the language: the player's choice is neither offered nor saved.
  static bool IsPlayerSelectionLocked() { return isPlayerSelectionLocked_; }
  // The eleven languages in the language picker's order (Portuguese before Spanish).
  static const std::vector<Qx_Language_Type>& SupportedLanguages();
  // The languages that have text tables: the same eleven in the same order.
  static const std::vector<Qx_Language_Type>& LocalizationResourceLanguages();

  // English, unlocked, and Nv1DataFile's code back to "EN".
  static void ResetForTests();

 private:
  static inline Qx_Language_Type currentLanguage_ = Qx_Language_Type::English;
  static inline bool isPlayerSelectionLocked_ = false;
};

}  // namespace nv1::game
