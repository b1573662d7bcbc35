/*
 * Checks how the data folder is chosen and then put to use. Resolve takes the explicit argument
 * first, then NV1_DATA_DIR, XDG_DATA_HOME and HOME, and throws when none is left. Prepare creates
 * the folder and redirects the persistent data path, which decides where StoredSettings saves.
 */
#include "engine/platform/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/StoredSettings.h"
#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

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
    // Null removes the variable, while "" sets it to nothing; the third case shows that an empty
    // variable is passed over like an absent one.
    auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
    set("NV1_DATA_DIR", c.nv1);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    std::optional<std::string> cli;
    if (c.cli) cli = c.cli;
    EXPECT_EQ(DataDirectory::Resolve(cli), c.want);
  }
  // The last case already cleared the other two variables, so no source remains.
  unsetenv("HOME");
  EXPECT_THROW(DataDirectory::Resolve(std::nullopt), IOError);
}

TEST_F(DataDirectoryTest, PrepareCreatesTheFolderAndPointsTheSettingsThere) {
  testing::TempDirectory tmp;
  // Neither "a" nor "b" exists yet, so missing parents must be created too.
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
