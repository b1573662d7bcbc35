/*
 * Converts between Unix seconds, UTC+8 wall-clock values and display texts, and decides whether
 * two moments fall in different days, weeks or months. Day tests work on whole UTC+8 day numbers
 * from BeijingDay, turned back into Unix time by BeijingMidnight. Week and month tests first shift
 * the stamp with GetDateTimeBySecond_BeiJing and then read calendar fields. A shifted value is
 * 28800 s ahead, so the offset must come off again before it is used as a Unix time. Methods for
 * the device's own zone go through DeviceTimeZone instead.
 */
#include "src/app/TimeHelper.h"

#include <climits>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "src/app/DateTimeUtility.h"
#include "src/app/QxGameLocaleString.h"

namespace nv1::game {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Rounds toward minus infinity, where C++ division rounds toward zero. FloorDiv(-1, 86400) is 0 -
// 1 = -1, so a moment just before day 0 lands on day -1 and not on day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The UTC+8 day number (days since 1970-01-01) of a Unix time.
int64_t BeijingDay(int64_t unixSeconds) {
  // The offset is added before dividing so that days turn at UTC+8 midnight: 57600 (16:00 UTC)
  // becomes 86400 and is already day 1, while 57599 is still day 0.
  return FloorDiv(unixSeconds + TimeHelper::BEIJING_OFFSET_SECONDS, kSecondsPerDay);
}

// The Unix time of 00:00 UTC+8 on a UTC+8 day number.
int64_t BeijingMidnight(int64_t day) { return day * kSecondsPerDay - TimeHelper::BEIJING_OFFSET_SECONDS; }

std::optional<DateTime> ParseDateText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return DateTime::TryParse(text);
}

// The second text when it names a time strictly earlier (or later) than the first; an empty
// text yields to the other, and when either is unreadable the first stands.
std::string PickTimeStr(std::string_view timeStr1, std::string_view timeStr2, bool earlier) {
  if (timeStr1.empty()) return std::string(timeStr2);
  if (timeStr2.empty()) return std::string(timeStr1);
  const auto a = ParseDateText(timeStr1);
  const auto b = ParseDateText(timeStr2);
  if (!a || !b) return std::string(timeStr1);
  // The comparison is strict, so two equal times give the first text. The chosen text is returned
  // as written, not reformatted.
  return std::string((earlier ? *b < *a : *b > *a) ? timeStr2 : timeStr1);
}

// Expects a value of 0 or more: the pad is chosen by v > 9 alone, so a negative value would get a
// zero before its sign. GetTimeString rules out negative totals before calling it.
std::string TwoDigits(int64_t v) {
  std::string text = v > 9 ? "" : "0";
  return text += std::to_string(v);
}

// The sign is written before the padding, so -5 reads "-05" and not "0-5".
std::string AtLeastTwoDigits(int64_t v) {
  const std::string digits = std::to_string(v < 0 ? -v : v);
  std::string text = v < 0 ? "-" : "";
  if (digits.size() < 2) text += '0';
  return text += digits;
}

std::optional<int> ParseStrictInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // strtoll needs a terminated string, which a string_view does not promise, hence the copy.
  const std::string s(text);
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise reject a good number.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  // The end check refuses trailing characters, so "12x" gives none and not 12. A leading sign is
  // accepted.
  if (end != s.c_str() + s.size() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::string DayWord() { return QxGameLocaleString::GetLocaleString(QxGameLocaleString::COMMON_DAY); }

}  // namespace

const DateTime TimeHelper::dt_1970 = DateTime(1970, 1, 1);

int64_t TimeHelper::Get1970TimeStamp() { return nv1::Clock::NowUtcMilliseconds() / 1000; }

std::string TimeHelper::GetCurrentDateStr() { return DeviceTimeZone::Now().ToString("yyyy-MM-dd"); }

std::string TimeHelper::GetStringTimeWithSecond_BeiJing(int64_t timestamp) {
  return GetDateTimeBySecond_BeiJing(timestamp).ToString("yyyy-MM-dd");
}

// The result is a wall-clock value that already holds the offset. Adding the offset again, or
// passing it to something that expects universal time, would be 8 hours off.
DateTime TimeHelper::GetDateTimeBySecond_BeiJing(int64_t seconds) {
  return dt_1970.AddSeconds(seconds).AddSeconds(BEIJING_OFFSET_SECONDS);
}

int64_t TimeHelper::GetCurrentTimeStampSeconds() { return Get1970TimeStamp(); }

int64_t TimeHelper::GetCurrentTimeStampMilliseconds() { return nv1::Clock::NowUtcMilliseconds(); }

std::string TimeHelper::GetCurrentTimeStr() { return DeviceTimeZone::Now().ToString("hh:mm:ss"); }

std::string TimeHelper::GetCurrentDateTimeStr() { return DeviceTimeZone::Now().ToString(); }

std::string TimeHelper::GetCurrentDateStrForBeijing() { return GetStringDateTimeBySecond(Get1970TimeStamp()); }

std::string TimeHelper::GetStringDateTimeBySecond(int64_t seconds) {
  return GetDateTimeBySecond_BeiJing(seconds).ToString("yyyy-MM-dd HH:mm:ss");
}

std::string TimeHelper::GetTimeBySecond(int64_t seconds) {
  return GetDateTimeBySecond_BeiJing(seconds).ToString("HH:mm:ss");
}

int64_t TimeHelper::GetBeijingUnixTimeSeconds(std::string_view dateTimeStr) {
  const auto wall = DateTime::TryParse(dateTimeStr);
  // 0 is also the true answer for "1970-01-01 08:00:00", so a caller cannot tell that time from
  // unreadable text.
  if (!wall) return 0;
  return wall->ToUnixSeconds() - BEIJING_OFFSET_SECONDS;
}

DateTime TimeHelper::GetTime(int64_t TimeStamp, bool AccurateToMilliseconds) {
  return AccurateToMilliseconds ? DeviceTimeZone::ToLocalMilliseconds(TimeStamp) : DeviceTimeZone::ToLocal(TimeStamp);
}

TimeSpan TimeHelper::GetTodayLeftTimeSpan() {
  // Measured between instants, so a daylight-saving change tonight is counted.
  const int64_t nowMs = nv1::Clock::NowUtcMilliseconds();
  const DateTime midnight = DeviceTimeZone::ToLocalMilliseconds(nowMs).Date().AddDays(1);
  const int64_t midnightMs = DeviceTimeZone::ToUnixSeconds(midnight) * 1000;
  return TimeSpan((midnightMs - nowMs) * TimeSpan::TicksPerMillisecond);
}

// The division drops the fraction, so during the last second before midnight this already returns
// 0.
int64_t TimeHelper::GetTodayLeftSeconds() { return GetTodayLeftTimeSpan().Ticks() / TimeSpan::TicksPerSecond; }

// Counts midnights crossed, not 24-hour periods: 23:59:59 and the 00:00:00 one second later are 1
// day apart. The result is negative when seconds2 falls on an earlier day, which is why IsItNewDay
// stays false when the time goes backwards.
int64_t TimeHelper::GetNaturalDayDifference(int64_t seconds1, int64_t seconds2) {
  return BeijingDay(seconds2) - BeijingDay(seconds1);
}

int64_t TimeHelper::GetNaturalDayDifference_Abs(int64_t seconds1, int64_t seconds2) {
  return std::llabs(GetNaturalDayDifference(seconds1, seconds2));
}

bool TimeHelper::IsItNewDay(int64_t oldTime, int64_t newTime) { return GetNaturalDayDifference(oldTime, newTime) > 0; }

int64_t TimeHelper::GetDayDifference(DateTime utcDateTime1, DateTime utcDateTime2) {
  // The arguments are universal times, so they are shifted first and cut to the date afterwards;
  // cutting first would split the days at 08:00 UTC+8.
  const DateTime a = utcDateTime1.AddSeconds(BEIJING_OFFSET_SECONDS).Date();
  const DateTime b = utcDateTime2.AddSeconds(BEIJING_OFFSET_SECONDS).Date();
  return std::llabs((b - a).Days());
}

int TimeHelper::GetDaysOfTwoTime(int64_t startTime, int64_t endTime) {
  return DateTimeUtility::GetDaysOfTwoDateInt(GetDateTimeBySecond_BeiJing(startTime),
                                              GetDateTimeBySecond_BeiJing(endTime));
}

// Seconds from nowTime to the midnight that ends oldTime's UTC+8 day, and 0 once that midnight has
// passed. With oldTime 0 the midnight is 86400 - 28800 = 57600, so nowTime 50000 gives 7600 and
// 60000 gives 0.
int64_t TimeHelper::GetDiffSecondsFromZeroHour(int64_t nowTime, int64_t oldTime) {
  const int64_t nextMidnight = BeijingMidnight(BeijingDay(oldTime) + 1);
  return std::max<int64_t>(0, nextMidnight - nowTime);
}

// The target is on the following calendar day even when today's hour is still ahead: from 02:00
// with moreHours 5 it is tomorrow 05:00, 27 hours away. The result is a UTC+8 wall-clock value;
// GetTimeSecondsToNextDayXHours gives the same moment as a Unix time.
DateTime TimeHelper::GetDateTime_ToNextDayXHours(int64_t unixTimestamp, int moreHours) {
  return GetDateTimeBySecond_BeiJing(unixTimestamp).Date().AddDays(1).AddHours(moreHours);
}

int64_t TimeHelper::GetSecondsToNextDayXHours(int64_t unixTimestamp, int moreHours) {
  // Both operands carry the same 8-hour shift, so it cancels out and the difference is real
  // elapsed time.
  const TimeSpan left = GetDateTime_ToNextDayXHours(unixTimestamp, moreHours) - GetDateTimeBySecond_BeiJing(unixTimestamp);
  return left.Ticks() / TimeSpan::TicksPerSecond;
}

int64_t TimeHelper::GetTimeSecondsToNextDayXHours(int64_t unixTimestamp, int moreHours) {
  return GetDateTime_ToNextDayXHours(unixTimestamp, moreHours).ToUnixSeconds() - BEIJING_OFFSET_SECONDS;
}

bool TimeHelper::IsNextDayXHours(int64_t unixTimestamp1, int64_t unixTimestamp2, int moreHours) {
  // The boundary itself counts as reached, since the comparison is >=.
  return unixTimestamp2 >= GetTimeSecondsToNextDayXHours(unixTimestamp1, moreHours);
}

int64_t TimeHelper::GetTodayXHoursTimestamp(int64_t unixTimestamp, int moreHours) {
  // Read in UTC+8 like the date it is built on; reading the hour in the device's zone would
  // name another moment on every device outside UTC+8.
  return BeijingMidnight(BeijingDay(unixTimestamp)) + static_cast<int64_t>(moreHours) * 3600;
}

bool TimeHelper::IsAfterToday11AM(int64_t unixTimestamp) {
  // 39600 is 11 x 3600. 11:00:00 itself counts, and the answer falls back to false at the next
  // UTC+8 midnight, when the day it is measured from changes.
  return unixTimestamp >= BeijingMidnight(BeijingDay(unixTimestamp)) + 39600;
}

bool TimeHelper::IsItNewMonth(int64_t oldTime, int64_t newTime) {
  return IsItNewMonth(GetDateTimeBySecond_BeiJing(oldTime), GetDateTimeBySecond_BeiJing(newTime));
}

bool TimeHelper::IsItNewMonth(DateTime oldDateTime, DateTime newDateTime) {
  // Year first, then month: a larger month number in an earlier year is no new month.
  if (newDateTime.Year() != oldDateTime.Year()) return newDateTime.Year() > oldDateTime.Year();
  return newDateTime.Month() > oldDateTime.Month();
}

// This overload is true only when newTime is in a later week. The DateTime overload below is true
// for any two different weeks, an earlier new date included, so the two are not interchangeable.
bool TimeHelper::IsItNewWeek(int64_t oldTime, int64_t newTime) { return IsNewWeekISO(oldTime, newTime); }

bool TimeHelper::IsNewWeekISO(int64_t timestamp1, int64_t timestamp2) {
  return IsNewWeekISO(GetDateTimeBySecond_BeiJing(timestamp1), GetDateTimeBySecond_BeiJing(timestamp2));
}

bool TimeHelper::IsNewWeekISO(DateTime date1, DateTime date2) {
  const IsoWeek a = GetIsoWeek(date1);
  const IsoWeek b = GetIsoWeek(date2);
  // The year is compared first because week numbers restart: week 1 of 2021 comes after week 53 of
  // 2020.
  return b.year > a.year || (b.year == a.year && b.week > a.week);
}

TimeHelper::IsoWeek TimeHelper::GetIsoWeek(DateTime date) {
  // The week belongs to the year of its Thursday.
  const int isoWeekday = date.GetDayOfWeek() == DayOfWeek::Sunday ? 7 : static_cast<int>(date.GetDayOfWeek());
  // Moves to the Thursday of the same Monday-to-Sunday week. Sunday 2021-01-03 has isoWeekday 7,
  // so it moves back 3 days to 2020-12-31, day 366, giving (366 - 1) / 7 + 1 = week 53 of 2020.
  const DateTime thursday = date.Date().AddDays(4 - isoWeekday);
  return {thursday.Year(), (thursday.DayOfYear() - 1) / 7 + 1};
}

bool TimeHelper::IsItNewWeek(DateTime oldDateTime, DateTime newDateTime) {
  // ISO weeks, so the days around New Year that share one week count as one week, while a
  // real turn of the week at New Year still counts.
  return !(GetIsoWeek(oldDateTime) == GetIsoWeek(newDateTime));
}

int TimeHelper::GetWeekNumber(DateTime date) {
  // Monday-based calendar week, first four-day week = week 1.
  for (;;) {
    const int dayOfYear = date.DayOfYear() - 1;
    // The weekday of 1 January, Sunday being 0, correct only modulo 7: it can be negative, as 0 -
    // 2 = -2 for Sunday 2021-01-03, which stands for Friday.
    const int dayForJan1 = static_cast<int>(date.GetDayOfWeek()) - dayOfYear % 7;
    // Days from 1 January to the first Monday, 0 to 6. Adding 14 keeps the left side of %
    // positive, since C++ would otherwise give a negative remainder.
    int offset = (1 - dayForJan1 + 14) % 7;
    // With four or more days before the first Monday, the week holding 1 January is itself week 1,
    // so its start moves back to the Monday in the previous year.
    if (offset != 0 && offset >= 4) offset -= 7;
    const int day = dayOfYear - offset;
    if (day >= 0) return day / 7 + 1;
    // Repeats at most once, because the last day of a year lies well past the start of its week 1.
    // 2021-01-03 gives day 2 - 3 = -1, moves to 2020-12-31 and ends with 367 / 7 + 1 = 53.
    date = date.AddDays(-(dayOfYear + 1));  // the last day of the previous year
  }
}

int TimeHelper::GetWeekOfYear(DateTime dt) {
  const int dayOfYear = dt.DayOfYear() - 1;
  const int dayForJan1 = static_cast<int>(dt.GetDayOfWeek()) - dayOfYear % 7;
  // Days from the Monday on or before 1 January to 1 January itself. In 2021 that is 4 (a Friday),
  // so 3 January gives (2 + 4) / 7 + 1 = 1 and Monday 4 January gives (3 + 4) / 7 + 1 = 2.
  const int offset = (dayForJan1 - 1 + 14) % 7;
  return (dayOfYear + offset) / 7 + 1;
}

DateTime TimeHelper::GetWeekStartDate(int64_t timestamp) {
  const DateTime date = GetDateTimeBySecond_BeiJing(timestamp).Date();
  // Renumbers the weekdays to count from Monday: Monday 1 becomes 0 and Sunday 0 becomes 6, so a
  // Sunday goes back to the Monday before it.
  const int sinceMonday = (static_cast<int>(date.GetDayOfWeek()) + 6) % 7;
  return date.AddDays(-sinceMonday);
}

bool TimeHelper::IsNewWeekByStartDate(int64_t timestamp1, int64_t timestamp2) {
  // Comparing the Mondays as dates orders weeks across New Year without any week number.
  return GetWeekStartDate(timestamp2) > GetWeekStartDate(timestamp1);
}

void TimeHelper::GetWeekInfo(int64_t timestamp) {
  const IsoWeek iso = GetIsoWeek(GetDateTimeBySecond_BeiJing(timestamp));
  std::cout << "日期: " << dt_1970.AddSeconds(timestamp).ToString("yyyy-MM-dd dddd") << '\n'
            << "周一开始: " << GetWeekStartDate(timestamp).ToString("yyyy-MM-dd") << '\n'
            << "ISO周数: 第" << iso.year << "年第" << iso.week << "周" << '\n'
            << std::string(50, '-') << std::endl;
}

int TimeHelper::GetMonthLastDate(int year, int month) { return DateTime::DaysInMonth(year, month); }

std::string TimeHelper::GetLaterTimeStr(std::string_view timeStr1, std::string_view timeStr2) {
  return PickTimeStr(timeStr1, timeStr2, false);
}

std::string TimeHelper::GetEarlierTimeStr(std::string_view timeStr1, std::string_view timeStr2) {
  return PickTimeStr(timeStr1, timeStr2, true);
}

int TimeHelper::CompareTimeStr(std::string_view timeStr1, std::string_view timeStr2) {
  if (timeStr1.empty() && timeStr2.empty()) return 0;
  // An empty text sorts before a non-empty one, even one that cannot be read, because this is
  // settled before parsing.
  if (timeStr1.empty()) return -1;
  if (timeStr2.empty()) return 1;
  const auto a = ParseDateText(timeStr1);
  const auto b = ParseDateText(timeStr2);
  // A 0 therefore does not prove that the two texts name the same time.
  if (!a || !b) return 0;
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

std::string TimeHelper::AddDays(std::string_view timeStr, int days) {
  const auto date = ParseDateText(timeStr);
  // Unreadable text comes back unchanged, while a readable one is rewritten as a plain date and
  // loses any time of day.
  if (!date) return std::string(timeStr);
  return date->AddDays(days).ToString("yyyy-MM-dd");
}

int64_t TimeHelper::GetNaturalDayDiffByTimeStr(std::string_view timeStr1, std::string_view timeStr2) {
  const auto a = ParseDateText(timeStr1);
  const auto b = ParseDateText(timeStr2);
  if (!a || !b) return 0;
  return std::llabs((b->Date() - a->Date()).Days());
}

int64_t TimeHelper::StrToTimestamp(std::string_view timeText) {
  if (timeText.empty()) return 0;
  const auto local = DateTime::TryParse(timeText);
  if (!local) throw FormatError("TimeHelper.StrToTimestamp: not a date and time: " + std::string(timeText));
  return DeviceTimeZone::ToUnixSeconds(*local);
}

DateTime TimeHelper::StrToDateTime(std::string_view timeText, std::string_view format) {
  return DateTime::TryParseExact(timeText, format).value_or(DateTime::MinValue());
}

std::string TimeHelper::GetTimeStrByTimeSpan(TimeSpan timeSpan) {
  std::string text;
  // The day part appears only when it is not zero: 1 day 2 h 3 min 4 s reads "1天 02:03:04".
  if (timeSpan.Days() != 0) text = std::to_string(timeSpan.Days()) + "天 ";
  return text + AtLeastTwoDigits(timeSpan.Hours()) + ":" + AtLeastTwoDigits(timeSpan.Minutes()) + ":" +
         AtLeastTwoDigits(timeSpan.Seconds());
}

std::string TimeHelper::GetFormatDate(DateTime dt, char Separator) {
  const std::string sep(1, Separator);
  // The separator is joined on outside the patterns, so it is never read as a pattern character.
  return dt.ToString("yyyy") + sep + dt.ToString("MM") + sep + dt.ToString("dd");
}

std::string TimeHelper::GetFormatTime(DateTime dt, char Separator) {
  const std::string sep(1, Separator);
  // "hh" is the 12-hour clock and no half-day mark is added, so 15:04:05 reads 03:04:05.
  return dt.ToString("hh") + sep + dt.ToString("mm") + sep + dt.ToString("ss");
}

std::string TimeHelper::FormatDate(DateTime dateTime1, std::string_view dateMode) {
  static constexpr const char* kPatterns[] = {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd", "yyyy年MM月dd日",
                                              "MM-dd",      "MM/dd",               "MM月dd日",   "yyyy-MM",
                                              "yyyy/MM",    "yyyy年MM月"};
  // The digit is the index into kPatterns, so its order is part of the contract with callers, and
  // the '0' to '9' test relies on there being ten entries. Other modes get the default form.
  if (dateMode.size() == 1 && dateMode[0] >= '0' && dateMode[0] <= '9') return dateTime1.ToString(kPatterns[dateMode[0] - '0']);
  return dateTime1.ToString();
}

// DateTime1 is the past event and DateTime2 the moment it is seen from. From one full day on, the
// event's month and day are shown; from two hours, whole hours; below that, minutes up to 119.
std::string TimeHelper::DateDiff(DateTime DateTime1, DateTime DateTime2) {
  const TimeSpan span = DateTime2 - DateTime1;
  if (span.Days() >= 1) return std::to_string(DateTime1.Month()) + "月" + std::to_string(DateTime1.Day()) + "日";
  const int64_t hours = span.Ticks() / TimeSpan::TicksPerHour;
  if (hours >= 2) return std::to_string(hours) + "小时前";
  // Whole minutes of the span, so 1 h 30 min reads 90, not 30.
  return std::to_string(span.Ticks() / TimeSpan::TicksPerMinute) + "分钟前";
}

TimeSpan TimeHelper::DateDiff2(DateTime DateTime1, DateTime DateTime2) { return (DateTime2 - DateTime1).Duration(); }

// Rounds up by flooring the negated value: 61 gives -FloorDiv(-61, 60) = 2, 60 gives 1 and 0 gives
// 0.
int64_t TimeHelper::SecondToMinute(int64_t Second) { return -FloorDiv(-Second, 60); }

int TimeHelper::HHMMToSec(std::string_view hhmm) {
  if (hhmm.empty()) return 0;
  // Full-width colons count as colons.
  constexpr std::string_view fullWidthColon = "：";
  std::string text;
  for (size_t from = 0;;) {
    const size_t at = hhmm.find(fullWidthColon, from);
    text.append(hhmm.substr(from, at - from));  // to the end when none is left
    if (at == std::string_view::npos) break;
    text += ':';
    // The full-width colon takes several bytes in UTF-8, so the search must skip its whole length
    // and not one byte.
    from = at + fullWidthColon.size();
  }
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return -1;
  const size_t next = text.find(':', colon + 1);
  const auto hours = ParseStrictInt(std::string_view(text).substr(0, colon));
  // The minutes end at a second colon and whatever follows is ignored: "1:30:45" gives 5400.
  const auto minutes = ParseStrictInt(std::string_view(text).substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1));
  if (!hours || !minutes) return -1;
  // Computed in 64 bits because a large hour count times 3600 would overflow int before the range
  // check. Minutes are not limited to 59, so "1:90" gives 9000. Valid results are multiples of 60
  // and cannot be mistaken for the -1 of malformed text.
  const int64_t seconds = static_cast<int64_t>(*hours) * 3600 + static_cast<int64_t>(*minutes) * 60;
  if (seconds < INT_MIN || seconds > INT_MAX) return -1;
  return static_cast<int>(seconds);
}

DateTime TimeHelper::GetRandomTime(DateTime time1, DateTime time2) {
  const DateTime earlier = time1 < time2 ? time1 : time2;
  // Capped because the count is passed on as an int.
  const int64_t spanSeconds = std::min<int64_t>((time1 - time2).Duration().Ticks() / TimeSpan::TicksPerSecond, INT_MAX);
  // Less than a whole second apart leaves nothing to draw from, so time1 is returned even if it is
  // the later one.
  if (spanSeconds < 1) return time1;
  return earlier.AddSeconds(nv1::Random::Range(0, static_cast<int>(spanSeconds)));
}

std::string TimeHelper::GetTimeString(int64_t totalSeconds, bool isShowDay, bool isOnlyShowDay, bool isNoSeconds,
                                      bool isShowHour) {
  if (totalSeconds <= 0) return "--:--:--";
  std::string text;
  int64_t rest = totalSeconds;
  if (isShowDay) {
    const int64_t days = rest / kSecondsPerDay;
    if (days > 0) {
      rest %= kSecondsPerDay;
      text += std::to_string(days) + DayWord() + " ";
      // The text keeps its trailing space here. Below one full day this return is not reached, so
      // isOnlyShowDay has no effect and the clock form is used.
      if (isOnlyShowDay) return text;
    }
  }
  const int64_t hours = rest / 3600;
  // Hours leave the rest whether or not they are shown: 3700 without isShowHour reads "01:40".
  // Without isShowDay the hours run past 24, so 90000 reads "25:00:00" when hours and seconds are
  // shown.
  if (hours > 0) rest %= 3600;
  if (isShowHour) text += TwoDigits(hours) + ":";
  text += TwoDigits(rest / 60);
  if (!isNoSeconds) text.append(":").append(TwoDigits(rest % 60));
  return text;
}

}  // namespace nv1::game
