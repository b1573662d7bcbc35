/*
 * Maps a language to a font path, loads the font through QxUtility::QxLoadRes and sets it on texts
 * that carry a different one. Initialize fills the three static fields together, and
 * ApplyCurrentFontToHierarchy does nothing until that has succeeded. The two methods for a single
 * text load their own font and leave the held one alone, but the picker method still reads the
 * current language, which is English before Initialize.
 */
#include "src/app/Nv1LanguageFontService.h"

#include "engine/ui/FontAssetTraits.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1ArabicTextAdapter.h"
#include "src/app/QxUtility.h"

namespace nv1::game {
namespace {

// Falls back to the number when the value has no name, so a log line still tells which value was
// passed.
std::string MemberName(Qx_Language_Type language) {
  const std::string_view name = Qx_Language_TypeName(language);
  return name.empty() ? std::to_string(static_cast<int32_t>(language)) : std::string(name);
}

// Makes sure the text's object carries the right-to-left adapter, reusing one that is there, and
// (re)binds it to the text.
void EnsureArabicTextAdapter(Text& text) {
  SceneObject* object = text.sceneObject();
  Nv1ArabicTextAdapter* adapter = object->GetComponent<Nv1ArabicTextAdapter>();
  if (!adapter) adapter = object->AddComponent<Nv1ArabicTextAdapter>();
  adapter->Initialize(&text);
}

}  // namespace

std::string Nv1LanguageFontService::GetFontAssetPath(Qx_Language_Type language) {
  switch (language) {
    case Qx_Language_Type::ChineseSimplified: return "Assets/QxRes/Font/NotoSansCJKsc-Regular.otf";
    case Qx_Language_Type::ChineseTraditional: return "Assets/QxRes/Font/NotoSansCJKtc-Regular.otf";
    case Qx_Language_Type::Japanese: return "Assets/QxRes/Font/NotoSansCJKjp-Regular.otf";
    case Qx_Language_Type::Korean: return "Assets/QxRes/Font/NotoSansCJKkr-Regular.otf";
    case Qx_Language_Type::Arabic: return "Assets/QxRes/Font/LiberationSansArabic.ttf";
    // Also catches values outside the enumeration, so the path is never empty; IsInitialized
    // relies on that.
    default: return std::string(LatinFontAssetPath);
  }
}

bool Nv1LanguageFontService::Initialize(Qx_Language_Type language) {
  const std::string path = GetFontAssetPath(language);
  // Compares paths, not languages: going from French to German keeps the held font, as both use
  // LatinFontAssetPath, and only the language changes.
  if (IsInitialized() && currentFontAssetPath_ == path) {
    currentLanguage_ = language;
    return true;
  }
  std::shared_ptr<Font> font = QxUtility::QxLoadRes<Font>(path);
  if (!font) {
    // Drops the previous language's font as well, so later hierarchy calls do nothing rather than
    // apply a font that belongs to another language.
    ResetRuntimeState();
    Log::Error("[Nv1Font] 无法加载当前语言主字体：language=" + MemberName(language) + ", path=" + path);
    return false;
  }
  currentFont_ = std::move(font);
  currentFontAssetPath_ = path;
  currentLanguage_ = language;
  Log::Info("[Nv1Font] 当前语言主字体已初始化：language=" + MemberName(language) + ", path=" + path +
            ", font=" + currentFont_->name());
  return true;
}

void Nv1LanguageFontService::ApplyCurrentFontToHierarchy(SceneObject* root) {
  if (!IsInitialized() || !root || !root->IsAlive()) return;
  const bool arabic = currentLanguage_ == Qx_Language_Type::Arabic;
  for (Text* text : root->GetComponentsInChildren<Text>(true)) {
    if (text->font() != currentFont_) text->SetFont(currentFont_);
    // Runs even when the font was already right, so a text created with the Arabic font still gets
    // its adapter.
    if (arabic) EnsureArabicTextAdapter(*text);
  }
}

bool Nv1LanguageFontService::ApplyLanguageSelectionOptionFont(Text* text, Qx_Language_Type optionLanguage) {
  if (!text || !text->IsAlive()) {
    Log::Error("[Nv1Font] 无法应用语言选择行字体：optionLanguage=" + MemberName(optionLanguage) + "。");
    return false;
  }
  const bool arabicRow = optionLanguage == Qx_Language_Type::Arabic;
  // The row is left untouched here. Under an Arabic display it would carry the Arabic main font,
  // so a French row goes on to receive the Latin one.
  if (!arabicRow && currentLanguage_ != Qx_Language_Type::Arabic) return true;
  const std::string path(arabicRow ? LanguageSelectionArabicFontAssetPath : LatinFontAssetPath);
  std::shared_ptr<Font> font = QxUtility::QxLoadRes<Font>(path);
  if (!font) {
    Log::Error("[Nv1Font] 无法加载语言选择行字体：optionLanguage=" + MemberName(optionLanguage) + ", path=" + path + "。");
    return false;
  }
  if (text->font() != font) text->SetFont(std::move(font));
  if (arabicRow) EnsureArabicTextAdapter(*text);
  return true;
}

bool Nv1LanguageFontService::ApplyLanguageFont(Text* text, Qx_Language_Type language) {
  const std::string path = GetFontAssetPath(language);
  // Without a live text no load is tried; the null font then leads to the same error as a failed
  // load.
  std::shared_ptr<Font> font = text && text->IsAlive() ? QxUtility::QxLoadRes<Font>(path) : nullptr;
  if (!font) {
    Log::Error("[Nv1Font] 无法应用字体：language=" + MemberName(language) + ", path=" + path + "。");
    return false;
  }
  if (text->font() != font) text->SetFont(std::move(font));
  return true;
}

void Nv1LanguageFontService::ResetRuntimeState() {
  currentFont_.reset();
  currentFontAssetPath_.clear();
  currentLanguage_ = Qx_Language_Type::English;
}

}  // namespace nv1::game
