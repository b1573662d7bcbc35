// The demo's earlier-edition save, put where the import looks for it, is imported by the first
// run and never again; the setting names another folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/Nv1Process.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

namespace fs = std::filesystem;
using testing::Nv1Process;
using testing::Nv1Run;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Contains(const Nv1Run& run, std::string_view text) {
  return run.err.find(text) != std::string::npos || run.out.find(text) != std::string::npos;
}

TEST(Nv1LegacySaveImportTest, TheDemoSaveInEitherFormIsImportedOnce) {
  for (const char* form : {"plain", "enciphered"}) {
    SCOPED_TRACE(form);
    nv1::testing::TempDirectory scratch;
    const fs::path data = scratch / "data";
    const fs::path legacy = data / "legacy" / "nvsd.json";
    fs::create_directories(legacy.parent_path());
    fs::copy_file(Nv1Process::Package() / "demo/legacy-save" / form / "nvsd.json", legacy);
    const std::string legacyBytes = ReadFile(legacy);

    const Nv1Run first = Nv1Process::Run({"--headless", "--frames", "90", "--data-dir", data.string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(Contains(first, "[Nv1LegacySave] 旧档迁移完成：source=Android Cocos/JS nvsd.json。")) << first.err;
    EXPECT_TRUE(Contains(first, "Nv1 启动完成: language=EN, money=1234, cp=321, joinHero=3")) << first.err;
    const fs::path state = data / "Nv1VireoSave" / "nv1_legacy_save_attempted.state";
    const std::string recorded = ReadFile(state);
    EXPECT_TRUE(recorded.starts_with("stateFormat=2\noutcome=completed|source=Android Cocos/JS nvsd.json\nutc=")) << recorded;

    const Nv1Run second = Nv1Process::Run({"--headless", "--frames", "90", "--data-dir", data.string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_FALSE(Contains(second, "[Nv1LegacySave]")) << second.err;
    EXPECT_TRUE(Contains(second, "money=1234, cp=321")) << second.err;
    EXPECT_EQ(ReadFile(state), recorded);
    EXPECT_EQ(ReadFile(legacy), legacyBytes) << "the earlier file is left as it was";
  }
}

TEST(Nv1LegacySaveImportTest, TheSettingNamesAnotherFolder) {
  nv1::testing::TempDirectory scratch;
  const fs::path elsewhere = scratch / "android-files";
  fs::create_directories(elsewhere);
  fs::copy_file(Nv1Process::Package() / "demo/legacy-save/plain/nvsd.json", elsewhere / "nvsd.json");
  const Nv1Run run = Nv1Process::Run({"--headless", "--frames", "90", "--data-dir", (scratch / "data").string()},
                                     {{"NV1_LEGACY_SAVE_DIRECTORY", elsewhere.string()}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run, "money=1234")) << run.err;
}

}  // namespace
}  // namespace nv1
