#include "src/app/Nv1LanguageFontService.h"

#include "engine/assets/FontAssetTraits.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

std::string Nv1LanguageFontService::GetFontAssetPath(Qx_Language_Type language) {
  switch (language) {
    case Qx_Language_Type::ChineseSimplified: return "Assets/QxRes/Font/NotoSansCJKsc-Regular.otf";
    case Qx_Language_Type::ChineseTraditional: return "Assets/QxRes/Font/NotoSansCJKtc-Regular.otf";
    case Qx_Language_Type::Japanese: return "Assets/QxRes/Font/NotoSansCJKjp-Regular.otf";
    case Qx_Language_Type::Korean: return "Assets/QxRes/Font/NotoSansCJKkr-Regular.otf";
    case Qx_Language_Type::Arabic: return "Assets/QxRes/Font/LiberationSansArabic.ttf";
    default: return "Assets/QxRes/Font/LiberationSans.ttf";
  }
}

bool Nv1LanguageFontService::Initialize(Qx_Language_Type language) {
  const std::string path = GetFontAssetPath(language);
  const std::string name(Qx_Language_TypeName(language));
  if (IsInitialized() && currentFontAssetPath_ == path) {
    currentLanguage_ = language;
    return true;
  }
  std::shared_ptr<Font> font = QxUtility::QxLoadRes<Font>(path);
  if (!font) {
    ResetRuntimeState();
    Log::Error("[Nv1Font] 无法加载当前语言主字体：language=" + name + ", path=" + path);
    return false;
  }
  currentFont_ = std::move(font);
  currentFontAssetPath_ = path;
  currentLanguage_ = language;
  Log::Info("[Nv1Font] 当前语言主字体已初始化：language=" + name + ", path=" + path + ", font=" +
            AssetNameOf(path));
  return true;
}

void Nv1LanguageFontService::ResetRuntimeState() {
  currentFont_.reset();
  currentFontAssetPath_.clear();
  currentLanguage_ = Qx_Language_Type::English;
}

}  // namespace nv1::game
