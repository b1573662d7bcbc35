/*
 * Checks TimeHelper's date, week, duration and text functions against expected values worked out
 * by hand, many of them at the edges of a day, week, month or year. Functions that read the
 * present get it from a manual clock that the fixture installs as the engine's current one, so a
 * test sets the moment before it asks. Functions that read local time depend on the process's
 * zone, which a test pins with a ScopedTimeZone declared before its first such call. The clock,
 * the random generator and the zone are process-wide, so the fixture's teardown and the zone
 * guard's destructor put them back for the next test.
 */
#include "src/app/TimeHelper.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "tests/src/app/ScopedTimeZone.h"

namespace nv1::game {
namespace {

using testing::ScopedTimeZone;

// Unix time of a UTC+8 wall-clock moment.
int64_t Beijing(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  // The fields are first counted as if they were UTC, then moved back by 8 hours, 28800 s.
  // Beijing(1970, 1, 1, 8) is 28800 - 28800 = 0. The process's zone plays no part, so expected
  // values hold under any ScopedTimeZone.
  return DateTime(y, mo, d, h, mi, s).ToUnixSeconds() - 28800;
}

class TimeHelperTest : public ::testing::Test {
 protected:
  void SetUp() override { nv1::Clock::SetCurrent(clock_); }
  void TearDown() override {
    nv1::Clock::Reset();
    // One test seeds the shared generator; without this its sequence would carry over into later
    // tests.
    nv1::Random::Reset();
  }
  void SetNowMs(int64_t ms) { clock_->Set(ms); }

  // Shared with the engine's clock, so moving it here changes what TimeHelper reads at once. It
  // starts at the Unix epoch.
  std::shared_ptr<ManualWallClock> clock_ = std::make_shared<ManualWallClock>(0);
};

TEST_F(TimeHelperTest, NowComesFromTheEngineClockInWholeSeconds) {
  // The 999 ms show that the seconds are cut off, not rounded: rounding would give 1'700'000'001.
  SetNowMs(1'700'000'000'999);
  EXPECT_EQ(TimeHelper::Get1970TimeStamp(), 1'700'000'000);
  EXPECT_EQ(TimeHelper::GetCurrentTimeStampSeconds(), 1'700'000'000);
  EXPECT_EQ(TimeHelper::GetCurrentTimeStampMilliseconds(), 1'700'000'000'999);
  clock_->AdvanceMilliseconds(1000);
  EXPECT_EQ(TimeHelper::Get1970TimeStamp(), 1'700'000'001);
}

TEST_F(TimeHelperTest, TextsOfNowUseTheRightZone) {
  // Five hours west puts local time 13 hours behind Beijing, so a function that used the wrong
  // zone would print another date here.
  ScopedTimeZone tz(ScopedTimeZone::kUtcMinus5);
  SetNowMs(Beijing(2024, 3, 5, 9, 30, 15) * 1000);  // 01:30:15 UTC, 20:30:15 the day before locally
  EXPECT_EQ(TimeHelper::GetCurrentDateStr(), "2024-03-04");
  // This text uses a 12-hour clock without a day-half marker: 20:30:15 local reads 08:30:15, while
  // the date-time text below keeps 20.
  EXPECT_EQ(TimeHelper::GetCurrentTimeStr(), "08:30:15");
  EXPECT_EQ(TimeHelper::GetCurrentDateTimeStr(), "03/04/2024 20:30:15");
  EXPECT_EQ(TimeHelper::GetCurrentDateStrForBeijing(), "2024-03-05 09:30:15");
}

TEST_F(TimeHelperTest, BeijingDatesOfUnixTimes) {
  struct Case { int64_t seconds; const char* date; const char* dateTime; const char* time; };
  for (const Case& c : {
           // Each row adds 28800 s before splitting into days. 57599 becomes 86399, the last
           // second of 1 January, and 57600 becomes 86400, the next midnight. -28801 becomes -1,
           // which must round down into 1969 rather than towards zero.
           Case{0, "1970-01-01", "1970-01-01 08:00:00", "08:00:00"},
           Case{57599, "1970-01-01", "1970-01-01 23:59:59", "23:59:59"},
           Case{57600, "1970-01-02", "1970-01-02 00:00:00", "00:00:00"},
           Case{-28800, "1970-01-01", "1970-01-01 00:00:00", "00:00:00"},
           Case{-28801, "1969-12-31", "1969-12-31 23:59:59", "23:59:59"},
           Case{1'700'000'000, "2023-11-15", "2023-11-15 06:13:20", "06:13:20"},
       }) {
    EXPECT_EQ(TimeHelper::GetStringTimeWithSecond_BeiJing(c.seconds), c.date) << c.seconds;
    EXPECT_EQ(TimeHelper::GetStringDateTimeBySecond(c.seconds), c.dateTime) << c.seconds;
    EXPECT_EQ(TimeHelper::GetTimeBySecond(c.seconds), c.time) << c.seconds;
  }
  EXPECT_EQ(TimeHelper::GetDateTimeBySecond_BeiJing(-28800), DateTime(1970, 1, 1));
  EXPECT_EQ(TimeHelper::GetBeijingUnixTimeSeconds("1970-01-01 08:00:00"), 0);
  EXPECT_EQ(TimeHelper::GetBeijingUnixTimeSeconds("2023-11-15 06:13:20"), 1'700'000'000);
  // Unreadable text gives 0 instead of an exception, the same value as the valid 1970-01-01
  // 08:00:00.
  EXPECT_EQ(TimeHelper::GetBeijingUnixTimeSeconds("not a date"), 0);
}

TEST_F(TimeHelperTest, LocalTimesOfStampsAndTheRestOfToday) {
  ScopedTimeZone tz(ScopedTimeZone::kUtcPlus8);
  EXPECT_EQ(TimeHelper::GetTime(0, false), DateTime(1970, 1, 1, 8, 0));
  // With true the stamp counts milliseconds, and the part below a second is kept: 1500 is 1 s and
  // 500 ms past 08:00.
  EXPECT_EQ(TimeHelper::GetTime(1500, true), DateTime(1970, 1, 1, 8, 0, 1, 500));
  SetNowMs(1500);  // 08:00:01.5 local
  // From 08:00:01.5 to midnight is 57600 - 1.5 = 57598.5 s. The whole-second form drops the half,
  // giving 57598; the span form below keeps it.
  EXPECT_EQ(TimeHelper::GetTodayLeftSeconds(), 16 * 3600 - 2);
  EXPECT_EQ(TimeHelper::GetTodayLeftTimeSpan(), TimeSpan(57598'500 * TimeSpan::TicksPerMillisecond));
  EXPECT_EQ(TimeHelper::StrToTimestamp("1970-01-01 08:00:00"), 0);
  // Empty text counts as no time and gives 0, but other unreadable text throws, unlike
  // GetBeijingUnixTimeSeconds.
  EXPECT_EQ(TimeHelper::StrToTimestamp(""), 0);
  EXPECT_THROW(TimeHelper::StrToTimestamp("yesterday"), FormatError);
}

TEST_F(TimeHelperTest, DayBoundariesInBeijingTime) {
  const int64_t lastSecond = Beijing(2024, 3, 5, 23, 59, 59);
  const int64_t nextMidnight = Beijing(2024, 3, 6);
  // Calendar days are counted, not elapsed time: one second across midnight is a full day. The
  // sign is that of the second argument minus the first.
  EXPECT_EQ(TimeHelper::GetNaturalDayDifference(lastSecond, nextMidnight), 1);
  EXPECT_EQ(TimeHelper::GetNaturalDayDifference(nextMidnight, lastSecond), -1);
  EXPECT_EQ(TimeHelper::GetNaturalDayDifference_Abs(nextMidnight, lastSecond), 1);
  EXPECT_EQ(TimeHelper::GetNaturalDayDifference(Beijing(2024, 3, 5, 0, 0, 1), lastSecond), 0);
  EXPECT_TRUE(TimeHelper::IsItNewDay(lastSecond, nextMidnight));
  EXPECT_FALSE(TimeHelper::IsItNewDay(nextMidnight, lastSecond));
  EXPECT_EQ(TimeHelper::GetDayDifference(DateTime(2024, 3, 5, 15, 59), DateTime(2024, 3, 5, 16, 0)), 1)
      << "16:00 UTC is midnight in UTC+8";
  // This one counts full 24-hour periods: 47 hours make 1, although the calendar dates are two
  // apart.
  EXPECT_EQ(TimeHelper::GetDaysOfTwoTime(Beijing(2024, 3, 5, 12), Beijing(2024, 3, 7, 11)), 1);

  const int64_t noon = Beijing(2024, 3, 5, 12);
  // On the same day the result is the seconds since Beijing midnight, 43200 at noon. With the
  // first moment already in the following day it is 0, not a negative number.
  EXPECT_EQ(TimeHelper::GetDiffSecondsFromZeroHour(noon, noon), 12 * 3600);
  EXPECT_EQ(TimeHelper::GetDiffSecondsFromZeroHour(nextMidnight + 5, noon), 0);
  EXPECT_EQ(TimeHelper::GetDateTime_ToNextDayXHours(noon, 5), DateTime(2024, 3, 6, 5, 0));
  // 12 hours to midnight plus 5 hours make 17. The three calls describe one target as a wall-clock
  // date, a remaining time and a Unix time.
  EXPECT_EQ(TimeHelper::GetSecondsToNextDayXHours(noon, 5), 17 * 3600);
  EXPECT_EQ(TimeHelper::GetTimeSecondsToNextDayXHours(noon, 5), Beijing(2024, 3, 6, 5));
  // The hour itself already counts as reached; one second earlier does not. The 11 o'clock check
  // below has the same inclusive edge.
  EXPECT_TRUE(TimeHelper::IsNextDayXHours(noon, Beijing(2024, 3, 6, 5), 5));
  EXPECT_FALSE(TimeHelper::IsNextDayXHours(noon, Beijing(2024, 3, 6, 4, 59, 59), 5));
  EXPECT_TRUE(TimeHelper::IsAfterToday11AM(Beijing(2024, 3, 5, 11)));
  EXPECT_FALSE(TimeHelper::IsAfterToday11AM(Beijing(2024, 3, 5, 10, 59, 59)));
}

TEST_F(TimeHelperTest, TodayXHoursIsReadInBeijingTimeOnEveryDevice) {
  for (const char* zone : {ScopedTimeZone::kUtcPlus8, ScopedTimeZone::kUtcMinus5, ScopedTimeZone::kCentralEurope}) {
    // Made anew in each pass, so the former zone is back before the next one is set. The July date
    // puts the Central Europe zone in summer time.
    ScopedTimeZone tz(zone);
    EXPECT_EQ(TimeHelper::GetTodayXHoursTimestamp(Beijing(2024, 7, 5, 20), 10), Beijing(2024, 7, 5, 10)) << zone;
  }
}

TEST_F(TimeHelperTest, MonthsAndWeeks) {
  EXPECT_TRUE(TimeHelper::IsItNewMonth(DateTime(2024, 12, 31), DateTime(2025, 1, 1)));
  EXPECT_TRUE(TimeHelper::IsItNewMonth(DateTime(2024, 3, 31), DateTime(2024, 4, 1)));
  EXPECT_FALSE(TimeHelper::IsItNewMonth(DateTime(2024, 3, 1), DateTime(2024, 3, 31)));
  EXPECT_FALSE(TimeHelper::IsItNewMonth(DateTime(2025, 3, 1), DateTime(2024, 5, 1)))
      << "a larger month in an earlier year is no new month";
  // In UTC both moments, 15:00 and 16:00 on 31 March, lie in the same month; only the shift to
  // UTC+8 separates them.
  EXPECT_TRUE(TimeHelper::IsItNewMonth(Beijing(2024, 3, 31, 23), Beijing(2024, 4, 1)));

  struct Week { DateTime date; TimeHelper::IsoWeek iso; int weekNumber; int weekOfYear; };
  // The three numberings part around New Year. GetIsoWeek also carries the ISO year, so 2024-12-30
  // is week 1 of 2025. GetWeekNumber gives that day 53 and does not roll over. GetWeekOfYear
  // starts week 1 on 1 January and the next week on the following Monday, so Monday 2021-01-04 is
  // already week 2.
  for (const Week& w : {
           Week{DateTime(2024, 1, 1), {2024, 1}, 1, 1},
           Week{DateTime(2024, 12, 29), {2024, 52}, 52, 52},
           Week{DateTime(2024, 12, 30), {2025, 1}, 53, 53},
           Week{DateTime(2021, 1, 1), {2020, 53}, 53, 1},
           Week{DateTime(2021, 1, 4), {2021, 1}, 1, 2},
           Week{DateTime(2026, 1, 1), {2026, 1}, 1, 1},
           Week{DateTime(2022, 1, 3), {2022, 1}, 1, 2},
       }) {
    const std::string what = w.date.ToString("yyyy-MM-dd");
    EXPECT_EQ(TimeHelper::GetIsoWeek(w.date), w.iso) << what;
    EXPECT_EQ(TimeHelper::GetWeekNumber(w.date), w.weekNumber) << what;
    EXPECT_EQ(TimeHelper::GetWeekOfYear(w.date), w.weekOfYear) << what;
  }

  // GetWeekNumber gives 53 and 1 for these two days, so comparing those numbers would report a new
  // week inside one ISO week.
  EXPECT_FALSE(TimeHelper::IsItNewWeek(DateTime(2024, 12, 30), DateTime(2025, 1, 1))) << "one ISO week";
  // Week 52 of 2024 against week 2 of 2025: the year has to be weighed first, as the week number
  // alone goes down.
  EXPECT_TRUE(TimeHelper::IsItNewWeek(DateTime(2024, 12, 28), DateTime(2025, 1, 6))) << "a real turn of the week";
  EXPECT_TRUE(TimeHelper::IsItNewWeek(DateTime(2024, 3, 10), DateTime(2024, 3, 11)));
  EXPECT_TRUE(TimeHelper::IsNewWeekISO(Beijing(2024, 12, 29, 23), Beijing(2024, 12, 30)));
  EXPECT_FALSE(TimeHelper::IsNewWeekISO(Beijing(2024, 12, 30), Beijing(2024, 12, 29, 23)));
  EXPECT_TRUE(TimeHelper::IsItNewWeek(Beijing(2024, 3, 10, 23), Beijing(2024, 3, 11)));
  // Weeks start on Monday, so Sunday 10 March belongs to the week that began six days before.
  EXPECT_EQ(TimeHelper::GetWeekStartDate(Beijing(2024, 3, 10, 23)), DateTime(2024, 3, 4));
  EXPECT_EQ(TimeHelper::GetWeekStartDate(Beijing(2024, 3, 11)), DateTime(2024, 3, 11));
  EXPECT_TRUE(TimeHelper::IsNewWeekByStartDate(Beijing(2024, 3, 10, 23), Beijing(2024, 3, 11)));
  EXPECT_FALSE(TimeHelper::IsNewWeekByStartDate(Beijing(2024, 3, 11), Beijing(2024, 3, 17, 23)));
  EXPECT_EQ(TimeHelper::GetMonthLastDate(2024, 2), 29);
  EXPECT_EQ(TimeHelper::GetMonthLastDate(2023, 2), 28);
}

TEST_F(TimeHelperTest, WeekInfoWritesItsFourLines) {
  ::testing::internal::CaptureStdout();
  // The function prints instead of returning text, so the capture has to be running before this
  // call. The date is a Monday, hence its own week start, and its ISO year is 2025 though the date
  // is in 2024.
  TimeHelper::GetWeekInfo(Beijing(2024, 12, 30, 9));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "日期: 2024-12-30 Monday\n周一开始: 2024-12-30\nISO周数: 第2025年第1周\n" + std::string(50, '-') + "\n");
}

TEST_F(TimeHelperTest, DateTexts) {
  struct Case { const char* a; const char* b; const char* later; const char* earlier; int compare; };
  // An empty text sorts before a date in the comparison, yet both the later and the earlier pick
  // return the date that is present. If a text can't be read, both picks return the first argument
  // and the comparison gives 0.
  for (const Case& c : {
           Case{"2024-03-05", "2024-03-06", "2024-03-06", "2024-03-05", -1},
           Case{"2024-03-06", "2024-03-05", "2024-03-06", "2024-03-05", 1},
           Case{"2024-03-05", "2024-03-05", "2024-03-05", "2024-03-05", 0},
           Case{"", "2024-03-05", "2024-03-05", "2024-03-05", -1},
           Case{"2024-03-05", "", "2024-03-05", "2024-03-05", 1},
           Case{"", "", "", "", 0},
           Case{"junk", "2024-03-05", "junk", "junk", 0},
       }) {
    EXPECT_EQ(TimeHelper::GetLaterTimeStr(c.a, c.b), c.later) << c.a << " " << c.b;
    EXPECT_EQ(TimeHelper::GetEarlierTimeStr(c.a, c.b), c.earlier) << c.a << " " << c.b;
    EXPECT_EQ(TimeHelper::CompareTimeStr(c.a, c.b), c.compare) << c.a << " " << c.b;
  }
  EXPECT_EQ(TimeHelper::AddDays("2024-02-28", 2), "2024-03-01");
  EXPECT_EQ(TimeHelper::AddDays("junk", 2), "junk");
  // The first argument minus the second, the opposite order to GetNaturalDayDifference.
  EXPECT_EQ(TimeHelper::GetNaturalDayDiffByTimeStr("2024-03-05 23:00", "2024-03-01 01:00"), 4);
  EXPECT_EQ(TimeHelper::GetNaturalDayDiffByTimeStr("", "2024-03-01"), 0);
  EXPECT_EQ(TimeHelper::StrToDateTime("05.03.2024", "dd.MM.yyyy"), DateTime(2024, 3, 5));
  // Text that doesn't fit the format gives the minimum date rather than an exception.
  EXPECT_EQ(TimeHelper::StrToDateTime("2024-03-05", "dd.MM.yyyy"), DateTime::MinValue());
}

TEST_F(TimeHelperTest, DurationTexts) {
  struct Case { int64_t seconds; bool showDay, onlyDay, noSeconds, showHour; const char* want; };
  // 3661 s is one hour, one minute and one second, so leaving out either the hour or the seconds
  // gives 01:01. Zero and negative durations print dashes. Asking for days changes nothing when
  // less than a day is left.
  for (const Case& c : {
           Case{3661, false, false, false, true, "01:01:01"},
           Case{3661, false, false, false, false, "01:01"},
           Case{3661, false, false, true, true, "01:01"},
           Case{59, false, false, false, true, "00:00:59"},
           Case{36000 + 600 + 10, false, false, false, true, "10:10:10"},
           Case{0, true, false, false, true, "--:--:--"},
           Case{-5, false, false, false, true, "--:--:--"},
           Case{3661, true, true, false, true, "01:01:01"},
       }) {
    EXPECT_EQ(TimeHelper::GetTimeString(c.seconds, c.showDay, c.onlyDay, c.noSeconds, c.showHour), c.want)
        << c.seconds;
  }
  EXPECT_EQ(TimeHelper::GetTimeStrByTimeSpan(TimeSpan::FromSeconds(3661)), "01:01:01");
  EXPECT_EQ(TimeHelper::GetTimeStrByTimeSpan(TimeSpan::FromSeconds(2 * 86400 + 5)), "2天 00:00:05");

  struct Ago { DateTime from, to; const char* want; };
  // The unit grows with the distance and fractions are dropped: 90 minutes still read as minutes,
  // 3 h 10 min as 3 hours. At 47 hours the text becomes the starting date, without its year.
  for (const Ago& a : {
           Ago{DateTime(2024, 3, 5, 10, 0), DateTime(2024, 3, 5, 10, 25), "25分钟前"},
           Ago{DateTime(2024, 3, 5, 10, 0), DateTime(2024, 3, 5, 11, 30), "90分钟前"},
           Ago{DateTime(2024, 3, 5, 10, 0), DateTime(2024, 3, 5, 13, 10), "3小时前"},
           Ago{DateTime(2024, 3, 5, 10, 0), DateTime(2024, 3, 7, 9, 0), "3月5日"},
       }) {
    EXPECT_EQ(TimeHelper::DateDiff(a.from, a.to), a.want);
  }
  EXPECT_EQ(TimeHelper::DateDiff2(DateTime(2024, 3, 5, 11), DateTime(2024, 3, 5, 10)), TimeSpan::FromHours(1));

  // A started minute counts as a whole one, so 61 s give 2 and exactly 60 give 1.
  EXPECT_EQ(TimeHelper::SecondToMinute(61), 2);
  EXPECT_EQ(TimeHelper::SecondToMinute(60), 1);
  EXPECT_EQ(TimeHelper::SecondToMinute(0), 0);
  EXPECT_EQ(TimeHelper::SecondToMinute(-59), 0);
}

TEST_F(TimeHelperTest, DateFormatsByMode) {
  const DateTime t(2024, 3, 5, 13, 7, 9);
  struct Case { const char* mode; const char* want; };
  for (const Case& c : {
           // Unlike the other modes, "10" and the empty mode give the same month-first text with
           // the time.
           Case{"0", "2024-03-05"}, Case{"1", "2024-03-05 13:07:09"}, Case{"2", "2024/03/05"},
           Case{"3", "2024年03月05日"}, Case{"4", "03-05"}, Case{"5", "03/05"}, Case{"6", "03月05日"},
           Case{"7", "2024-03"}, Case{"8", "2024/03"}, Case{"9", "2024年03月"}, Case{"10", "03/05/2024 13:07:09"},
           Case{"", "03/05/2024 13:07:09"},
       }) {
    EXPECT_EQ(TimeHelper::FormatDate(t, c.mode), c.want) << "mode " << c.mode;
  }
  EXPECT_EQ(TimeHelper::GetFormatDate(t, '.'), "2024.03.05");
  // Like GetCurrentTimeStr this uses a 12-hour clock, so 13 becomes 01.
  EXPECT_EQ(TimeHelper::GetFormatTime(t, '-'), "01-07-09");
}

TEST_F(TimeHelperTest, HoursAndMinutesToSeconds) {
  struct Case { const char* text; int want; };
  for (const Case& c : {
           // Both the full-width and the ASCII colon separate, and blanks around the numbers are
           // ignored: 2 * 3600 + 5 * 60 = 7500. Empty text is 0, while a missing colon, a missing
           // part or a part that is no whole number gives -1.
           Case{"1：30", 5400}, Case{"1:30", 5400}, Case{" 2 : 5 ", 7500}, Case{"0:00", 0}, Case{"", 0},
           Case{"x:30", -1}, Case{"1:y", -1}, Case{"130", -1}, Case{"1:", -1}, Case{"1.5:30", -1},
       }) {
    EXPECT_EQ(TimeHelper::HHMMToSec(c.text), c.want) << '"' << c.text << '"';
  }
}

TEST_F(TimeHelperTest, RandomTimesStayBetweenTheTwoInWholeSeconds) {
  const DateTime a(2024, 3, 5, 10, 0, 0);
  const DateTime b(2024, 3, 5, 10, 0, 10);
  nv1::Random::Seed(7);
  for (int i = 0; i < 200; ++i) {
    // The bounds may come in either order. The earlier one can be drawn, the later one can't.
    for (const DateTime t : {TimeHelper::GetRandomTime(a, b), TimeHelper::GetRandomTime(b, a)}) {
      ASSERT_GE(t, a);
      ASSERT_LT(t, b);
      ASSERT_EQ(t.Millisecond(), 0);
    }
  }
  // Half a second holds no whole second to draw from, so the first argument comes back, even
  // though it is the later one here.
  const DateTime close = a + TimeSpan(TimeSpan::TicksPerSecond / 2);
  EXPECT_EQ(TimeHelper::GetRandomTime(close, a), close) << "under a second apart gives the first";
}

}  // namespace
}  // namespace nv1::game
