#pragma once
// The repository's fixture package (tests/fixtures/data/repository, built by nv1-pack at build
// time) brought up as "DefaultPackage" in the offline play mode, its table keys taken from its
// settings and its tables served to Nv1DataFile through the package's synchronous loads, the
// way the game's asset service hands them over.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/assets/BuiltinResources.h"
#include "engine/assets/PackageManager.h"
#include "engine/assets/PackageSettings.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Random.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxDataManager.h"

namespace nv1::game::testing {

class RepositoryFixturePackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PackageManager::ResetForTests();
    BuiltinResources::ResetForTests();
    QxDataManager::ResetShareDataManager();
    nv1::Random::Seed(7);
    PackageManager::UsePackageFolder(NV1_DATA_FIXTURE_PACKAGE);
    AssetPackage& package = PackageManager::CreatePackage("DefaultPackage");
    Drain(*package.InitializeAsync(PackagePlayMode::Offline));
    auto version = package.RequestPackageVersionAsync();
    Drain(*version);
    Drain(*package.UpdatePackageManifestAsync(version->packageVersion()));
    ASSERT_TRUE(package.IsValid()) << "the fixture package did not come up";
    Nv1DataCodec::SetKeys({PackageSettings::GetString("NV1_TABLE_ENCRYPTION_MASTER_KEY", ""),
                           PackageSettings::GetString("NV1_TABLE_AUTHENTICATION_MASTER_KEY", ""),
                           PackageSettings::GetString("NV1_TABLE_ENCRYPTION_DOMAIN", ""),
                           PackageSettings::GetString("NV1_TABLE_AUTHENTICATION_DOMAIN", "")});
    Nv1DataFile::SetAssetLoader([this](const std::string& path, std::shared_ptr<const ByteBuffer>& bytes) {
      requested.push_back(path);
      const std::string served = redirect ? redirect(path) : path;
      AssetHandle handle = PackageManager::CreatePackage("DefaultPackage").LoadAssetSync<TextAsset>(served);
      auto text = handle.AssetObject<TextAsset>();
      if (!text) return false;
      bytes = std::make_shared<const ByteBuffer>(text->bytes());
      handle.Release();
      return true;
    });
  }
  void TearDown() override {
    QxDataManager::ResetShareDataManager();
    Nv1DataFile::ResetForTests();
    Nv1DataCodec::ResetForTests();
    PackageManager::ResetForTests();
    BuiltinResources::ResetForTests();
    nv1::Random::Reset();
  }

  static void Drain(const AssetOperation& operation) {
    for (int i = 0; i < 10000 && !operation.IsDone(); ++i) PackageManager::Update(1.0f / 60.0f);
  }

  std::shared_ptr<QxDataManager> LoadAll() {
    auto repository = QxDataManager::ShareDataManager();
    repository->InitAllData();
    return repository;
  }

  // Asset paths the tables were asked for, in order.
  std::vector<std::string> requested;
  // When set, the asset served for a requested path (to move files around).
  std::function<std::string(const std::string&)> redirect;
};

}  // namespace nv1::game::testing
