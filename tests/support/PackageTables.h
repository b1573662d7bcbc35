#pragma once
// The game's tables read from a package the way start-up reads them: the table keys come from the
// package's settings, and Nv1DataFile fetches each table from the default package. For tests and
// benchmarks that bring a package up without the game's asset service.
#include <memory>
#include <string>

#include "engine/assets/PackageManager.h"
#include "engine/assets/PackageSettings.h"
#include "engine/assets/TextAsset.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"

namespace nv1::game::testing {

// The four table keys from the settings of the package that is up.
inline void InstallTableKeysFromSettings() {
  Nv1DataCodec::SetKeys({PackageSettings::GetString("NV1_TABLE_ENCRYPTION_MASTER_KEY", ""),
                         PackageSettings::GetString("NV1_TABLE_AUTHENTICATION_MASTER_KEY", ""),
                         PackageSettings::GetString("NV1_TABLE_ENCRYPTION_DOMAIN", ""),
                         PackageSettings::GetString("NV1_TABLE_AUTHENTICATION_DOMAIN", "")});
}

// Nv1DataFile reads tables straight from the package "DefaultPackage" (a copy of each file).
inline void ReadTablesFromDefaultPackage() {
  Nv1DataFile::SetAssetLoader([](const std::string& path, std::shared_ptr<const ByteBuffer>& bytes) {
    AssetHandle handle = PackageManager::CreatePackage("DefaultPackage").LoadAssetSync<TextAsset>(path);
    auto text = handle.AssetObject<TextAsset>();
    if (!text) return false;
    bytes = std::make_shared<const ByteBuffer>(text->bytes());
    handle.Release();
    return true;
  });
}

}  // namespace nv1::game::testing
