/*
 * Runs the battle targeting settings against a real settings file in a temporary folder. One test
 * writes raw integers, initialises the settings and compares the resulting range, healing flag and
 * log; the other calls the setters. Both then reopen the store to see what reached the file, so a
 * value held only in memory does not pass as saved.
 */
#include "src/battle/Nv1BattleTargetingSettings.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/StoredSettings.h"
#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

class Nv1BattleTargetingSettingsTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    StoredSettings::ResetForTests();
    StoredSettings::Open(data_.path().string());
    Nv1BattleTargetingSettings::ResetForTests();
  }
  void TearDown() override {
    StoredSettings::ResetForTests();
    Nv1BattleTargetingSettings::ResetForTests();
    EngineFixture::TearDown();
  }
  // What a later run reads back from the file.
  int StoredAfterReopen(const char* key, int fallback) {
    // Dropping the open store first makes the read come from disk. Callers pass -9 as fallback, a
    // value no case stores, so a missing key cannot look like a saved one.
    StoredSettings::ResetForTests();
    StoredSettings::Open(data_.path().string());
    return StoredSettings::GetInt(key, fallback);
  }
  testing::TempDirectory data_;
};

TEST_F(Nv1BattleTargetingSettingsTest, StoredValuesLoadWithTheirDefaultsAndRepairs) {
  struct Case {
    const char* name;
    std::optional<int> range, healing;
    Nv1BattleDetectionRange expectRange;
    bool expectHealing;
    bool repaired;
  };
  // A row marked repaired must hold a range, because the expected warning dereferences it. For
  // example, 7 loads as FullScreen and the file then holds 2.
  const Case cases[] = {
      {"nothing stored", std::nullopt, std::nullopt, Nv1BattleDetectionRange::FullScreen, true, false},
      {"none and off", 0, 0, Nv1BattleDetectionRange::None, false, false},
      {"small, any non-zero is on", 1, 5, Nv1BattleDetectionRange::Small, true, false},
      {"range too high", 7, std::nullopt, Nv1BattleDetectionRange::FullScreen, true, true},
      {"negative range", -1, 1, Nv1BattleDetectionRange::FullScreen, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one folder, so without this a row with an empty optional would read the
    // previous row's value.
    StoredSettings::DeleteAll();
    if (c.range) StoredSettings::SetInt("NV1_BATTLE_DETECTION_RANGE", *c.range);
    if (c.healing) StoredSettings::SetInt("NV1_BATTLE_SMART_HEALING", *c.healing);
    StoredSettings::Save();
    // Capturing starts after the raw values are written, so the records checked below come from
    // loading alone.
    LogCapture log;
    Nv1BattleTargetingSettings::Initialize();
    EXPECT_EQ(Nv1BattleTargetingSettings::DetectionRange(), c.expectRange);
    EXPECT_EQ(Nv1BattleTargetingSettings::IsSmartHealingEnabled(), c.expectHealing);
    if (c.repaired) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Nv1BattleTargetingSettings] 非法近战索敌范围 " +
                                                      std::to_string(*c.range) + "，已回退为 FullScreen。"));
      EXPECT_EQ(StoredAfterReopen("NV1_BATTLE_DETECTION_RANGE", -9), 2) << "the repair is saved at once";
    } else {
      EXPECT_TRUE(log.Records().empty());
    }
  }
}

TEST_F(Nv1BattleTargetingSettingsTest, SettersStoreAndSaveAtOnceAndRefuseInvalidRanges) {
  Nv1BattleTargetingSettings::SetDetectionRange(Nv1BattleDetectionRange::Small);
  Nv1BattleTargetingSettings::SetSmartHealingEnabled(false);
  EXPECT_EQ(StoredAfterReopen("NV1_BATTLE_DETECTION_RANGE", -9), 1);
  EXPECT_EQ(StoredAfterReopen("NV1_BATTLE_SMART_HEALING", -9), 0);

  LogCapture log;
  // 3 is the first integer above FullScreen, which is stored as 2.
  Nv1BattleTargetingSettings::SetDetectionRange(static_cast<Nv1BattleDetectionRange>(3));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Nv1BattleTargetingSettings] 收到非法近战索敌范围 3，已回退为 FullScreen。"));
  EXPECT_EQ(Nv1BattleTargetingSettings::DetectionRange(), Nv1BattleDetectionRange::FullScreen);
  EXPECT_EQ(StoredAfterReopen("NV1_BATTLE_DETECTION_RANGE", -9), 2);

  // None would be stored as 0, so reading 2 again shows the file was left alone.
  Nv1BattleTargetingSettings::SetDetectionRangeInMemory(Nv1BattleDetectionRange::None);
  EXPECT_EQ(StoredAfterReopen("NV1_BATTLE_DETECTION_RANGE", -9), 2) << "the property setter changes memory only";
}

}  // namespace
}  // namespace nv1::game
