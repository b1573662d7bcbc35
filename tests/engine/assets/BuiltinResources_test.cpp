#include "engine/assets/BuiltinResources.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/assets/AssetManifest.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"

namespace nv1 {
namespace {

class BuiltinResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AssetManifest index{std::string(AssetManifest::kBuiltinFormat)};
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
    add("Broken", "settings", "{");
    folder_.Write("builtin/index.json", index.ToJson());
    BuiltinResources::SetFolder(folder_ / "builtin/");
  }
  void TearDown() override { BuiltinResources::ResetForTests(); }
  testing::TempFolder folder_;
};

TEST_F(BuiltinResourcesTest, LoadsByExactNameAndCachesTheObject) {
  auto info = BuiltinResources::Load<JsonAsset>("QxSO_InitInfo_1");
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->document()["isCanLog"].get<bool>());
  EXPECT_EQ(BuiltinResources::Load<JsonAsset>("QxSO_InitInfo_1"), info);
  EXPECT_TRUE(BuiltinResources::Load<JsonAsset>("Sprites/Default")) << "names may hold '/'";
}

TEST_F(BuiltinResourcesTest, AbsentMistypedAndDamagedResourcesGiveNothing) {
  LogCapture log;
  EXPECT_EQ(BuiltinResources::Load<JsonAsset>("QxSO_VersionCodeInfo_1"), nullptr);
  EXPECT_EQ(BuiltinResources::Load<JsonAsset>("qxso_initinfo_1"), nullptr);
  EXPECT_EQ(BuiltinResources::Load<TextAsset>("QxSO_InitInfo_1"), nullptr);
  EXPECT_TRUE(log.Records().empty()) << "a missing resource is the caller's to report";
  EXPECT_EQ(BuiltinResources::Load<JsonAsset>("Broken"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load Broken as JsonAsset"));
}

}  // namespace
}  // namespace nv1
