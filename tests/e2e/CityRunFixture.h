#pragma once
// Runs of the built game on the demo package in a fresh data folder of the test's own, with the
// keys that read the save a run leaves: the save read back as a document and edited between runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

#include "e2e/Nv1Process.h"
#include "src/startup/Nv1StartupKeys.h"
#include "support/DemoPackageFixture.h"
#include "support/SaveFile.h"
#include "support/TempDirectory.h"

namespace nv1::testing {

class CityRunFixture : public DemoPackageFixture {
 protected:
  void SetUp() override {
    DemoPackageFixture::SetUp();
    ASSERT_TRUE(game::Nv1StartupKeys::InstallFromSettings());
  }

  // The run's log, after checking that it ended well and logged no error.
  static std::string CleanRun(const Nv1Run& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = run.err + run.out;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    return log;
  }

  std::filesystem::path Data() const { return scratch_ / "data"; }
  std::filesystem::path SavePath() const { return Data() / "Nv1VireoSave" / "gunsaveslot"; }

  nlohmann::json ReadSave() {
    std::string error;
    nlohmann::json save = ReadSaveDocument(SavePath(), error);
    EXPECT_TRUE(error.empty()) << error;
    return save;
  }
  void EditSave(const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json save = ReadSave();
    edit(save);
    WriteSaveDocument(SavePath(), save);
  }

  TempDirectory scratch_;
};

}  // namespace nv1::testing
