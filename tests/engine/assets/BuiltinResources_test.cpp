/*
 * Loads named resources from a hand-written builtin folder and checks what the caller gets: the
 * object, nothing, or nothing plus an error in the log. The fixture writes a few files and the
 * index that lists them, then points BuiltinResources at the folder; that setting is static, so
 * TearDown clears it. The settings test writes its own index over the fixture's and sets the
 * folder again before it reads keys.
 */
#include "engine/assets/BuiltinResources.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetManifest.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

class BuiltinResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AssetManifest index{std::string(AssetManifest::kBuiltinFormat)};
    // Writes the bytes and the index entry together, so the recorded size is that of the stored
    // file.
    auto add = [&](const std::string& name, const std::string& kind, const std::string& bytes) {
      AssetEntry entry;
      entry.path = name;
      entry.kind = kind;
      entry.file = "builtin/res/" + name;
      entry.size = bytes.size();
      folder_.Write(entry.file, bytes);
      index.Add(entry);
    };
    add("QxSO_InitInfo_1", "settings", R"({"isCanLog": true})");
    add("Sprites/Default", "settings", R"({"shader": "Sprites/Default"})");
    // A lone brace has an entry and a file but does not parse, which sets it apart from a name
    // that is absent.
    add("Broken", "settings", "{");
    folder_.Write("builtin/index.json", index.ToJson());
    BuiltinResources::SetFolder(folder_ / "builtin/");
  }
  void TearDown() override { BuiltinResources::ResetForTests(); }
  testing::TempDirectory folder_;
};

TEST_F(BuiltinResourcesTest, LoadsByExactNameAndCachesTheObject) {
  auto info = BuiltinResources::Load<JsonAsset>("QxSO_InitInfo_1");
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->document()["isCanLog"].get<bool>());
  // Pointer equality: the second load must hand back the same object, not an equal one.
  EXPECT_EQ(BuiltinResources::Load<JsonAsset>("QxSO_InitInfo_1"), info);
  EXPECT_TRUE(BuiltinResources::Load<JsonAsset>("Sprites/Default")) << "names may hold '/'";
}

TEST_F(BuiltinResourcesTest, AbsentMistypedAndDamagedResourcesGiveNothing) {
  LogCapture log;
  EXPECT_EQ(BuiltinResources::Load<JsonAsset>("QxSO_VersionCodeInfo_1"), nullptr);
  // Differs from the stored name in case alone.
  EXPECT_EQ(BuiltinResources::Load<JsonAsset>("qxso_initinfo_1"), nullptr);
  EXPECT_EQ(BuiltinResources::Load<TextAsset>("QxSO_InitInfo_1"), nullptr);
  // Must stand before the Broken load, which does log an error.
  EXPECT_TRUE(log.Records().empty()) << "a missing resource is the caller's to report";
  EXPECT_EQ(BuiltinResources::Load<JsonAsset>("Broken"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load Broken as JsonAsset"));
}

}  // namespace
}  // namespace nv1

#include "engine/assets/PackageSettings.h"

namespace nv1 {
namespace {

TEST_F(BuiltinResourcesTest, SettingsComeFromTheResourceAndTheEnvironmentOverrides) {
  AssetManifest index{std::string(AssetManifest::kBuiltinFormat)};
  const std::string json = R"({"NV1_TEST_KEY": "from-file", "NV1_TEST_EMPTY": "", "NV1_TEST_NUMBER": 3})";
  AssetEntry entry;
  entry.path = PackageSettings::kResourceName;
  entry.kind = "settings";
  entry.file = "builtin/res/Nv1Settings";
  entry.size = json.size();
  folder_.Write(entry.file, json);
  index.Add(entry);
  folder_.Write("builtin/index.json", index.ToJson());
  BuiltinResources::SetFolder(folder_ / "builtin");

  ::unsetenv("NV1_TEST_KEY");
  // The variable is cleared first, since one inherited from the shell would hide the file's value.
  EXPECT_EQ(PackageSettings::GetString("NV1_TEST_KEY"), "from-file");
  ::setenv("NV1_TEST_KEY", "from-env", 1);
  EXPECT_EQ(PackageSettings::GetString("NV1_TEST_KEY"), "from-env");
  ::unsetenv("NV1_TEST_KEY");
  EXPECT_EQ(PackageSettings::GetString("NV1_TEST_EMPTY"), std::nullopt) << "an empty value is not set";
  EXPECT_EQ(PackageSettings::GetString("NV1_TEST_MISSING", "fallback"), "fallback");
  LogCapture log;
  // The stored value is the number 3, not a string, so the key counts as unset and one warning is
  // logged. The key itself holds no '3', so that digit in the message could give the value away.
  EXPECT_EQ(PackageSettings::GetString("NV1_TEST_NUMBER"), std::nullopt);
  ASSERT_EQ(log.Messages(LogLevel::Warning).size(), 1u);
  EXPECT_EQ(log.Messages(LogLevel::Warning)[0].find('3'), std::string::npos) << "values never reach the log";
}

}  // namespace
}  // namespace nv1
