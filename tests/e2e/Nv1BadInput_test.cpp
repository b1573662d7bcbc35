// The built nv1 fed bad input the way a user or a script would: damaged copies of the built
// package, missing folders, unreadable settings, a display without a server. Each case gives
// the exit code, the key message on stderr and in the data folder's error log, and leaves the
// data folder as it was but for the log (unless start-up completed and saved).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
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

// Relative to the data folder. Snapshot leaves this file out, so a run that did nothing but log
// still compares equal to the state before it.
constexpr const char* kLog = "nv1_errors.log";
// Relative to the package root. The cases cut this table to 10 bytes, cut it to 0, and change one
// byte, so a wrong size and a wrong hash are each provoked on the same file.
constexpr const char* kTable = "files/Assets/QxRes/GameData/Common/battle.dat.bytes";

// Every file below the folder with its bytes, but the error log.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  // Keyed by relative path, so two snapshots compare with == whatever order the directory iterator
  // visits the entries in.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (name == kLog) continue;
    // Folders get a marker instead of bytes, so an empty folder that appears or vanishes also
    // shows up as a difference.
    files[name] = entry.is_regular_file() ? Nv1Process::ReadAll(entry.path()) : std::string("<folder>");
  }
  return files;
}

// A negative offset replaces the whole file, creating it if absent; otherwise the bytes are
// patched in place.
void Overwrite(const fs::path& file, const std::string& bytes, std::streamoff at = -1) {
  if (at < 0) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return;
  }
  // Opening for both in and out keeps the existing content. One byte written at offset 100 leaves
  // a longer file's size unchanged, so that case gets past the size check and reaches the hash
  // mismatch.
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(at);
  out << bytes;
}

// Rows fill this aggregate by position, so the field order must match the table. startsUp comes
// last so that its default lets most rows omit it.
struct Case {
  const char* name;
  // Damages the package copy and the data folder before the run.
  std::function<void(const fs::path& package, const fs::path& data)> damage;
  std::vector<std::string> extraArgs;
  // When empty, the run gets --headless; when set, that flag is left out and the variables decide
  // how the run starts.
  Nv1Process::Environment environment;
  int exitCode;
  // Matched as a substring of the two output streams joined together; the log is searched for it
  // only when the expected exit code is not 0.
  std::string message;  // on stderr and in the error log
  bool startsUp = false;  // start-up completes (and writes the first save) before the failure
};

class Nv1BadInputTest : public ::testing::Test {
 protected:
  // Runs once before the suite's tests and names the path when the built package is absent.
  static void SetUpTestSuite() { ASSERT_TRUE(fs::is_directory(Nv1Process::Package())) << Nv1Process::Package(); }
};

TEST_F(Nv1BadInputTest, EachBadInputSaysWhatIsWrongAndLosesNothing) {
  // A null damage leaves the package copy intact. The stored settings row puts a folder where the
  // file belongs, and still expects exit code 0 along with the message.
  const Case cases[] = {
      {"good package", nullptr, {}, {}, 0, "nv1: ran 60 frames headless"},
      {"missing --package folder", [](const fs::path& p, const fs::path&) { fs::remove_all(p); }, {}, {}, 1,
       "--package "},
      {"folder without a package", [](const fs::path& p, const fs::path&) { fs::remove_all(p / "builtin"); }, {}, {}, 1,
       "holds no package (builtin/index.json not found)"},
      {"truncated table", [](const fs::path& p, const fs::path&) { fs::resize_file(p / kTable, 10); }, {}, {}, 1,
       "battle.dat.bytes: file is 10 bytes, the manifest says"},
      {"emptied table", [](const fs::path& p, const fs::path&) { fs::resize_file(p / kTable, 0); }, {}, {}, 1,
       "battle.dat.bytes: file is 0 bytes"},
      {"one byte of a table changed", [](const fs::path& p, const fs::path&) { Overwrite(p / kTable, "\xff", 100); }, {},
       {}, 1, "battle.dat.bytes: the file's bytes do not match the manifest's hash"},
      {"broken manifest",
       [](const fs::path& p, const fs::path&) { Overwrite(p / "DefaultPackage.manifest.json", "{ broken"); }, {}, {}, 1,
       "DefaultPackage.manifest.json: "},
      {"missing manifest", [](const fs::path& p, const fs::path&) { fs::remove(p / "DefaultPackage.manifest.json"); },
       {}, {}, 1, "start-up failed: "},
      {"missing version file", [](const fs::path& p, const fs::path&) { fs::remove(p / "DefaultPackage.version"); }, {},
       {}, 1, "version file not found"},
      {"damaged splash image",
       [](const fs::path& p, const fs::path&) { fs::resize_file(p / "builtin/res/Splash/startup_phone.png", 100); }, {},
       {}, 1, "start-up never began"},
      {"garbage start-up scene", [](const fs::path& p, const fs::path&) { Overwrite(p / "builtin/res/InitScene", "{}"); },
       {}, {}, 1, "start-up never began"},
      {"screenshot that cannot be written", nullptr, {"--screenshot", "/nonexistent-folder/shot.png"}, {}, 1,
       "the screenshot /nonexistent-folder/shot.png could not be written", true},
      {"--input naming a folder", nullptr, {"--input", "/"}, {}, 1, "[InputScript] / is a folder, not a script file"},
      {"stored settings that cannot be read",
       [](const fs::path&, const fs::path& d) { fs::create_directories(d / "stored_settings.json"); }, {}, {}, 0,
       "stored_settings.json cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created anew for each case, so one row's damage cannot reach the next.
    testing::TempDirectory scratch;
    const fs::path package = scratch / "package";
    const fs::path data = scratch / "data";
    // The damage deletes and rewrites files, so it must work on a copy. Without the recursive
    // option only the top-level files would be copied.
    fs::copy(Nv1Process::Package(), package, fs::copy_options::recursive);
    fs::create_directories(data);
    Overwrite(data / "keep.txt", "the player's own file");
    // Calling an empty std::function throws, hence the test for rows without damage.
    if (c.damage) c.damage(package, data);
    // Taken after the damage, because a case may itself alter the data folder; only changes made
    // by the run should count.
    const auto before = Snapshot(data);

    std::vector<std::string> args{"--frames", "60", "--data-dir", data.string(), "--package", package.string()};
    if (c.environment.empty()) args.insert(args.begin(), "--headless");
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const Nv1Run run = Nv1Process::Run(args, c.environment);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.err;
    const std::string log = Nv1Process::ReadAll(data / kLog);
    EXPECT_NE(log.find("==== nv1 "), std::string::npos) << "the run is marked in the log";
    if (c.exitCode != 0) {
      EXPECT_NE(log.find(c.message), std::string::npos) << log;
      EXPECT_NE(log.find("Z nv1: "), std::string::npos) << "the fatal line is in the log, time-stamped: " << log;
      // The screenshot case fails after start-up has already written a save, so its data folder
      // legitimately differs; keep.txt is still checked below.
      if (!c.startsUp) EXPECT_EQ(Snapshot(data), before) << "the data folder changed";
    }
    EXPECT_TRUE(fs::exists(data / "keep.txt"));
  }
}

// A display variable that names no server: the run falls back to headless and says so.
TEST_F(Nv1BadInputTest, ADisplayWithoutAServerFallsBackToHeadless) {
  testing::TempDirectory data;
  // No --headless is passed, so going headless has to be the program's own decision.
  const Nv1Run run =
      Nv1Process::Run({"--frames", "30", "--data-dir", data.path().string()}, {{"DISPLAY", ":93"}, {"SDL_VIDEODRIVER", std::nullopt}});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("running headless"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("nv1: ran 30 frames headless"), std::string::npos) << run.out;
}

// A --content start killed while it builds leaves its staging copy; the next run removes it.
TEST_F(Nv1BadInputTest, AKilledContentStartLeavesNoStagingFolderAfterTheNextRun) {
  testing::TempDirectory scratch;
  const fs::path data = scratch / "data";
  const fs::path temp = data / "Temp";
  // Start returns a process id while the child is still running, which lets the test interrupt it
  // midway.
  const pid_t pid = Nv1Process::Start({"--headless", "--frames", "30", "--data-dir", data.string(), "--content",
                                       (fs::path(NV1_SOURCE_DIR) / "content").string()},
                                      {}, scratch / "out", scratch / "err");
  // Reads the folder afresh on each call. Temp may not exist yet; with the error code the iterator
  // is then simply empty instead of throwing.
  auto staging = [&] {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(temp, ec))
      if (e.path().filename().string().find(".staging.") != std::string::npos) names.push_back(e.path().filename());
    return names;
  };
  // The 120 seconds are only a ceiling: the loop polls every 20 ms and stops at the first staging
  // entry.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (staging().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(staging().empty()) << "the build never began";
  ::kill(pid, SIGKILL);
  // SIGKILL is 9, so 137 is expected. This shows that the signal ended the child, which had no
  // chance to clean up after itself.
  EXPECT_EQ(Nv1Process::Wait(pid), 128 + SIGKILL);
  // Checked again once the child is dead: had the build finished before the kill, the final
  // expectation would hold without proving anything.
  ASSERT_FALSE(staging().empty());

  // Same data folder but no --content, so an ordinary start has to do the removal.
  const Nv1Run next = Nv1Process::Run({"--headless", "--frames", "30", "--data-dir", data.string()});
  EXPECT_EQ(next.exitCode, 0) << next.err;
  // The streamed front() is evaluated only on failure, when the list has at least one name.
  EXPECT_TRUE(staging().empty()) << staging().front();
}

}  // namespace
}  // namespace nv1
