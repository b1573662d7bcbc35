/*
 * Moves key settings from the package into the four codecs that use them. Each codec's settings
 * pass through Install, which reads them as one set, hands them over and wipes the strings it
 * read. A codec that ends up without keys adds its setting names to a shared list, and Require
 * turns a non-empty outcome into one exception.
 */
#include "src/startup/Nv1StartupKeys.h"

#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/PackageSettings.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/SecureWipe.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1LegacyJsSaveCodec.h"
#include "src/data/Nv1SaveCodec.h"
#include "src/online/QxAESHelper.h"

namespace nv1::game {

namespace {

// The settings of one codec, read together: none (after the error) when one is not set.
std::optional<std::vector<std::string>> Read(std::initializer_list<std::string_view> names) {
  std::vector<std::string> values;
  for (std::string_view name : names) {
    std::optional<std::string> value = PackageSettings::GetString(name);
    if (!value) {
      Log::Error("[Nv1StartupKeys] the setting " + std::string(name) + " is not set; what it unlocks cannot be read.");
      // The first unset name ends the read, so the values already collected are wiped here; the
      // caller never sees a partial set.
      for (std::string& v : values) SecureWipe::Wipe(v);
      return std::nullopt;
    }
    values.push_back(std::move(*value));
  }
  return values;
}

// Reads the settings and hands them to the codec; its refusal names the setting, not the value.
bool Install(std::initializer_list<std::string_view> names,
             const std::function<void(const std::vector<std::string>&)>& install, std::vector<std::string>* failed) {
  auto fail = [&] {
    // The whole set is listed, not just the culprit: with only NV1_SAVE_AUTHENTICATION_KEY unset,
    // both save settings appear.
    if (failed)
      for (std::string_view name : names) failed->emplace_back(name);
    return false;
  };
  std::optional<std::vector<std::string>> values = Read(names);
  if (!values) return fail();
  bool installed = true;
  try {
    install(*values);
  } catch (const std::exception& e) {
    // The codec names its own field; say which settings fed it.
    std::string settings;
    for (std::string_view name : names) settings += (settings.empty() ? "" : ", ") + std::string(name);
    Log::Error("[Nv1StartupKeys] " + settings + ": " + e.what());
    installed = false;
  }
  // Reached after a refusal as well as a success, because the catch above does not leave the
  // function.
  for (std::string& v : *values) SecureWipe::Wipe(v);
  return installed || fail();
}

}  // namespace

bool Nv1StartupKeys::InstallFromSettings(std::vector<std::string>* failed) {
  bool all = true;
  // The &= does not short-circuit, so a failure here still lets the other three codecs be tried
  // and reported. The indexes into v follow the order of the names in the list.
  all &= Install({kTableEncryptionMasterKey, kTableAuthenticationMasterKey, kTableEncryptionDomain,
                  kTableAuthenticationDomain},
                 [](const std::vector<std::string>& v) { Nv1DataCodec::SetKeys({v[0], v[1], v[2], v[3]}); }, failed);
  all &= Install({kSaveEncryptionKey, kSaveAuthenticationKey},
                 [](const std::vector<std::string>& v) { Nv1SaveCodec::SetKeys({v[0], v[1]}); }, failed);
  all &= Install({kLegacySaveKey}, [](const std::vector<std::string>& v) { Nv1LegacyJsSaveCodec::SetKeys({v[0]}); }, failed);
  all &= Install({kPayServerKey}, [](const std::vector<std::string>& v) { QxAESHelper::SetKey(v[0]); }, failed);
  return all;
}

void Nv1StartupKeys::Require() {
  std::vector<std::string> failed;
  // Codecs that did get their keys keep them when this throws; nothing is rolled back.
  if (InstallFromSettings(&failed)) return;
  std::string names;
  for (const std::string& name : failed) names += (names.empty() ? "" : ", ") + name;
  throw InvalidDataError("the key setting " + names +
                         " is missing or malformed (in Nv1Settings.json or the environment variable of that name); "
                         "the game does not start without it, and no save file was touched");
}

}  // namespace nv1::game
