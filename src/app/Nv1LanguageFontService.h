#pragma once
// The one main font of the display language, put on every interface text of a newly created
// interface (inactive texts included). Start-up initialises it once the asset service is ready
// and cannot go on without it; it then holds the font for the process. While the language is
// Arabic every such text also gets the right-to-left adapter (Nv1ArabicTextAdapter).
//
// Main fonts, all under "Assets/QxRes/Font/": the CJK fonts for the two Chinese languages,
// Japanese and Korean, "LiberationSansArabic.ttf" for Arabic, "LiberationSans.ttf" for the rest.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Font.h"
#include "src/app/Qx_Language_Type.h"

namespace nv1 {
class SceneObject;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1LanguageFontService {
 public:
  static constexpr std::string_view LatinFontAssetPath = "Assets/QxRes/Font/LiberationSans.ttf";
  // Only for the Arabic row of the language picker.
  static constexpr std::string_view LanguageSelectionArabicFontAssetPath = "Assets/QxRes/Font/NotoSansArabic-Regular.ttf";

  static std::string GetFontAssetPath(Qx_Language_Type language);
  // Loads the language's main font through the asset service; false (with an error, and the
  // service emptied) when it does not load. The font already held is kept when the path is the same.
  static bool Initialize(Qx_Language_Type language);
  // Puts the main font on every text at or below the root whose font differs. Nothing without a
  // font or a root. Applying it again to the same texts is harmless.
  static void ApplyCurrentFontToHierarchy(SceneObject* root);
  // The font of one row of the language picker: rows keep the main font unless the row's language
  // or the display language is Arabic; then the Arabic row gets the Arabic glyph font (and the
  // adapter, whatever the display language) and every other row the Latin font. False (with an
  // error) without a text or when that font does not load.
  static bool ApplyLanguageSelectionOptionFont(Text* text, Qx_Language_Type optionLanguage);
  // Puts that language's main font on one text, whatever the display language (the developer
  // menu's Chinese texts). False (with an error) without a text or when the font does not load.
  static bool ApplyLanguageFont(Text* text, Qx_Language_Type language);
  // Forgets the font: none, empty path, English.
  static void ResetRuntimeState();

  // A font is held and its path is not empty.
  static bool IsInitialized() { return currentFont_ && !currentFontAssetPath_.empty(); }
  static const std::shared_ptr<Font>& currentFont() { return currentFont_; }
  static const std::string& currentFontAssetPath() { return currentFontAssetPath_; }
  static Qx_Language_Type currentLanguage() { return currentLanguage_; }

 private:
  static inline std::shared_ptr<Font> currentFont_;
  static inline std::string currentFontAssetPath_;
  static inline Qx_Language_Type currentLanguage_ = Qx_Language_Type::English;
};

}  // namespace nv1::game
