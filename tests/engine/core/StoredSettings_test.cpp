/*
 * Checks that settings kept in memory reach the disk and come back unchanged, and that a broken
 * file on disk does no harm. The class under test is static, so its state is shared by the whole
 * process. A typical test opens the temporary folder, sets values, saves, resets the memory and
 * opens the folder again, so that the values it then reads can only come from the file. Other
 * tests put text or a folder at the file's path before opening, then look at the log and at what
 * is left on disk.
 */
#include "engine/core/StoredSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

class StoredSettingsTest : public testing::EngineFixture {
 protected:
  testing::TempDirectory dir;
  std::filesystem::path file() const { return dir.path() / StoredSettings::kFileName; }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next Open. Binary mode keeps the bytes as given.
  void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
};

TEST_F(StoredSettingsTest, ValuesSurviveSaveAndReopenWithTheirTypes) {
  StoredSettings::Open(dir.path().string());
  StoredSettings::SetInt("NV1_BATTLE_DETECTION_RANGE", 2);
  StoredSettings::SetFloat("volume", 0.3f);
  // NaN is unequal even to itself, so the value read back below is tested with isnan and not with
  // EXPECT_EQ.
  StoredSettings::SetFloat("odd", NAN);
  StoredSettings::SetString("NV1_CURRENT_LANGUAGE", "简体中文");
  StoredSettings::SetString("gone", "x");
  StoredSettings::DeleteKey("gone");
  ASSERT_TRUE(StoredSettings::Save());

  StoredSettings::ResetForTests();
  StoredSettings::Open(dir.path().string());
  EXPECT_EQ(StoredSettings::GetInt("NV1_BATTLE_DETECTION_RANGE"), 2);
  EXPECT_EQ(StoredSettings::GetFloat("volume"), 0.3f);
  EXPECT_TRUE(std::isnan(StoredSettings::GetFloat("odd")));
  EXPECT_EQ(StoredSettings::GetString("NV1_CURRENT_LANGUAGE"), "简体中文");
  EXPECT_FALSE(StoredSettings::HasKey("gone"));
}

TEST_F(StoredSettingsTest, AValueReadAsAnotherTypeGivesTheDefault) {
  // The text would parse as a number. Getting -1 back for it therefore shows that the type decides
  // and nothing is converted.
  StoredSettings::SetString("k", "12");
  StoredSettings::SetInt("n", 5);
  struct Case {
    const char* what;
    bool ok;
  } const cases[] = {
      {"string read as int", StoredSettings::GetInt("k", -1) == -1},
      {"string read as float", StoredSettings::GetFloat("k", 1.5f) == 1.5f},
      {"int read as float", StoredSettings::GetFloat("n", 2.5f) == 2.5f},
      {"int read as string", StoredSettings::GetString("n", "d") == "d"},
      {"missing key", StoredSettings::GetInt("none", 7) == 7},
      {"HasKey whatever the type", StoredSettings::HasKey("k") && StoredSettings::HasKey("n")},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.ok) << c.what;
  EXPECT_FALSE(StoredSettings::Save());  // no folder yet: nothing written
}

TEST_F(StoredSettingsTest, ATornWriteLeavesThePreviousSettingsWhole) {
  StoredSettings::Open(dir.path().string());
  StoredSettings::SetInt("a", 1);
  ASSERT_TRUE(StoredSettings::Save());
  // A crash after the temporary file was half written: the real file is untouched.
  std::filesystem::path temp = file();
  // On a path, += extends the file name itself, where / would name something inside it.
  temp += ".tmp";
  // The cut-off text carries 2 while the saved file holds 1, so the value read next tells which of
  // the two files was used.
  Write(temp, "{\"a\": {\"int\": 2");
  StoredSettings::ResetForTests();
  StoredSettings::Open(dir.path().string());
  EXPECT_EQ(StoredSettings::GetInt("a"), 1);
  // The leftover temporary file is still there, and must not stop the next save.
  StoredSettings::SetInt("a", 3);
  ASSERT_TRUE(StoredSettings::Save());
  StoredSettings::ResetForTests();
  StoredSettings::Open(dir.path().string());
  EXPECT_EQ(StoredSettings::GetInt("a"), 3);
}

TEST_F(StoredSettingsTest, ADamagedFileIsSetAsideWithAnErrorAndEarlierCopiesAreKept) {
  // In turn: text cut short, a list at the top level, a type name that is not accepted, and a
  // value without its type.
  const char* damaged[] = {"{\"a\": {\"int\": 2", "[1, 2]", "{\"a\": {\"bool\": true}}", "{\"a\": 3}"};
  const char* asideSuffix[] = {".damaged", ".damaged.2", ".damaged.3", ".damaged.4"};
  for (int i = 0; i < 4; ++i) {
    const char* text = damaged[i];
    Write(file(), text);
    // A new capture for each round, made before Open, so a message from an earlier round cannot
    // satisfy the checks.
    LogCapture log;
    StoredSettings::ResetForTests();
    StoredSettings::Open(dir.path().string());
    std::filesystem::path aside = file();
    aside += asideSuffix[i];
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Stored settings file is damaged")) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "moved to " + aside.string())) << text;
    EXPECT_FALSE(StoredSettings::HasKey("a")) << text;
    std::ifstream in(aside);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, text);
    // The file is moved and not copied, which is why its name is free again.
    EXPECT_FALSE(std::filesystem::exists(file())) << text;
  }
  std::filesystem::path first = file();
  first += ".damaged";
  std::ifstream in(first);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), damaged[0]);
}

// A folder where the file should be is not damage: it is reported as unreadable, left where it
// is, and the run's changes are not saved over it.
TEST_F(StoredSettingsTest, AFileThatCannotBeReadIsLeftAloneAndNotSavedOver) {
  // A folder in the file's place makes reading fail without relying on permissions, which do not
  // bind a root user.
  std::filesystem::create_directories(file());
  Write(file() / "inside.txt", "kept");
  LogCapture log;
  StoredSettings::ResetForTests();
  StoredSettings::Open(dir.path().string());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be read")) << "the reason is named";
  EXPECT_FALSE(log.Contains(LogLevel::Error, "damaged"));
  StoredSettings::SetInt("a", 1);
  EXPECT_FALSE(StoredSettings::Save());
  EXPECT_TRUE(std::filesystem::is_directory(file()));
  EXPECT_TRUE(std::filesystem::exists(file() / "inside.txt"));
  std::filesystem::path aside = file();
  aside += ".damaged";
  EXPECT_FALSE(std::filesystem::exists(aside));
}

}  // namespace
}  // namespace nv1
