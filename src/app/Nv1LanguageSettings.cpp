#include "src/app/Nv1LanguageSettings.h"

#include <array>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "src/app/QxDefine.h"
#include "src/data/Nv1DataFile.h"

namespace nv1::game {

namespace {

constexpr std::array<std::string_view, 11> kFolderCodes = {"EN", "SC", "TC", "JA", "KO", "FR",
                                                           "DE", "ES", "PT", "ID", "AR"};

Qx_Language_Type FromDevice(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified: return Qx_Language_Type::ChineseSimplified;
    case SystemLanguage::ChineseTraditional: return Qx_Language_Type::ChineseTraditional;
    case SystemLanguage::Japanese: return Qx_Language_Type::Japanese;
    case SystemLanguage::Korean: return Qx_Language_Type::Korean;
    case SystemLanguage::French: return Qx_Language_Type::French;
    case SystemLanguage::German: return Qx_Language_Type::German;
    case SystemLanguage::Spanish: return Qx_Language_Type::Spanish;
    case SystemLanguage::Portuguese: return Qx_Language_Type::PortugueseBrazil;
    case SystemLanguage::Indonesian: return Qx_Language_Type::Indonesian;
    case SystemLanguage::Arabic: return Qx_Language_Type::Arabic;
    default: return Qx_Language_Type::English;
  }
}

}  // namespace

void Nv1LanguageSettings::Initialize(const std::string& /*editorLanguageOverride*/) {
  isPlayerSelectionLocked_ = false;
  std::string code;
  Qx_Language_Type language{};
  if (QxDefine::TryGetTargetLanguageDirectory(code) && TryParseLanguageDirectory(code, language)) {
    isPlayerSelectionLocked_ = true;
    ApplyResolvedLanguage(language, "QxSO_InitInfo");
    return;
  }
  ApplyResolvedLanguage(FromDevice(SystemInfo::systemLanguage()), "SystemLanguage");
}

bool Nv1LanguageSettings::IsSupportedLanguage(Qx_Language_Type language) {
  return !Qx_Language_TypeName(language).empty();
}

std::string Nv1LanguageSettings::GetLanguageDirectory(Qx_Language_Type language) {
  const auto value = static_cast<int32_t>(language);
  return std::string(value >= 1 && value <= 10 ? kFolderCodes[value] : kFolderCodes[0]);
}

bool Nv1LanguageSettings::TryParseLanguageDirectory(std::string_view code, Qx_Language_Type& language) {
  while (!code.empty() && std::isspace(static_cast<unsigned char>(code.front()))) code.remove_prefix(1);
  while (!code.empty() && std::isspace(static_cast<unsigned char>(code.back()))) code.remove_suffix(1);
  std::string upper(code);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < kFolderCodes.size(); ++i) {
    if (kFolderCodes[i] == upper) {
      language = static_cast<Qx_Language_Type>(i);
      return true;
    }
  }
  return false;
}

void Nv1LanguageSettings::ApplyResolvedLanguage(Qx_Language_Type language, const std::string& source) {
  currentLanguage_ = language;
  const std::string code = GetLanguageDirectory(language);
  QxDefine::currentLan = code;
  Nv1DataFile::SetCurrentLanguage(code);
  Log::Info("[Nv1Language] 启动语言来源=" + source + "，language=" + code + "。");
}

void Nv1LanguageSettings::ResetForTests() {
  currentLanguage_ = Qx_Language_Type::English;
  isPlayerSelectionLocked_ = false;
}

}  // namespace nv1::game
