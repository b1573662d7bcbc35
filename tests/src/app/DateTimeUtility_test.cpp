/*
 * Checks the date helpers from three sides: turning loosely typed values into dates and back into
 * text, calendar arithmetic between dates, and comparisons with today. The first two groups depend
 * only on their arguments and run as plain tests. The last group reads the current time, so its
 * fixture pins the shared clock to noon on 15 March 2025 in UTC before each test and resets it
 * afterwards. Input that holds no usable date is expected to give an empty optional, an empty
 * string or 0.
 */
#include "src/app/DateTimeUtility.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Clock.h"
#include "tests/src/app/ScopedTimeZone.h"

namespace nv1::game {
namespace {

using testing::ScopedTimeZone;
using Obj = DateTimeUtility::DateObject;

// An Obj may hold nothing, a DateTime or a string, and each form goes through the same conversions
// as plain text.
TEST(DateTimeUtilityTest, OptionalDatesFromTextsAndObjects) {
  EXPECT_EQ(DateTimeUtility::ParseToDateValue("2024-03-05"), DateTime(2024, 3, 5));
  EXPECT_EQ(DateTimeUtility::ParseToDateValue(""), std::nullopt);
  EXPECT_EQ(DateTimeUtility::ParseToDateValue("soon"), std::nullopt);
  EXPECT_EQ(DateTimeUtility::ParseToDateValue(Obj{}), std::nullopt);
  EXPECT_EQ(DateTimeUtility::ParseToDateValue(Obj{DateTime(2024, 1, 2)}), DateTime(2024, 1, 2));
  EXPECT_EQ(DateTimeUtility::ConvertObjectToNullableDate(Obj{std::string("2024/1/2 3:04")}), DateTime(2024, 1, 2, 3, 4));

  // Starting from a real date shows that a failed parse overwrites the output with MinValue
  // instead of leaving the old value there.
  DateTime out(2000, 1, 1);
  EXPECT_FALSE(DateTimeUtility::ParseToDateValue_v2("soon", out));
  EXPECT_EQ(out, DateTime::MinValue());
  EXPECT_TRUE(DateTimeUtility::ParseToDateValue_v2("2024-03-05", out));
  EXPECT_EQ(out, DateTime(2024, 3, 5));

  // The text is parsed and then formatted afresh, which drops the time and pads month and day:
  // 2024/3/5 becomes 2024-03-05.
  EXPECT_EQ(DateTimeUtility::FormatDate("2024/3/5 10:00"), "2024-03-05");
  EXPECT_EQ(DateTimeUtility::FormatDate("soon"), "");
  EXPECT_EQ(DateTimeUtility::FormatDate(std::optional<DateTime>{}), "");
  EXPECT_EQ(DateTimeUtility::FormatDate(Obj{DateTime(2024, 3, 5)}), "2024-03-05");
  EXPECT_EQ(DateTimeUtility::FormatDateTime(Obj{DateTime(2024, 3, 5, 9, 8, 7)}), "2024-03-05 09:08");
  EXPECT_EQ(DateTimeUtility::FormatDateTime(Obj{}), "");
  EXPECT_EQ(DateTimeUtility::FormatDateTime(DateTime(2024, 3, 5), "yyyyMMdd"), std::optional<std::string>("20240305"));
  // The unclosed quote makes the pattern malformed. That gives an empty optional, distinct from
  // the empty string returned for a missing date.
  EXPECT_EQ(DateTimeUtility::FormatDateTime(DateTime(2024, 3, 5), "yyyy'"), std::nullopt);
  EXPECT_EQ(DateTimeUtility::ParseDateToYearMonth(Obj{std::string("2024-03-05")}), "2024年3月");
  EXPECT_EQ(DateTimeUtility::ParseDateToFullDate(Obj{DateTime(2024, 3, 5)}), "2024年3月5日");
  EXPECT_EQ(DateTimeUtility::ParseDateToFullDate(Obj{std::string("x")}), "");
  // A text without a day stands for the first of its month.
  EXPECT_EQ(DateTimeUtility::ParseYearMonthToDateTimeValue("2024年3月"), DateTime(2024, 3, 1));
}

TEST(DateTimeUtilityTest, SpansBetweenDates) {
  struct Case { DateTime a, b; int months; double years; int days; };
  // Months count only when complete: 15 January to 14 March is one month, a day later it is two.
  // The expected years are those months divided by 12 and rounded to two places, so 2 / 12 gives
  // 0.17. The 366 days include 29 February 2024, and the last row crosses midnight but lasts 23
  // hours, hence 0 days.
  for (const Case& c : {
           Case{DateTime(2024, 1, 15), DateTime(2024, 3, 15), 2, 0.17, 60},
           Case{DateTime(2024, 1, 15), DateTime(2024, 3, 14), 1, 0.08, 59},
           Case{DateTime(2023, 6, 1), DateTime(2024, 6, 1), 12, 1.0, 366},
           Case{DateTime(2024, 3, 5, 12), DateTime(2024, 3, 6, 11), 0, 0.0, 0},
       }) {
    EXPECT_EQ(DateTimeUtility::GetMonthsOfTwoDate(c.a, c.b), c.months);
    EXPECT_DOUBLE_EQ(DateTimeUtility::GetYearsOfTwoDate(c.a, c.b), c.years);
    EXPECT_EQ(DateTimeUtility::GetDaysOfTwoDateInt(c.a, c.b), c.days);
    EXPECT_EQ(DateTimeUtility::GetDaysOfTwoDate(c.a, c.b), std::to_string(c.days));
  }
  // One missing end is enough to make the numeric spans 0, while the text form gives an empty
  // string.
  EXPECT_EQ(DateTimeUtility::GetMonthsOfTwoDate(std::nullopt, DateTime(2024, 1, 1)), 0);
  EXPECT_EQ(DateTimeUtility::GetYearsOfTwoDate(DateTime(2024, 1, 1), std::nullopt), 0);
  EXPECT_EQ(DateTimeUtility::GetDaysOfTwoDate(std::nullopt, std::nullopt), "");
}

TEST(DateTimeUtilityTest, MonthsQuartersAndWeeks) {
  EXPECT_EQ(DateTimeUtility::GetEndDateOfMonth(2024, 2), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTimeUtility::GetEndDateOfMonth(2024, 12), DateTime(2024, 12, 31));
  // Here the second argument is a quarter number, so 3 starts in July. The half-year calls below
  // take a month instead: 6 still belongs to the half starting in January, 12 to the one starting
  // in July.
  EXPECT_EQ(DateTimeUtility::GetStartDateOfQuarter(2024, 3), DateTime(2024, 7, 1));
  EXPECT_EQ(DateTimeUtility::GetEndDateOfQuarter(2024, 1), DateTime(2024, 3, 31));
  EXPECT_EQ(DateTimeUtility::GetEndDateOfQuarter(2024, 4), DateTime(2024, 12, 31));
  EXPECT_EQ(DateTimeUtility::GetStartDateOfHalfYear(2024, 6), DateTime(2024, 1, 1));
  EXPECT_EQ(DateTimeUtility::GetStartDateOfHalfYear(2024, 12), DateTime(2024, 7, 1));
  // Integer division groups the months in threes: March gives 5 / 3 = 1, April gives 6 / 3 = 2.
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(DateTimeUtility::MonthConvertToQuarter(m), (m + 2) / 3) << m;
  EXPECT_EQ(DateTimeUtility::GetQuarter(DateTime(2024, 10, 1)), 4);
  EXPECT_EQ(DateTimeUtility::DayOfWeekToCNWeek(DayOfWeek::Sunday), 7);
  EXPECT_EQ(DateTimeUtility::DayOfWeekToCNWeek(DayOfWeek::Wednesday), 3);
  // 2024-03-06 is a Wednesday.
  EXPECT_EQ(DateTimeUtility::GetWeekUpOfDate(DateTime(2024, 3, 6), DayOfWeek::Monday, 1), DateTime(2024, 3, 11));
  // Offset 0 stays in the date's own week, so Friday is two days ahead; offset 1 above moves on to
  // the following Monday.
  EXPECT_EQ(DateTimeUtility::GetWeekUpOfDate(DateTime(2024, 3, 6), DayOfWeek::Friday, 0), DateTime(2024, 3, 8));

  // January 2024 starts on a Monday, October 2023 on a Sunday.
  struct Case { DateTime day; int mondayWeeks; int sundayWeeks; };
  // Week 1 is whatever part of a week the month starts with, even a single day. In October 2023
  // the 1st is a Sunday: with Monday weeks it fills week 1 alone and the 2nd opens week 2, with
  // Sunday weeks week 1 lasts until the 7th.
  for (const Case& c : {
           Case{DateTime(2024, 1, 1), 1, 1}, Case{DateTime(2024, 1, 6), 1, 1}, Case{DateTime(2024, 1, 7), 1, 2},
           Case{DateTime(2024, 1, 8), 2, 2}, Case{DateTime(2024, 1, 31), 5, 5}, Case{DateTime(2023, 10, 1), 1, 1},
           Case{DateTime(2023, 10, 2), 2, 1}, Case{DateTime(2023, 10, 8), 2, 2},
       }) {
    const std::string what = c.day.ToString("yyyy-MM-dd");
    EXPECT_EQ(DateTimeUtility::WeekOfMonth(c.day, 1), c.mondayWeeks) << what;
    EXPECT_EQ(DateTimeUtility::WeekOfMonth(c.day, 2), c.sundayWeeks) << what;
  }
  // A week mode other than 1 or 2 gives 0, which is no valid week number.
  EXPECT_EQ(DateTimeUtility::WeekOfMonth(DateTime(2024, 1, 8), 3), 0);
}

class DateTimeUtilityNowTest : public ::testing::Test {
 protected:
  // ToUnixSeconds ignores the device zone, so the result is local noon only because the zone is
  // held at UTC. The clock takes milliseconds, hence the factor 1000.
  void SetUp() override {
    // 2025-03-15 12:00 local.
    nv1::Clock::SetCurrent(std::make_shared<ManualWallClock>(DateTime(2025, 3, 15, 12).ToUnixSeconds() * 1000));
  }
  void TearDown() override { nv1::Clock::Reset(); }
  // As a member it is constructed before SetUp and destroyed after TearDown, so the zone covers
  // the whole test.
  ScopedTimeZone tz_{ScopedTimeZone::kUtc};
};

TEST_F(DateTimeUtilityNowTest, ComparisonsWithTheCurrentDate) {
  // The list runs upward from the given year through the current one, both included; a start in
  // the future leaves it empty.
  EXPECT_EQ(DateTimeUtility::GetYearArray(2023), (std::vector<int>{2023, 2024, 2025}));
  EXPECT_TRUE(DateTimeUtility::GetYearArray(2026).empty());
  EXPECT_TRUE(DateTimeUtility::CompareCurrentQuarter(2025, 2, 1));
  EXPECT_FALSE(DateTimeUtility::CompareCurrentQuarter(2025, 1, 1));
  EXPECT_TRUE(DateTimeUtility::CompareCurrentQuarter(2024, 2, 2));
  EXPECT_TRUE(DateTimeUtility::IsBiggerCurrentDate(2025, 1, 4)) << "April 2025 is after March 2025";
  EXPECT_FALSE(DateTimeUtility::IsBiggerCurrentDate(2025, 1, 3));
  EXPECT_TRUE(DateTimeUtility::IsBiggerCurrentDate(2025, 1, 12));
  // The middle argument matters: with 2, the pair 2024 and 10 counts as later, although October
  // 2024 itself lies before the pinned March 2025.
  EXPECT_TRUE(DateTimeUtility::IsBiggerCurrentDate(2024, 2, 10));
  EXPECT_FALSE(DateTimeUtility::IsBiggerCurrentDate(2024, 1, 12));
  EXPECT_TRUE(DateTimeUtility::CompareCurrentYearMonth(2025, 4));
  // The comparison is strict, so the current month does not count as later.
  EXPECT_FALSE(DateTimeUtility::CompareCurrentYearMonth(2025, 3));
}

}  // namespace
}  // namespace nv1::game
