// Amounts in lists: groups of three with the display language's separator.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "src/app/Nv1AmountFormat.h"
#include "src/app/Nv1LanguageSettings.h"

namespace nv1::game {
namespace {

using L = Qx_Language_Type;

// Checks grouping from the right with a comma, a full stop or a no-break space, first for a
// language passed in, then for the current one. The sign takes no part in grouping: -999 gets no
// separator, and the lowest int64_t, which has no positive counterpart, must still print in full.
TEST(Nv1AmountFormatTest, GroupsOfThreeWithTheLanguageSeparator) {
  const struct {
    int64_t amount;
    L language;
    const char* expected;
  } cases[] = {
      {0, L::English, "0"},
      {999, L::English, "999"},
      {1000, L::English, "1,000"},
      {5000, L::Arabic, "5,000"},
      {160000, L::ChineseTraditional, "160,000"},
      {999999999, L::Japanese, "999,999,999"},
      {32000, L::German, "32.000"},
      {1000, L::Spanish, "1.000"},  // four digits are grouped too: one rule
      {1234567, L::PortugueseBrazil, "1.234.567"},
      {70000, L::Indonesian, "70.000"},
      {13000, L::French, "13\xC2\xA0" "000"},
      {-1500, L::English, "-1,500"},
      {-999, L::German, "-999"},
      {std::numeric_limits<int64_t>::min(), L::English, "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(Nv1AmountFormat::Grouped(c.amount, c.language), c.expected);
  }
}

TEST(Nv1AmountFormatTest, FollowsTheCurrentDisplayLanguage) {
  Nv1LanguageSettings::ApplyResolvedLanguage(L::German, "test");
  EXPECT_EQ(Nv1AmountFormat::Grouped(20000), "20.000");
  // Without a language applied the separator is the comma again. The reset also keeps German from
  // leaking into later tests.
  Nv1LanguageSettings::ResetForTests();
  EXPECT_EQ(Nv1AmountFormat::Grouped(20000), "20,000");
}

}  // namespace
}  // namespace nv1::game
