/*
 * Checks how the startup step fills four codecs with their keys. A test places a settings document
 * in a built-in folder, runs InstallFromSettings, then asks each codec whether it holds keys and
 * reads the captured log. The codecs keep their keys in static state, so they are reset around
 * every test and again before each case of a loop. One bad key makes the whole install return
 * false, yet the codecs checked for the other keys still receive theirs.
 */
#include "src/startup/Nv1StartupKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "src/app/BuiltinFolder.h"
#include "engine/core/Log.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1LegacyJsSaveCodec.h"
#include "src/data/Nv1SaveCodec.h"
#include "src/online/QxAESHelper.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

// Well-formed values for every key (test values, not the demo's).
const std::map<std::string, std::string> kGoodSettings = {
    {"NV1_TABLE_ENCRYPTION_MASTER_KEY", "AAUIAtANDqtOTPzRFC1OWrPPAwXKESOQNOeeKrhjHt1="},
    {"NV1_TABLE_AUTHENTICATION_MASTER_KEY", "ICKxJaTySgzkYMtlXE1uLyTqWaC4KUL4HTv7Mpd1Pc0="},
    {"NV1_TABLE_ENCRYPTION_DOMAIN", "test/table-encryption"},
    {"NV1_TABLE_AUTHENTICATION_DOMAIN", "test/table-authentication"},
    {"NV1_SAVE_ENCRYPTION_KEY", "QEFCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaW1xdXl8="},
    {"NV1_SAVE_AUTHENTICATION_KEY", "YGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn8="},
    {"NV1_LEGACY_SAVE_KEY", "abcdefghijklmnop"},
    {"NV1_PAY_SERVER_KEY", "0123456789abcdef"},
};

class Nv1StartupKeysTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ResetCodecs();
  }
  void TearDown() override {
    ResetCodecs();
    EngineFixture::TearDown();
  }
  // HasKeys answers from state shared by the whole process, so a key left by an earlier test would
  // make a later check pass without any install.
  static void ResetCodecs() {
    Nv1DataCodec::ResetForTests();
    Nv1SaveCodec::ResetForTests();
    Nv1LegacyJsSaveCodec::ResetForTests();
    QxAESHelper::ResetForTests();
  }
  // Writes the map as one flat JSON object. A loop that calls this again adds the same entry name,
  // and relies on the newest document being the one that is read.
  void UseSettings(const std::map<std::string, std::string>& settings) {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const auto& [key, value] : settings) document[key] = value;
    builtin_.Add("Nv1Settings", "settings", document.dump());
  }
  testing::BuiltinFolder builtin_;
};

TEST_F(Nv1StartupKeysTest, GoodSettingsInstallEveryKeyQuietly) {
  UseSettings(kGoodSettings);
  LogCapture log;
  EXPECT_TRUE(Nv1StartupKeys::InstallFromSettings());
  EXPECT_TRUE(Nv1DataCodec::HasKeys());
  EXPECT_TRUE(Nv1SaveCodec::HasKeys());
  EXPECT_TRUE(Nv1LegacyJsSaveCodec::HasKeys());
  EXPECT_TRUE(QxAESHelper::HasKey());
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(Nv1StartupKeysTest, ABadOrMissingKeyIsReportedOnceByNameNeverByValue) {
  struct Case {
    const char* setting;
    const char* value;  // null: left out
    const char* reported;
  };
  // The second value is well formed but equals the save encryption key in kGoodSettings, so this
  // row shows that the two save keys must differ.
  const Case cases[] = {
      {"NV1_TABLE_ENCRYPTION_MASTER_KEY", "not-base64-secret-value", "NV1_TABLE_ENCRYPTION_MASTER_KEY"},
      {"NV1_SAVE_AUTHENTICATION_KEY", "QEFCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaW1xdXl8=", "NV1_SAVE_AUTHENTICATION_KEY"},
      {"NV1_LEGACY_SAVE_KEY", "short-secret", "NV1_LEGACY_SAVE_KEY"},
      {"NV1_PAY_SERVER_KEY", nullptr, "the setting NV1_PAY_SERVER_KEY is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // Without this, the keys installed by the previous row would still be present and hide a codec
    // that got none in this one.
    ResetCodecs();
    auto settings = kGoodSettings;
    if (c.value) {
      settings[c.setting] = c.value;
    } else {
      settings.erase(c.setting);
    }
    UseSettings(settings);
    LogCapture log;
    EXPECT_FALSE(Nv1StartupKeys::InstallFromSettings());
    // An assertion that ends the test, because front() on an empty list of messages would be
    // undefined.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string message = log.Messages(LogLevel::Error).front();
    EXPECT_NE(message.find(c.reported), std::string::npos) << message;
    if (c.value) {
      EXPECT_EQ(message.find(c.value), std::string::npos) << "the value is never shown";
    }
    // The other codecs still got theirs.
    EXPECT_EQ(QxAESHelper::HasKey(), std::string(c.setting) != "NV1_PAY_SERVER_KEY");
    EXPECT_EQ(Nv1LegacyJsSaveCodec::HasKeys(), std::string(c.setting) != "NV1_LEGACY_SAVE_KEY");
  }
}

TEST_F(Nv1StartupKeysTest, AnEnvironmentVariableOverridesTheSettingsFile) {
  auto settings = kGoodSettings;
  settings["NV1_PAY_SERVER_KEY"] = "bad";
  UseSettings(settings);
  // The last argument makes setenv replace a value already in the environment. The file holds
  // "bad", so a successful install can only have used this one.
  setenv("NV1_PAY_SERVER_KEY", "fedcba9876543210", 1);
  EXPECT_TRUE(Nv1StartupKeys::InstallFromSettings());
  // The environment outlives the test, so the override is removed before later tests install their
  // own settings.
  unsetenv("NV1_PAY_SERVER_KEY");
  EXPECT_TRUE(QxAESHelper::HasKey());
}

}  // namespace
}  // namespace nv1::game
