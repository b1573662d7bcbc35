#pragma once
// Installs the keys the codecs need from the package settings (an environment variable of the
// same name overrides a value), before anything loads: the table keys, the save keys, the
// earlier edition's save key and the pay server's key. A missing or unusable key is reported
// once, as an error naming the setting (never its value). Start-up goes on without none of
// them (Require): a save written under no key or a wrong one would be lost to the next start.
#include <string>
#include <string_view>
#include <vector>

namespace nv1::game {

class Nv1StartupKeys {
 public:
  static constexpr std::string_view kTableEncryptionMasterKey = "NV1_TABLE_ENCRYPTION_MASTER_KEY";
  static constexpr std::string_view kTableAuthenticationMasterKey = "NV1_TABLE_AUTHENTICATION_MASTER_KEY";
  static constexpr std::string_view kTableEncryptionDomain = "NV1_TABLE_ENCRYPTION_DOMAIN";
  static constexpr std::string_view kTableAuthenticationDomain = "NV1_TABLE_AUTHENTICATION_DOMAIN";
  static constexpr std::string_view kSaveEncryptionKey = "NV1_SAVE_ENCRYPTION_KEY";
  static constexpr std::string_view kSaveAuthenticationKey = "NV1_SAVE_AUTHENTICATION_KEY";
  static constexpr std::string_view kLegacySaveKey = "NV1_LEGACY_SAVE_KEY";
  static constexpr std::string_view kPayServerKey = "NV1_PAY_SERVER_KEY";

  // True when every key was installed; `failed` (when given) receives the settings of every
  // codec that got none.
  static bool InstallFromSettings(std::vector<std::string>* failed = nullptr);
  // InstallFromSettings, raising an InvalidDataError that names the settings when one is
  // missing or malformed.
  static void Require();
};

}  // namespace nv1::game
