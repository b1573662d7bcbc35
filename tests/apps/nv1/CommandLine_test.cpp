#include "apps/nv1/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/StoredSettings.h"
#include "engine/platform/DataDirectory.h"
#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

CommandLine ParseArgs(std::vector<const char*> args) {
  args.insert(args.begin(), "nv1");
  return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, OptionsAreReadIntoTheirFields) {
  CommandLine c = ParseArgs({"--headless", "--frames", "300", "--seed", "18446744073709551615", "--data-dir", "/d",
                             "--screen", "2436x1125", "--safe-area", "132,0", "--input", "in.json", "--package", "pkg"});
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.frames, 300);
  EXPECT_EQ(c.seed, 18446744073709551615ULL);
  EXPECT_EQ(c.dataDir, "/d");
  EXPECT_EQ(c.screenWidth, 2436);
  EXPECT_EQ(c.screenHeight, 1125);
  EXPECT_EQ(c.safeAreaLeft, 132);
  EXPECT_EQ(c.safeAreaRight, 0);
  EXPECT_EQ(c.inputScript, "in.json");
  EXPECT_EQ(c.package, "pkg");
  EXPECT_FALSE(ParseArgs({}).frames.has_value());
  CommandLine sources = ParseArgs({"--content", "content", "--lang", "ar"});
  EXPECT_EQ(sources.content, "content");
  EXPECT_EQ(sources.lang, "ar");
}

TEST(CommandLineTest, BadOptionsAreArgumentErrorsThatNameTheOption) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  } const cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames takes a whole number from 1"},
      {{"--frames", "12x"}, "--frames takes a whole number"},
      {{"--seed", "-1"}, "--seed takes a whole number"},
      {{"--screen", "1334"}, "--screen takes two numbers separated by 'x'"},
      {{"--screen", "0x750"}, "--screen takes a whole number from 1"},
      {{"--safe-area", "10;20"}, "--safe-area takes two numbers separated by ','"},
      {{"--safe-area", "700,700"}, "--safe-area insets are wider than the screen"},
      {{"--fullscreen"}, "unknown option \"--fullscreen\""},
      {{"--content", ""}, "--content needs a folder"},
      {{"--package", "pkg", "--content", "content"}, "--package and --content name two sources"},
  };
  for (const Case& c : cases) {
    try {
      ParseArgs(c.args);
      ADD_FAILURE() << c.message;
    } catch (const ArgumentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

class DataDirectoryTest : public testing::EngineFixture {};

TEST_F(DataDirectoryTest, TheFolderComesFromTheFirstSourceThatIsSet) {
  struct Case {
    const char* cli;
    const char* nv1;
    const char* xdg;
    const char* home;
    std::string want;
  } const cases[] = {
      {"/cli", "/env", "/xdg", "/home/u", "/cli"},
      {nullptr, "/env", "/xdg", "/home/u", "/env"},
      {nullptr, "", "/xdg", "/home/u", "/xdg/nv1"},
      {nullptr, nullptr, nullptr, "/home/u", "/home/u/.local/share/nv1"},
  };
  for (const Case& c : cases) {
    auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
    set("NV1_DATA_DIR", c.nv1);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    std::optional<std::string> cli;
    if (c.cli) cli = c.cli;
    EXPECT_EQ(DataDirectory::Resolve(cli), c.want);
  }
  unsetenv("HOME");
  EXPECT_THROW(DataDirectory::Resolve(std::nullopt), IOError);
}

TEST_F(DataDirectoryTest, PrepareCreatesTheFolderAndPointsTheSettingsThere) {
  testing::TempDirectory tmp;
  std::string dir = (tmp.path() / "a" / "b").string();
  EXPECT_EQ(DataDirectory::Prepare(dir), dir);
  EXPECT_EQ(Application::persistentDataPath(), dir);
  StoredSettings::SetInt("k", 1);
  EXPECT_TRUE(StoredSettings::Save());
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "a" / "b" / StoredSettings::kFileName));

  std::string file = (tmp.path() / "plain").string();
  std::ofstream(file) << "x";
  EXPECT_THROW(DataDirectory::Prepare(file), IOError);
}

}  // namespace
}  // namespace nv1
