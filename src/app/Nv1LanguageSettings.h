#pragma once
// Stand-in for the language settings until they land: it resolves the display language from the
// start-up configuration's forced language, else from the device language, and applies it
// (QxDefine::currentLan, Nv1DataFile's folder code, the start-up log line). The player's stored
// choice, saving a choice and the display names are not here yet; the real class replaces this
// file whole.
#include <string>
#include <string_view>

#include "src/app/Qx_Language_Type.h"

namespace nv1::game {

class Nv1LanguageSettings {
 public:
  static void Initialize(const std::string& editorLanguageOverride);
  static bool IsSupportedLanguage(Qx_Language_Type language);
  // The folder code ("EN", "SC", ...); "EN" for a value outside 1 to 10.
  static std::string GetLanguageDirectory(Qx_Language_Type language);
  // Trimmed, upper-cased folder code back to its language.
  static bool TryParseLanguageDirectory(std::string_view code, Qx_Language_Type& language);
  static void ApplyResolvedLanguage(Qx_Language_Type language, const std::string& source);
  static Qx_Language_Type CurrentLanguage() { return currentLanguage_; }
  static bool IsPlayerSelectionLocked() { return isPlayerSelectionLocked_; }
  static void ResetForTests();

 private:
  static inline Qx_Language_Type currentLanguage_ = Qx_Language_Type::English;
  static inline bool isPlayerSelectionLocked_ = false;
};

}  // namespace nv1::game
