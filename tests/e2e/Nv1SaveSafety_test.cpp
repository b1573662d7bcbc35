// A player's save (and its backup) meets a run that cannot go on: a damaged table, city
// template or image, a character's damaged sprite met when the first stage starts, a key that
// is missing, malformed or wrong, a changed built-in settings file. Each run stops with exit 1
// and a message that names what is wrong, and every file of the save folder is still there,
// byte for byte; the next run with the damage undone loads the same progress.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/CityScript.h"
#include "e2e/Nv1Process.h"
#include "support/GoldenImage.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

namespace fs = std::filesystem;
using testing::Nv1Process;
using testing::Nv1Run;

constexpr const char* kTables = "files/Assets/QxRes/GameData";
// 32 bytes of Base64 that are not the package's keys.
constexpr const char* kOtherKey = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVowMTIzNDU=";

// The save folder's files with their bytes.
std::map<std::string, std::string> SaveFolder(const fs::path& data) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(data / "Nv1VireoSave", ec))
    files[entry.path().filename().string()] = Nv1Process::ReadAll(entry.path());
  return files;
}

// A package copy made of hard links to the built one: nothing is copied until a file is damaged.
void LinkPackage(const fs::path& to) {
  fs::copy(Nv1Process::Package(), to, fs::copy_options::recursive | fs::copy_options::create_hard_links);
}

// Changes one byte of a file of a linked package copy, in a copy of its own.
void FlipByte(const fs::path& file, std::streamoff at) {
  const fs::path own = file.string() + ".own";
  fs::copy_file(file, own);
  fs::rename(own, file);
  std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
  io.seekg(at);
  const char c = static_cast<char>(io.get());
  io.seekp(at);
  io.put(static_cast<char>(c ^ 0x5a));
}

bool Says(const Nv1Run& run, const std::string& text) { return (run.out + run.err).find(text) != std::string::npos; }

std::vector<std::string> Args(const fs::path& data, const fs::path& package, int frames = 60) {
  return {"--headless", "--frames", std::to_string(frames), "--data-dir", data.string(), "--package", package.string()};
}

class Nv1SaveSafetyTest : public ::testing::Test {
 protected:
  // A package copy and a data folder whose save and backup hold a played start's progress.
  void SetUp() override {
    LinkPackage(package_);
    for (int run = 0; run < 2; ++run) {
      const Nv1Run played = Nv1Process::Run(Args(data_, package_));
      ASSERT_EQ(played.exitCode, 0) << played.err;
    }
    saved_ = SaveFolder(data_);
    ASSERT_TRUE(saved_.contains("gunsaveslot"));
    ASSERT_TRUE(saved_.contains("gunsaveslot.bak"));
  }

  testing::TempDirectory scratch_;
  const fs::path package_ = scratch_ / "package";
  const fs::path data_ = scratch_ / "data";
  std::map<std::string, std::string> saved_;
};

TEST_F(Nv1SaveSafetyTest, ARunThatCannotGoOnStopsAndKeepsEverySaveFile) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& package)> damage;  // undone by restoring the package
    Nv1Process::Environment environment;
    std::string message;
    bool startFirstStage = false;  // the run taps through to the map and starts the first stage
  };
  const Case cases[] = {
      {"damaged hero table", [](const fs::path& p) { FlipByte(p / kTables / "EN/role.dat.bytes", 40); }, {},
       "role.dat.bytes"},
      {"damaged talent table", [](const fs::path& p) { FlipByte(p / kTables / "Common/t3.dat.bytes", 40); }, {},
       "t3.dat.bytes"},
      {"damaged tips table", [](const fs::path& p) { FlipByte(p / kTables / "EN/tips.dat.bytes", 40); }, {},
       "tips.dat.bytes"},
      {"damaged text table of a language not in use",
       [](const fs::path& p) { FlipByte(p / kTables / "AR/Localizable.strings.bytes", 40); }, {},
       "AR/Localizable.strings.bytes"},
      {"damaged arena reward table", [](const fs::path& p) { FlipByte(p / kTables / "Common/ar2.dat.bytes", 40); },
       {}, "ar2.dat.bytes"},
      {"damaged city HUD template",
       [](const fs::path& p) { FlipByte(p / "files/Assets/QxRes/Prefabs/Nv1/Nv1MainMenuHud.prefab", 10); }, {},
       "Nv1 启动阶段加载 MainScene 失败：场景为空"},
      {"damaged crossing-bar image",
       [](const fs::path& p) { FlipByte(p / "files/Assets/QxRes/UIImage/EN/bt_char_gray.png", 100); }, {},
       "the run cannot go on: the city could not open; the crossing bar's image bt_char_gray does not load: "
       "[AssetPackage] Assets/QxRes/UIImage/EN/bt_char_gray.png: the file's bytes do not match"},
      {"damaged sprite of the boxer, refused before the battle",
       [](const fs::path& p) { FlipByte(p / "files/Assets/QxRes/FlashRuntime_nv1/sprite/char1/char1_arm.png", 100); },
       {},
       "the run cannot go on: the battle cannot start: the animations of Rocco (character 1) do not load: "
       "Assets/QxRes/FlashGO_nv1/mov_stand_char1.prefab: [AssetPackage] "
       "Assets/QxRes/FlashRuntime_nv1/sprite/char1/char1_arm.png: the file's bytes do not match",
       true},
      {"malformed save key", nullptr, {{"NV1_SAVE_AUTHENTICATION_KEY", "not-a-key"}}, "NV1_SAVE_AUTHENTICATION_KEY"},
      {"malformed table key", nullptr, {{"NV1_TABLE_ENCRYPTION_MASTER_KEY", "x"}}, "NV1_TABLE_ENCRYPTION_MASTER_KEY"},
      {"wrong authentication key", nullptr, {{"NV1_SAVE_AUTHENTICATION_KEY", kOtherKey}},
       "NV1_SAVE_AUTHENTICATION_KEY"},
      {"wrong encryption key", nullptr, {{"NV1_SAVE_ENCRYPTION_KEY", kOtherKey}}, "NV1_SAVE_ENCRYPTION_KEY"},
      {"one byte of the built-in settings changed",
       [](const fs::path& p) { FlipByte(p / "builtin/res/Nv1Settings", 200); }, {},
       "the file's bytes do not match the index's hash"},
  };
  const std::string first = Nv1Process::ReadAll(data_ / "Nv1VireoSave/gunsaveslot");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path damaged = scratch_ / "damaged";
    fs::remove_all(damaged);
    LinkPackage(damaged);
    if (c.damage) c.damage(damaged);

    std::vector<std::string> args = Args(data_, damaged, c.startFirstStage ? testing::kBattleFrom + 300 : 60);
    if (c.startFirstStage)
      args.insert(args.end(), {"--input", testing::WriteCityScript(scratch_ / "first-stage.json", true, false)});
    const Nv1Run run = Nv1Process::Run(args, c.environment);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(Says(run, c.message)) << run.err;
    EXPECT_TRUE(SaveFolder(data_) == saved_) << "a save file changed";
  }
  // Repaired, the next start goes on from the same progress (and saves it at quit).
  const Nv1Run repaired = Nv1Process::Run(Args(data_, package_));
  EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
  EXPECT_FALSE(Says(repaired, "读档候选失败")) << repaired.err;
  EXPECT_TRUE(Nv1Process::ReadAll(data_ / "Nv1VireoSave/gunsaveslot.bak") == first) << "the save before is the backup";
}

// The screen a run that cannot go on leaves, in English and Arabic: the city's crossing bar
// lacks the language's own image, and a cover over everything says so, naming the file. Headless
// with a screenshot still to come, the run goes on to that frame and then ends with exit 1.
TEST_F(Nv1SaveSafetyTest, ARunThatCannotGoOnCoversTheScreenWithItsReason) {
  for (const std::string language : {"EN", "AR"}) {
    SCOPED_TRACE(language);
    const fs::path damaged = scratch_ / "damaged";
    fs::remove_all(damaged);
    LinkPackage(damaged);
    FlipByte(damaged / "files/Assets/QxRes/UIImage" / language / "bt_char_gray.png", 100);
    const fs::path shot = scratch_ / ("run-failure-" + language + ".png");
    std::vector<std::string> args = Args(data_, damaged, 30);
    args.insert(args.end(), {"--lang", language, "--screenshot", shot.string()});
    const Nv1Run run = Nv1Process::Run(args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(Says(run, "UIImage/" + language + "/bt_char_gray.png")) << run.err;
    EXPECT_TRUE(SaveFolder(data_) == saved_) << "a save file changed";
    nv1::testing::ExpectMatchesGolden(shot.string(), "e2e/run_failure_" + language + ".png");
  }
}

// A save far beyond any real one is refused by its size, not read into memory; the backup loads.
TEST_F(Nv1SaveSafetyTest, AHugeSaveIsRefusedByItsSizeAndKeptAside) {
  const fs::path save = data_ / "Nv1VireoSave/gunsaveslot";
  fs::resize_file(save, uint64_t{4} << 30);  // sparse: no disk is used
  const Nv1Run run = Nv1Process::Run(Args(data_, package_));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Says(run, "存档文件过大")) << run.err;
  EXPECT_TRUE(Says(run, "备用存档已恢复")) << run.err;
  EXPECT_EQ(fs::file_size(data_ / "Nv1VireoSave/gunsaveslot.unreadable"), uint64_t{4} << 30);
}

// SIGTERM and SIGINT end an endless headless run as closing the window would: the quit save is
// written and the exit code names the signal.
TEST_F(Nv1SaveSafetyTest, AnEndlessHeadlessRunStopsOnSigtermAndSigintWithItsQuitSave) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const std::string before = Nv1Process::ReadAll(data_ / "Nv1VireoSave/gunsaveslot");
    fs::remove(scratch_ / "out");
    fs::remove(scratch_ / "err");
    const pid_t pid = Nv1Process::Start(Args(data_, package_, 2147483647), {}, scratch_ / "out", scratch_ / "err");
    // Start-up done (its line logged) before the signal, so a save is due.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto output = [&] { return Nv1Process::ReadAll(scratch_ / "out") + Nv1Process::ReadAll(scratch_ / "err"); };
    while (output().find("Nv1 启动完成") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, signal);
    EXPECT_EQ(Nv1Process::Wait(pid), 128 + signal) << Nv1Process::ReadAll(scratch_ / "err");
    EXPECT_NE(Nv1Process::ReadAll(scratch_ / "err").find("the quit save was written"), std::string::npos);
    EXPECT_TRUE(Nv1Process::ReadAll(data_ / "Nv1VireoSave/gunsaveslot") != before) << "no save was written";
  }
}

}  // namespace
}  // namespace nv1
