#pragma once
// Unix time stamps, dates in UTC+8 (the members named BeiJing/Beijing and the day and week
// tests), day, week and month boundaries, and texts for dates and durations. Unix times are
// whole seconds since 1970-01-01 00:00:00 UTC; "local" means the device's time zone. The
// current time always comes from the engine's wall clock, so tests and headless runs set it.
#include <cstdint>
#include <string>
#include <string_view>

#include "src/app/DateTimeUtility_DateTime.h"

namespace nv1::game {

class TimeHelper {
 public:
  static constexpr int64_t BEIJING_OFFSET_SECONDS = 28800;
  // 1970-01-01 00:00:00 as a wall-clock value; adding seconds to it gives wall-clock values.
  static const DateTime dt_1970;

  struct IsoWeek {
    int year;
    int week;
    bool operator==(const IsoWeek&) const = default;
  };

  // --- Used by the running game.
  static int64_t Get1970TimeStamp();
  // Local date now, "yyyy-MM-dd".
  static std::string GetCurrentDateStr();
  // The UTC+8 calendar date of a Unix time, "yyyy-MM-dd" (a date only, despite the name).
  static std::string GetStringTimeWithSecond_BeiJing(int64_t timestamp);

  // --- Next to them.
  static DateTime GetDateTimeBySecond_BeiJing(int64_t seconds);
  static int64_t GetCurrentTimeStampSeconds();
  static int64_t GetCurrentTimeStampMilliseconds();

  // --- Texts of now.
  static std::string GetCurrentTimeStr();         // local, "hh:mm:ss" (12-hour clock)
  static std::string GetCurrentDateTimeStr();     // local, invariant general form
  static std::string GetCurrentDateStrForBeijing();  // UTC+8, "yyyy-MM-dd HH:mm:ss"
  static std::string GetStringDateTimeBySecond(int64_t seconds);  // UTC+8, "yyyy-MM-dd HH:mm:ss"
  static std::string GetTimeBySecond(int64_t seconds);            // UTC+8, "HH:mm:ss"
  // A UTC+8 wall-clock text read back as a Unix time (fraction dropped); unparsable: 0.
  static int64_t GetBeijingUnixTimeSeconds(std::string_view dateTimeStr);
  // Local date-time of a Unix time in seconds, or in milliseconds with the flag.
  static DateTime GetTime(int64_t TimeStamp, bool AccurateToMilliseconds);
  static int64_t GetTodayLeftSeconds();
  static TimeSpan GetTodayLeftTimeSpan();

  // --- Days (UTC+8).
  static int64_t GetNaturalDayDifference(int64_t seconds1, int64_t seconds2);
  static int64_t GetNaturalDayDifference_Abs(int64_t seconds1, int64_t seconds2);
  static bool IsItNewDay(int64_t oldTime, int64_t newTime);
  // Both arguments are universal times.
  static int64_t GetDayDifference(DateTime utcDateTime1, DateTime utcDateTime2);
  static int GetDaysOfTwoTime(int64_t startTime, int64_t endTime);
  static int64_t GetDiffSecondsFromZeroHour(int64_t nowTime, int64_t oldTime);
  static DateTime GetDateTime_ToNextDayXHours(int64_t unixTimestamp, int moreHours);
  static int64_t GetSecondsToNextDayXHours(int64_t unixTimestamp, int moreHours);
  static int64_t GetTimeSecondsToNextDayXHours(int64_t unixTimestamp, int moreHours);
  static bool IsNextDayXHours(int64_t unixTimestamp1, int64_t unixTimestamp2, int moreHours);
  static int64_t GetTodayXHoursTimestamp(int64_t unixTimestamp, int moreHours);
  static bool IsAfterToday11AM(int64_t unixTimestamp);

  // --- Months and weeks.
  static bool IsItNewMonth(int64_t oldTime, int64_t newTime);
  static bool IsItNewMonth(DateTime oldDateTime, DateTime newDateTime);
  static bool IsItNewWeek(int64_t oldTime, int64_t newTime);
  static bool IsNewWeekISO(int64_t timestamp1, int64_t timestamp2);
  static bool IsNewWeekISO(DateTime date1, DateTime date2);
  // ISO 8601 week: weeks start on Monday, week 1 holds the year's first Thursday.
  static IsoWeek GetIsoWeek(DateTime date);
  static bool IsItNewWeek(DateTime oldDateTime, DateTime newDateTime);
  // Calendar week with Monday starts and the first four-day week as week 1; days before it
  // count in the previous year's last week, and late December never rolls over to week 1.
  static int GetWeekNumber(DateTime date);
  // Monday starts, the week holding 1 January is week 1.
  static int GetWeekOfYear(DateTime dt);
  static DateTime GetWeekStartDate(int64_t timestamp);
  static bool IsNewWeekByStartDate(int64_t timestamp1, int64_t timestamp2);
  // Diagnostic lines on the console.
  static void GetWeekInfo(int64_t timestamp);
  static int GetMonthLastDate(int year, int month);

  // --- "yyyy-MM-dd" texts.
  static std::string GetLaterTimeStr(std::string_view timeStr1, std::string_view timeStr2);
  static std::string GetEarlierTimeStr(std::string_view timeStr1, std::string_view timeStr2);
  static int CompareTimeStr(std::string_view timeStr1, std::string_view timeStr2);
  static std::string AddDays(std::string_view timeStr, int days);
  static int64_t GetNaturalDayDiffByTimeStr(std::string_view timeStr1, std::string_view timeStr2);
  // "yyyy-MM-dd HH:mm:ss" read as local time; empty: 0; unparsable raises FormatError.
  static int64_t StrToTimestamp(std::string_view timeText);
  // Exact parse with the pattern; failure gives DateTime::MinValue().
  static DateTime StrToDateTime(std::string_view timeText, std::string_view format);

  // --- Durations and formatting.
  static std::string GetTimeString(int64_t totalSeconds, bool isShowDay, bool isOnlyShowDay, bool isNoSeconds,
                                   bool isShowHour);
  static std::string GetTimeStrByTimeSpan(TimeSpan timeSpan);
  static std::string GetFormatDate(DateTime dt, char Separator);
  static std::string GetFormatTime(DateTime dt, char Separator);
  static std::string FormatDate(DateTime dateTime1, std::string_view dateMode);
  static std::string DateDiff(DateTime DateTime1, DateTime DateTime2);
  static TimeSpan DateDiff2(DateTime DateTime1, DateTime DateTime2);
  static int64_t SecondToMinute(int64_t Second);
  // "h:mm" (a full-width colon counts) in seconds; empty: 0; malformed: -1.
  static int HHMMToSec(std::string_view hhmm);
  // Whole-second time from the earlier (included) to the later (excluded), from the engine's
  // generator; spans beyond 2147483647 s are cut to that.
  static DateTime GetRandomTime(DateTime time1, DateTime time2);
};

}  // namespace nv1::game
