/*
 * Builds the start-up configuration from a settings resource. The reader parses the bytes and
 * checks the type marker, then each member present overwrites a default in a fresh object. Another
 * asset type gives null, while a malformed member throws, so a half-filled object is never
 * returned.
 */
#include "src/app/QxSO_InitInfo.h"

#include <algorithm>

#include "src/app/QxSO_SettingsReader.h"

namespace nv1 {

std::shared_ptr<game::QxSO_InitInfo> AssetTraits<game::QxSO_InitInfo>::Load(const AssetLoadRequest& request) {
  auto reader = game::QxSO_SettingsReader::Open(request, kTypeName);
  if (!reader) return nullptr;
  auto info = std::make_shared<game::QxSO_InitInfo>();
  reader->Read("IsUseTargetLanguage", info->IsUseTargetLanguage);
  // The language by its member name ("Arabic") or its value (10).
  if (const auto* language = reader->Find("TargetLanguage")) {
    std::optional<game::Qx_Language_Type> parsed;
    if (language->is_string()) {
      parsed = game::Qx_Language_TypeFromName(language->get<std::string>());
    } else if (language->is_number_integer()) {
      // Unsigned values are capped at 11, just past the last language, before the signed
      // conversion: 10 stays 10, while 4000000000 becomes 11 and is refused below.
      const int64_t v = language->is_number_unsigned()
                            ? static_cast<int64_t>(std::min<uint64_t>(language->get<uint64_t>(), 11))
                            : language->get<int64_t>();
      if (v >= 0 && v <= 10) parsed = static_cast<game::Qx_Language_Type>(v);
    }
    // Unknown names, out-of-range numbers and other JSON kinds all arrive here empty; Fail throws,
    // so the dereference below has a value.
    if (!parsed) reader->Fail("TargetLanguage", "a language name or value (0 to 10)");
    info->TargetLanguage = *parsed;
  }
  reader->Read("isDebugHeroNoDamage", info->isDebugHeroNoDamage);
  reader->Read("isDebugEnemyNoDamage", info->isDebugEnemyNoDamage);
  reader->Read("isDisableEnemyHeadShotAndSwordDeathPresentation", info->isDisableEnemyHeadShotAndSwordDeathPresentation);
  reader->Read("isCanLog", info->isCanLog);
  reader->Read("isVireoDebugLog", info->isVireoDebugLog);
  reader->Read("isLogToFile", info->isLogToFile);
  return info;
}

}  // namespace nv1
