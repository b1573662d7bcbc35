#pragma once
// The repository's fixture package (tests/fixtures/data/repository, built by nv1-pack at build
// time) behind the game's asset service, as start-up brings it up: the table keys come from the
// package's settings and Nv1DataFile fetches the tables through QxUtility.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/PackageSettings.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Random.h"
#include "src/app/QxUtility.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxDataManager.h"
#include "support/EngineFixture.h"
#include "support/PackageTables.h"
#include "support/QuillboxTestService.h"

namespace nv1::game::testing {

class RepositoryFixturePackageTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Nv1DataFile::ResetForTests();
    QxDataManager::ResetShareDataManager();
    service_ = StartQuillboxService(PackageFolder());
    ASSERT_TRUE(service_->IsInitialized()) << "the fixture package did not come up";
    InstallTableKeysFromSettings();
    nv1::Random::Seed(7);
  }
  void TearDown() override {
    QxDataManager::ResetShareDataManager();
    Nv1DataFile::ResetForTests();
    Nv1DataCodec::ResetForTests();
    QxUtility::Configure(nullptr);
    service_.reset();
    EngineFixture::TearDown();
  }

  // The package the tests read; the fixture package unless a test reads the game's own.
  virtual std::string PackageFolder() const { return NV1_DATA_FIXTURE_PACKAGE; }

  std::shared_ptr<QxDataManager> LoadAll() {
    auto repository = QxDataManager::ShareDataManager();
    repository->InitAllData();
    return repository;
  }

  // Fetches the tables through the asset service as Nv1DataFile does, recording the asset
  // paths asked for in `requested` and serving, for each, the asset `redirect` names.
  void WatchTableLoads(std::function<std::string(const std::string&)> redirect = {}) {
    Nv1DataFile::SetAssetLoader([this, redirect](const std::string& path, std::shared_ptr<const ByteBuffer>& bytes) {
      requested.push_back(path);
      std::shared_ptr<TextAsset> text;
      if (!QxUtility::QxTryLoadRes<TextAsset>(redirect ? redirect(path) : path, text)) return false;
      bytes = std::shared_ptr<const ByteBuffer>(text, &text->bytes());
      return true;
    });
  }

  std::shared_ptr<Nv1QuillboxService> service_;
  std::vector<std::string> requested;
};

}  // namespace nv1::game::testing
