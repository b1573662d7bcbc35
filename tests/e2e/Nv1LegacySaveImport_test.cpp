// The demo's earlier-edition save, put where the import looks for it, is imported by the first
// run and never again; the setting names another folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// Kills at random moments of first starts with an earlier-edition file, each followed by more
// starts (killed too, or not): in the end the import is done exactly once, its progress loads,
// the state says completed and the earlier file is as it was. NV1_IMPORT_KILLS sets how many
// first starts are killed (scripts/import-kill.sh runs many).
TEST(Nv1LegacySaveImportTest, KillsDuringTheImportEndWithItDoneOnce) {
  const char* setting = std::getenv("NV1_IMPORT_KILLS");
  const int trials = setting ? std::max(1, std::atoi(setting)) : 4;
  std::mt19937 random(setting ? static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())
                              : 20261228u);
  nv1::testing::TempDirectory scratch;
  const fs::path legacySource = Nv1Process::Package() / "demo/legacy-save/enciphered/nvsd.json";
  const std::string legacyBytes = ReadFile(legacySource);
  int killedDuringImport = 0;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    const fs::path data = scratch / ("data" + std::to_string(trial));
    const fs::path folder = data / "Nv1VireoSave";
    fs::create_directories(data / "legacy");
    fs::copy_file(legacySource, data / "legacy" / "nvsd.json");
    const std::vector<std::string> args{"--headless", "--frames", "30", "--data-dir", data.string()};
    // Up to two killed starts, so that the import's third and last try can end it: each waits
    // for the import to begin (its state file), then a random moment, often inside the import's
    // few milliseconds.
    const int kills = 1 + static_cast<int>(random() % 2);
    for (int kill = 0; kill < kills; ++kill) {
      fs::remove(scratch / "err");
      const pid_t pid = Nv1Process::Start(args, {}, scratch / "out", scratch / "err");
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      // The first start: until the import writes its folder; a later one: until it logs the
      // import taken up again (or start-up ended without it).
      auto begun = [&] {
        if (kill == 0) return fs::exists(folder);
        const std::string err = ReadFile(scratch / "err");
        return err.find("[Nv1LegacySave]") != std::string::npos || err.find("Nv1 启动完成") != std::string::npos;
      };
      while (!begun() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
      const bool underWay = fs::exists(folder / "nv1_legacy_save_attempted.state") &&
                            ReadFile(folder / "nv1_legacy_save_attempted.state").find("attempting") != std::string::npos;
      ::kill(pid, SIGKILL);
      Nv1Process::Wait(pid);
      killedDuringImport += underWay;
    }
    const Nv1Run last = Nv1Process::Run(args);
    ASSERT_EQ(last.exitCode, 0) << last.err;
    EXPECT_TRUE(Contains(last, "money=1234, cp=321")) << last.err;
    const std::string state = ReadFile(folder / "nv1_legacy_save_attempted.state");
    EXPECT_TRUE(state.find("outcome=completed|") != std::string::npos) << state;
    EXPECT_FALSE(fs::exists(folder / "gunsaveslot.legacy-migration.tmp"));
    EXPECT_EQ(ReadFile(data / "legacy" / "nvsd.json"), legacyBytes) << "the earlier file is left as it was";
    // Once: the progress is not imported again over what the player did since.
    const Nv1Run again = Nv1Process::Run(args);
    EXPECT_FALSE(Contains(again, "[Nv1LegacySave]")) << again.err;
    fs::remove_all(data);
  }
  std::printf("%d of %d trials killed a start while its import was under way\n", killedDuringImport, trials);
}

}  // namespace
}  // namespace nv1
