#pragma once
// Stands in for the language font service until it lands: it loads and holds the main font of
// the display language, which start-up needs before the city opens. Putting the font on new
// interface templates (and the Arabic adapter) is not here yet; the real class replaces this
// file whole.
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "src/app/Qx_Language_Type.h"

namespace nv1::game {

class Nv1LanguageFontService {
 public:
  // The main font's package path for the language.
  static std::string GetFontAssetPath(Qx_Language_Type language);
  // Loads the language's main font through the asset service; false (with an error) when it
  // does not load.
  static bool Initialize(Qx_Language_Type language);
  static bool IsInitialized() { return currentFont_ && !currentFontAssetPath_.empty(); }
  static const std::shared_ptr<Font>& currentFont() { return currentFont_; }
  static void ResetRuntimeState();

 private:
  static inline std::shared_ptr<Font> currentFont_;
  static inline std::string currentFontAssetPath_;
  static inline Qx_Language_Type currentLanguage_ = Qx_Language_Type::English;
};

}  // namespace nv1::game
