/*
 * Checks how QxDefine takes its switches and version values from settings assets, and what remains
 * when an asset is missing, damaged or of another type. Most tests place JSON assets in a built-in
 * folder or set the static members directly, call the loader or a getter, and then read the static
 * state and the captured log. That state outlives a single test, so the fixture resets QxDefine
 * both before and after each one.
 */
#include "src/app/QxDefine.h"

#include <gtest/gtest.h>

#include "BuiltinFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "src/app/Nv1LanguageSettings.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

class QxDefineTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    QxDefine::ResetForTests();
    Nv1LanguageSettings::ResetForTests();
  }
  void TearDown() override {
    QxDefine::ResetForTests();
    EngineFixture::TearDown();
  }
  // Starts without assets, so a test that adds none exercises the missing-asset path.
  testing::BuiltinFolder builtin_;
};

TEST_F(QxDefineTest, WithoutTheConfigurationAssetTheStartValuesStayAndLoggingStaysOn) {
  LogCapture log;
  QxDefine::LoadAndApplyInitInfo();
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "[QxSO_InitInfo] 找不到 Resources/QxSO_InitInfo_1.asset，使用代码默认配置。"));
  EXPECT_TRUE(Log::Enabled());
  EXPECT_TRUE(QxDefine::isCanLog);
  EXPECT_FALSE(QxDefine::IsUseTargetLanguage);
  EXPECT_FALSE(QxDefine::isDebugHeroNoDamage);
  EXPECT_FALSE(QxDefine::isDebugEnemyNoDamage);
  EXPECT_TRUE(QxDefine::isDisableEnemyHeadShotAndSwordDeathPresentation);
  // The stale text shows that a failed lookup clears the output and does not leave it untouched.
  std::string code = "stale";
  EXPECT_FALSE(QxDefine::TryGetTargetLanguageDirectory(code));
  EXPECT_EQ(code, "");
}

TEST_F(QxDefineTest, AppliedConfigurationCopiesTheSwitchesAndTheLoggerFollowsTheDebugLogSwitch) {
  builtin_.Add("QxSO_InitInfo_1", "settings",
               R"({"$type": "QxSO_InitInfo", "IsUseTargetLanguage": true, "TargetLanguage": "Japanese",
                   "isDebugHeroNoDamage": true, "isDisableEnemyHeadShotAndSwordDeathPresentation": false,
                   "isCanLog": false, "isLogToFile": true})");
  // Must exist before the load, because the configuration line is written before the logger is
  // switched off. The switch stops errors as well as information, so that line is the one record
  // left.
  LogCapture log;
  QxDefine::LoadAndApplyInitInfo();
  Log::Info("after the configuration");
  Log::Error("an error after the configuration");
  ASSERT_EQ(log.Records().size(), 1u) << "with isVireoDebugLog off nothing follows the configuration line";
  EXPECT_EQ(log.Records()[0].message,
            "----QxDefine.ApplyInitInfo---- 2026-07-31 Kf isCanLog=False, isVireoDebugLog=False, isLogToFile=True");
  EXPECT_FALSE(Log::Enabled());
  EXPECT_TRUE(QxDefine::isDebugHeroNoDamage);
  EXPECT_FALSE(QxDefine::isDebugEnemyNoDamage) << "a member the asset leaves out keeps its default";
  EXPECT_FALSE(QxDefine::isDisableEnemyHeadShotAndSwordDeathPresentation);
  std::string code;
  EXPECT_TRUE(QxDefine::TryGetTargetLanguageDirectory(code));
  EXPECT_EQ(code, "JA");

  QxDefine::ApplyInitInfo(nullptr);
  EXPECT_FALSE(Log::Enabled()) << "an empty argument changes nothing";
  // A configuration built in code is applied like a loaded one, and its isVireoDebugLog turns the
  // logger on again.
  QxSO_InitInfo debug;
  debug.isVireoDebugLog = true;
  QxDefine::ApplyInitInfo(&debug);
  EXPECT_TRUE(Log::Enabled());
}

TEST_F(QxDefineTest, OnlyAnAssetOfExactlyThatTypeIsTheConfiguration) {
  builtin_.Add("Other", "settings", R"({"$type": "QxSO_VersionCodeInfo", "isCanLog": false})");
  builtin_.Add("Untyped", "settings", R"({"isCanLog": false})");
  builtin_.Add("Mistyped", "settings", R"({"$type": "QxSO_InitInfo", "isCanLog": "no"})");
  builtin_.Add("BadLanguage", "settings", R"({"$type": "QxSO_InitInfo", "TargetLanguage": 11})");
  LogCapture log;
  EXPECT_EQ(QxDefine::LoadQxSO_InitInfo("Other"), nullptr);
  EXPECT_EQ(QxDefine::LoadQxSO_InitInfo("Untyped"), nullptr);
  // Checked before the damaged assets are loaded, as those do write errors. A missing or different
  // $type gives null in silence; the right type with a bad value gives null and an error naming
  // the member.
  EXPECT_TRUE(log.Records().empty()) << "another kind of settings is not damage";
  EXPECT_EQ(QxDefine::LoadQxSO_InitInfo("Mistyped"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"isCanLog\" must be true or false"));
  EXPECT_EQ(QxDefine::LoadQxSO_InitInfo("BadLanguage"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"TargetLanguage\" must be a language name or value"));
}

TEST_F(QxDefineTest, AForcedLanguageOutsideTheListWarnsWithItsValue) {
  // The lookup also returns false while forcing is off, so it is turned on to reach the check of
  // the value itself.
  QxDefine::IsUseTargetLanguage = true;
  QxDefine::TargetLanguage = static_cast<Qx_Language_Type>(42);
  LogCapture log;
  std::string code = "stale";
  EXPECT_FALSE(QxDefine::TryGetTargetLanguageDirectory(code));
  EXPECT_EQ(code, "");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Nv1Language] 初始化配置目标语言尚未启用：42。"));
}

TEST_F(QxDefineTest, VisibleDesignHeightFollowsTheScreenAspect) {
  struct Case {
    int width, height;
    float expected;
  };
  // Each expected value is 1334 * height / width: the design width stays fixed and the visible
  // height varies. For 1920 x 1080 that is 1334 * 0.5625 = 750.375, and portrait follows the same
  // rule.
  for (const Case& c : {Case{2400, 1080, 600.3f}, Case{1920, 1080, 750.375f}, Case{2048, 1536, 1000.5f},
                        Case{1334, 750, 750.0f}, Case{750, 1334, 2372.7412f}}) {
    Screen::SetSize(c.width, c.height);
    EXPECT_NEAR(QxDefine::VisibleDesignHeight(), c.expected, 0.01f) << c.width << " x " << c.height;
  }
}

TEST_F(QxDefineTest, VersionValuesAreAskedAgainWhileTheAssetIsMissingAndCachedOnceRead) {
  // -1 and the empty text stand for a missing asset and are not cached; otherwise the asset added
  // below would go unseen.
  EXPECT_EQ(QxDefine::VersionCode(), -1);
  EXPECT_EQ(QxDefine::GameVersion(), "");
  EXPECT_EQ(QxDefine::GetVersionCodeInfo(), nullptr);

  builtin_.Add("QxSO_VersionCodeInfo_1", "settings",
               R"({"$type": "QxSO_VersionCodeInfo", "version": "1.4.0", "versionCode": 27, "channelId": 3})");
  EXPECT_EQ(QxDefine::VersionCode(), 27);
  EXPECT_EQ(QxDefine::GameVersion(), "1.4.0");
  EXPECT_EQ(QxDefine::ResVersion(), "0.0.2") << "left out: the fresh asset's value";
  // Also absent from the asset, so 11 is a default too.
  EXPECT_EQ(QxDefine::DatVersion(), 11);
  EXPECT_EQ(QxDefine::Channel(), 3);

  // Added under the same name, so a getter that read the asset again would return 99.
  builtin_.Add("QxSO_VersionCodeInfo_1", "settings", R"({"$type": "QxSO_VersionCodeInfo", "versionCode": 99})");
  EXPECT_EQ(QxDefine::VersionCode(), 27) << "the first values read are kept for the run";
}

TEST_F(QxDefineTest, TheClientIdIsTheLoginUidOrElseTheDeviceId) {
  // No login id is set after the reset, so the device id is used; a login id then takes precedence
  // although the device id is still there.
  QxDefine::_deviceUID = "device-1";
  EXPECT_EQ(QxDefine::GetCuid(), "device-1");
  QxDefine::loginUid = "player-7";
  EXPECT_EQ(QxDefine::GetCuid(), "player-7");
  EXPECT_EQ(QxDefine::GetPlatform(), QxDefine::PLATFORM_TYPE_ANDROID);
}

}  // namespace
}  // namespace nv1::game
