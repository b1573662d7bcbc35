/*
 * Pins down a calendar value with millisecond precision: its fields, arithmetic, limits,
 * formatting and parsing. The value carries no time zone, and its own Unix conversions read the
 * fields as UTC. Only DeviceTimeZone, tested last, brings in the zone of the device and its
 * daylight saving. Constructors, arithmetic and ToString raise on bad input, while the Try
 * functions answer with an empty optional.
 */
#include "src/app/DateTimeUtility_DateTime.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "tests/src/app/ScopedTimeZone.h"

namespace nv1::game {
namespace {

using testing::ScopedTimeZone;

TEST(DateTimeTest, CalendarFieldsAndArithmetic) {
  // Every field has a different value, so a getter that returns the wrong one is caught.
  const DateTime leap(2024, 2, 29, 13, 5, 9, 250);
  EXPECT_EQ(leap.Year(), 2024);
  EXPECT_EQ(leap.Month(), 2);
  EXPECT_EQ(leap.Day(), 29);
  EXPECT_EQ(leap.Hour(), 13);
  EXPECT_EQ(leap.Minute(), 5);
  EXPECT_EQ(leap.Second(), 9);
  EXPECT_EQ(leap.Millisecond(), 250);
  EXPECT_EQ(leap.GetDayOfWeek(), DayOfWeek::Thursday);
  // 31 days of January plus 29 gives day 60.
  EXPECT_EQ(leap.DayOfYear(), 60);
  EXPECT_EQ(DateTime(1, 1, 1).GetDayOfWeek(), DayOfWeek::Monday);
  EXPECT_EQ(DateTime(1970, 1, 1).GetDayOfWeek(), DayOfWeek::Thursday);

  EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29)) << "day lowered to the month's last";
  EXPECT_EQ(DateTime(2023, 12, 15).AddMonths(2), DateTime(2024, 2, 15));
  EXPECT_EQ(DateTime(2024, 3, 15).AddMonths(-3), DateTime(2023, 12, 15));
  // Adding a year to 29 February lowers the day to 28 because 2025 has no leap day; the time of
  // day is kept.
  EXPECT_EQ(leap.AddYears(1), DateTime(2025, 2, 28, 13, 5, 9, 250));
  EXPECT_EQ(DateTime(2024, 12, 31, 23, 0).AddHours(2), DateTime(2025, 1, 1, 1, 0));
  // February 2024 has 29 days.
  EXPECT_EQ((DateTime(2024, 3, 1) - DateTime(2024, 2, 1)).Days(), 29);

  EXPECT_EQ(DateTime::FromUnixSeconds(0), DateTime(1970, 1, 1));
  EXPECT_EQ(DateTime::FromUnixSeconds(-1), DateTime(1969, 12, 31, 23, 59, 59));
  // Half a second before the epoch is -0.5, which truncation would turn into 0, the same second as
  // the epoch itself.
  EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500).ToUnixSeconds(), -1) << "rounded down, not toward zero";
  EXPECT_EQ(DateTime(2023, 11, 14, 22, 13, 20).ToUnixSeconds(), 1700000000);
}

TEST(DateTimeTest, ImpossibleDatesAndOverflowRaise) {
  EXPECT_THROW(DateTime(2023, 2, 29), ArgumentOutOfRangeError);
  EXPECT_THROW(DateTime(2024, 13, 1), ArgumentOutOfRangeError);
  EXPECT_THROW(DateTime(2024, 1, 1, 24), ArgumentOutOfRangeError);
  EXPECT_THROW(DateTime(0, 1, 1), ArgumentOutOfRangeError);
  EXPECT_THROW(DateTime::MaxValue().AddSeconds(1), ArgumentOutOfRangeError);
  EXPECT_THROW(DateTime::MinValue().AddDays(-1), ArgumentOutOfRangeError);
  // Scaling this many days to seconds no longer fits in 64 bits, so the range must be checked
  // without letting the product wrap around to a plausible date.
  EXPECT_THROW(DateTime().AddDays(INT64_MAX / 2), ArgumentOutOfRangeError);
  EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), ArgumentOutOfRangeError);
  EXPECT_FALSE(DateTime::TryCreate(2100, 2, 29).has_value()) << "2100 is no leap year";
  EXPECT_TRUE(DateTime::TryCreate(2000, 2, 29).has_value()) << "2000 is one";
}

TEST(DateTimeTest, Formatting) {
  // Single-digit month, day, minute and second show the padding, and hour 13 separates the 24-hour
  // from the 12-hour form.
  const DateTime t(2024, 3, 5, 13, 7, 9, 45);
  struct Case { const char* pattern; const char* want; };
  // Case matters in a pattern: M is the month and m the minute, H counts to 23 and h to 12. Quoted
  // text and a character after a backslash are copied literally, so the yyyy in quotes stays as it
  // is. The 45 milliseconds print as 045.
  for (const Case& c : {
           Case{"yyyy-MM-dd HH:mm:ss", "2024-03-05 13:07:09"},
           Case{"yyyy年MM月dd日", "2024年03月05日"},
           Case{"hh:mm:ss tt", "01:07:09 PM"},
           Case{"h:m:s", "1:7:9"},
           Case{"yy/M/d", "24/3/5"},
           Case{"dddd ddd MMMM MMM", "Tuesday Tue March Mar"},
           Case{"HH:mm:ss.fff", "13:07:09.045"},
           Case{"'at' HH\\h", "at 13h"},
           Case{"\"yyyy\" yyyy", "yyyy 2024"},
       }) {
    EXPECT_EQ(t.ToString(c.pattern), c.want) << c.pattern;
  }
  // Midnight is hour 12 on the 12-hour clock, not 00.
  EXPECT_EQ(DateTime(2024, 3, 5, 0, 30).ToString("hh tt"), "12 AM");
  EXPECT_EQ(t.ToString(), "03/05/2024 13:07:09");
  // An unclosed quote, a backslash with nothing after it and a run of eight f are all malformed:
  // TryFormat returns empty where ToString raises.
  for (const char* malformed : {"yyyy 'open", "HH\\", "ffffffff"}) {
    EXPECT_FALSE(t.TryFormat(malformed).has_value()) << malformed;
    EXPECT_THROW(t.ToString(malformed), FormatError) << malformed;
  }
}

TEST(DateTimeTest, ParsingWithoutAPattern) {
  struct Case { const char* text; std::optional<DateTime> want; };
  // Outer blanks are ignored, and a year at the end means month first, so 3/5/24 is 5 March 2024.
  // The digits after the point are a fraction: .5 is 500 ms. Mixed separators, leftover
  // characters, impossible days and an hour of 13 with PM reject the whole text.
  for (const Case& c : {
           Case{"2024-03-05", DateTime(2024, 3, 5)},
           Case{"2024/3/5 7:08", DateTime(2024, 3, 5, 7, 8)},
           Case{"  2024-03-05T10:20:30.5  ", DateTime(2024, 3, 5, 10, 20, 30, 500)},
           Case{"2024.12.31 23:59:59", DateTime(2024, 12, 31, 23, 59, 59)},
           Case{"03/05/2024", DateTime(2024, 3, 5)},
           Case{"3/5/24", DateTime(2024, 3, 5)},
           Case{"2024-03-05 1:15 PM", DateTime(2024, 3, 5, 13, 15)},
           Case{"2024-02-30", std::nullopt},
           Case{"2024-03-05x", std::nullopt},
           Case{"2024-03/05", std::nullopt},
           Case{"2024-03-05 25:00", std::nullopt},
           Case{"2024-03-05 13:15 PM", std::nullopt},
           Case{"", std::nullopt},
           Case{"tomorrow", std::nullopt},
       }) {
    EXPECT_EQ(DateTime::TryParse(c.text), c.want) << '"' << c.text << '"';
  }
}

TEST(DateTimeTest, ParsingAgainstAPattern) {
  struct Case { const char* text; const char* pattern; std::optional<DateTime> want; };
  // A pattern is stricter: MM demands two digits where M accepts one, and a trailing blank is not
  // skipped. The pattern also sets the order, so 05/03/2024 with dd first is 5 March. A malformed
  // pattern gives an empty result, not an error.
  for (const Case& c : {
           Case{"2024-03-05", "yyyy-MM-dd", DateTime(2024, 3, 5)},
           Case{"2024-3-05", "yyyy-MM-dd", std::nullopt},
           Case{"2024-3-5", "yyyy-M-d", DateTime(2024, 3, 5)},
           Case{"2024年03月05日 08:09", "yyyy年MM月dd日 HH:mm", DateTime(2024, 3, 5, 8, 9)},
           Case{"05/03/2024 01:02:03 PM", "dd/MM/yyyy hh:mm:ss tt", DateTime(2024, 3, 5, 13, 2, 3)},
           Case{"2024-03-05 ", "yyyy-MM-dd", std::nullopt},
           Case{"2024-03", "yyyy-MM-dd", std::nullopt},
           Case{"2024-03-05", "yyyy-MM-dd 'open", std::nullopt},
       }) {
    EXPECT_EQ(DateTime::TryParseExact(c.text, c.pattern), c.want) << c.text << " / " << c.pattern;
  }
}

TEST(DeviceTimeZoneTest, FollowsTheZoneAndItsDaylightSaving) {
  {
    // The braces end each zone's lifetime before the next one is set up.
    ScopedTimeZone tz(ScopedTimeZone::kUtcPlus8);
    EXPECT_EQ(DeviceTimeZone::ToLocal(0), DateTime(1970, 1, 1, 8, 0));
    EXPECT_EQ(DeviceTimeZone::ToUnixSeconds(DateTime(1970, 1, 1, 8, 0)), 0);
  }
  {
    ScopedTimeZone tz(ScopedTimeZone::kUtcMinus5);
    // Five hours behind UTC, the epoch falls on the evening of the previous day.
    EXPECT_EQ(DeviceTimeZone::ToLocal(0), DateTime(1969, 12, 31, 19, 0));
  }
  {
    ScopedTimeZone tz(ScopedTimeZone::kCentralEurope);
    // Noon here is a UTC instant, since the value's own conversion knows no zone.
    const int64_t winter = DateTime(2024, 1, 15, 12, 0).ToUnixSeconds();
    const int64_t summer = DateTime(2024, 7, 15, 12, 0).ToUnixSeconds();
    EXPECT_EQ(DeviceTimeZone::OffsetSecondsAt(winter), 3600);
    EXPECT_EQ(DeviceTimeZone::OffsetSecondsAt(summer), 7200);
    EXPECT_EQ(DeviceTimeZone::ToLocal(summer), DateTime(2024, 7, 15, 14, 0));
    // The way back has to choose the offset from the local date: 14:00 in July loses two hours,
    // 13:00 in January only one, and both arrive at 12:00 UTC.
    EXPECT_EQ(DeviceTimeZone::ToUnixSeconds(DateTime(2024, 7, 15, 14, 0)), summer);
    EXPECT_EQ(DeviceTimeZone::ToUnixSeconds(DateTime(2024, 1, 15, 13, 0)), winter);
  }
}

}  // namespace
}  // namespace nv1::game
