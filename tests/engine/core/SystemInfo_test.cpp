/*
 * Checks how locale names become languages, which environment variable supplies the name, and how
 * the screen's size and insets give its safe area and orientation. Locale parsing works on its
 * argument alone. The environment and Screen are state of the whole process, so the table cases
 * set every value that their result depends on before they read it.
 */
#include "engine/core/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Screen.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

class SystemInfoTest : public testing::EngineFixture {};

// Either separator is accepted, letter case is normalised and the encoding is dropped. "@latin"
// turns into the script Latn, while "@euro" leaves no trace. For Chinese an explicit script
// decides before the region: zh-Hant-SG is traditional. A name that parses but has no language of
// its own here gives Other; one that does not parse gives Unknown.
TEST_F(SystemInfoTest, LocaleNamesGiveLanguageScriptAndRegion) {
  struct Case {
    const char* name;
    SystemLocale locale;
    SystemLanguage language;
  } const cases[] = {
      {"zh_CN.UTF-8", {"zh", "", "CN"}, SystemLanguage::ChineseSimplified},
      {"zh_TW.UTF-8", {"zh", "", "TW"}, SystemLanguage::ChineseTraditional},
      {"zh_HK", {"zh", "", "HK"}, SystemLanguage::ChineseTraditional},
      {"zh", {"zh", "", ""}, SystemLanguage::Chinese},
      {"zh-Hant-SG", {"zh", "Hant", "SG"}, SystemLanguage::ChineseTraditional},
      {"zh-hans", {"zh", "Hans", ""}, SystemLanguage::ChineseSimplified},
      {"pt_PT.UTF-8", {"pt", "", "PT"}, SystemLanguage::Portuguese},
      {"sr_RS@latin", {"sr", "Latn", "RS"}, SystemLanguage::Other},
      {"in_ID", {"id", "", "ID"}, SystemLanguage::Indonesian},
      {"ar_EG.UTF-8@euro", {"ar", "", "EG"}, SystemLanguage::Arabic},
      {"es-419", {"es", "", "419"}, SystemLanguage::Spanish},
      {"EN_us", {"en", "", "US"}, SystemLanguage::English},
      {"", {}, SystemLanguage::Unknown},
      {"123", {}, SystemLanguage::Unknown},
  };
  for (const Case& c : cases) {
    SystemLocale got = SystemInfo::ParseLocale(c.name);
    EXPECT_EQ(got, c.locale) << c.name << " -> " << got.language << "/" << got.script << "/" << got.region;
    EXPECT_EQ(SystemInfo::LanguageOf(got), c.language) << c.name;
  }
}

TEST_F(SystemInfoTest, EnvironmentIsReadInOrderSkippingTheCLocale) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    SystemLanguage language;
  } const cases[] = {
      {"ja_JP.UTF-8", "de_DE", "fr_FR", SystemLanguage::Japanese},
      {"", "de_DE", "fr_FR", SystemLanguage::German},
      {"C", "POSIX", "ko_KR.UTF-8", SystemLanguage::Korean},
      {"C.UTF-8", "", "", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) {
    // The last argument makes setenv replace what the previous case left. An empty text leaves the
    // variable set but empty, which has to be skipped just as "C" is.
    setenv("LC_ALL", c.lcAll, 1);
    setenv("LC_MESSAGES", c.lcMessages, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(SystemInfo::systemLanguage(), c.language) << c.lcAll << "|" << c.lcMessages << "|" << c.lang;
  }
  // The environment still holds the last case, which gives Unknown, so Arabic can only come from
  // the override.
  SystemInfo::SetLocaleOverride("ar_SA");
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::Arabic);
  EXPECT_FALSE(SystemInfo::deviceModel().empty());
  EXPECT_NE(SystemInfo::operatingSystem().find("Linux"), std::string::npos);
}

// The left edge is the left inset, at least 0, and the width is what remains after both insets:
// 2436 - 132 - 100 = 2204. Where that would be negative, as in 100 - 80 - 80, the width is 0 and
// the left edge stays at 80.
TEST_F(SystemInfoTest, SafeAreaIsTheScreenWithoutTheInsets) {
  struct Case {
    int width, height;
    float left, right;
    Rect safe;
  } const cases[] = {
      {1334, 750, 0, 0, {0, 0, 1334, 750}},
      {2436, 1125, 132, 0, {132, 0, 2304, 1125}},
      {2436, 1125, 132, 100, {132, 0, 2204, 1125}},
      {1334, 750, 44, 44.25f, {44, 0, 1245.75f, 750}},  // a rounded corner's part of a pixel
      {100, 50, 80, 80, {80, 0, 0, 50}},  // insets wider than the screen never go negative
      {100, 50, -5, 10, {0, 0, 90, 50}},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.width, c.height);
    Screen::SetSafeAreaInsets(c.left, c.right);
    EXPECT_EQ(Screen::safeArea(), c.safe) << c.width << "x" << c.height << " " << c.left << "," << c.right;
  }
}

TEST_F(SystemInfoTest, OrientationFollowsTheShapeAndTheSideALandscapeScreenIsTurnedTo) {
  Screen::SetSize(1334, 750);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
  Screen::SetLandscapeRight(true);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);
  // The landscape-right setting is still on here; a screen taller than wide is portrait
  // regardless.
  Screen::SetSize(750, 1334);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  Screen::SetSize(1334, 750);
  Screen::SetLandscapeRight(false);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

}  // namespace
}  // namespace nv1
