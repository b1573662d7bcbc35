/*
 * Parses, formats and compares calendar dates that may be absent. Text and variant inputs pass
 * through the ParseToDateValue overloads, which turn empty or unreadable input into nullopt; the
 * formatters then return an empty string and the difference functions 0 or an empty string. The
 * comparisons with the current date read the device time zone's clock on each call, so their
 * answers change over time.
 */
#include "src/app/DateTimeUtility.h"

#include <cmath>
#include <string>

namespace nv1::game {
namespace {

// Continues after the inserted text, so a replacement is never scanned again. The searched text
// must not be empty.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

DateTime Today() { return DeviceTimeZone::Now().Date(); }

}  // namespace

std::optional<DateTime> DateTimeUtility::ParseToDateValue(std::string_view dateString) {
  if (dateString.empty()) return std::nullopt;
  return DateTime::TryParse(dateString);
}

// Uses a stored date as it is and parses stored text; any other content gives nullopt.
std::optional<DateTime> DateTimeUtility::ParseToDateValue(const DateObject& dateObj) {
  if (const auto* date = std::get_if<DateTime>(&dateObj.value)) return *date;
  if (const auto* text = std::get_if<std::string>(&dateObj.value)) return ParseToDateValue(std::string_view(*text));
  return std::nullopt;
}

std::optional<DateTime> DateTimeUtility::ConvertObjectToNullableDate(const DateObject& obj) {
  return ParseToDateValue(obj);
}

// On failure dtValue is overwritten with the minimum date, so only the return value tells whether
// it is real.
bool DateTimeUtility::ParseToDateValue_v2(std::string_view dateString, DateTime& dtValue) {
  const auto parsed = ParseToDateValue(dateString);
  dtValue = parsed.value_or(DateTime::MinValue());
  return parsed.has_value();
}

std::string DateTimeUtility::FormatDate(std::string_view dateString) { return FormatDate(ParseToDateValue(dateString)); }

std::string DateTimeUtility::FormatDate(std::optional<DateTime> date) {
  return date ? date->ToString("yyyy-MM-dd") : std::string();
}

std::string DateTimeUtility::FormatDate(const DateObject& date) { return FormatDate(ParseToDateValue(date)); }

std::string DateTimeUtility::FormatDateTime(const DateObject& date) {
  const auto value = ParseToDateValue(date);
  return value ? value->ToString("yyyy-MM-dd HH:mm") : std::string();
}

std::optional<std::string> DateTimeUtility::FormatDateTime(DateTime dateValue, std::string_view dataFormat) {
  return dateValue.TryFormat(dataFormat);
}

// Counts whole months: the last one counts only when the end day reaches the start day. From
// 2023-11-15 to 2024-02-14 the months differ by 3, but 14 < 15 leaves 2.
int DateTimeUtility::GetMonthsOfTwoDate(std::optional<DateTime> startDate, std::optional<DateTime> endDate) {
  if (!startDate || !endDate) return 0;
  int months = (endDate->Year() - startDate->Year()) * 12 + endDate->Month() - startDate->Month();
  if (endDate->Day() < startDate->Day()) --months;
  return months;
}

// Built on whole months, so spare days are lost: 7 months are 0.5833 years and give 0.58.
double DateTimeUtility::GetYearsOfTwoDate(std::optional<DateTime> startDate, std::optional<DateTime> endDate) {
  if (!startDate || !endDate) return 0;
  // Halves away from zero, as formatting with two decimals does.
  return std::round(GetMonthsOfTwoDate(startDate, endDate) / 12.0 * 100.0) / 100.0;
}

// A missing date gives an empty string here, whereas the int variant returns 0, the same as for
// equal dates.
std::string DateTimeUtility::GetDaysOfTwoDate(std::optional<DateTime> startDate, std::optional<DateTime> endDate) {
  if (!startDate || !endDate) return {};
  return std::to_string((*endDate - *startDate).Days());
}

int DateTimeUtility::GetDaysOfTwoDateInt(std::optional<DateTime> startDate, std::optional<DateTime> endDate) {
  if (!startDate || !endDate) return 0;
  return static_cast<int>((*endDate - *startDate).Days());
}

DateTime DateTimeUtility::GetStartDateOfMonth(int year, int month) { return DateTime(year, month, 1); }

// Steps back from the first of the next month, which settles month lengths and leap years: 2024-02
// goes to March 1 and then to February 29.
DateTime DateTimeUtility::GetEndDateOfMonth(int year, int month) {
  return GetStartDateOfMonth(year, month).AddMonths(1).AddDays(-1);
}

// Expects quarters 1 to 4: quarter 2 gives 3·2 - 2 = 4, April.
DateTime DateTimeUtility::GetStartDateOfQuarter(int year, int quarter) { return DateTime(year, 3 * quarter - 2, 1); }

DateTime DateTimeUtility::GetEndDateOfQuarter(int year, int quarter) {
  return GetStartDateOfQuarter(year, quarter).AddMonths(3).AddDays(-1);
}

// Only 6 selects January; every other value gives July.
DateTime DateTimeUtility::GetStartDateOfHalfYear(int year, int halfYear) {
  return DateTime(year, halfYear == 6 ? 1 : 7, 1);
}

int DateTimeUtility::GetQuarter(DateTime input) { return MonthConvertToQuarter(input.Month()); }

// Division by three rounded up: month 4 gives 1 + 1 = 2, month 6 gives 2 + 0 = 2.
int DateTimeUtility::MonthConvertToQuarter(int month) { return month / 3 + (month % 3 > 0 ? 1 : 0); }

// Weeks run from Sunday (0) to Saturday, and Number shifts by whole weeks. For Wednesday
// 2024-05-15, Monday and 0 the shift is 1 - 3 = -2 days, May 13.
DateTime DateTimeUtility::GetWeekUpOfDate(DateTime dt, DayOfWeek weekday, int Number) {
  return dt.AddDays(static_cast<int>(weekday) + 7 * Number - static_cast<int>(dt.GetDayOfWeek()));
}

// WeekStart 1 begins weeks on Monday, 2 on Sunday; other values return 0. June 2024 starts on a
// Saturday (6): with Monday weeks the 2nd gives (6 + 2 - 2) / 7 + 1 = 1 and the 3rd gives 2, while
// with Sunday weeks the 2nd is already in week 2.
int DateTimeUtility::WeekOfMonth(DateTime day, int WeekStart) {
  const DayOfWeek first = GetStartDateOfMonth(day.Year(), day.Month()).GetDayOfWeek();
  if (WeekStart == 1) {
    const int b = first == DayOfWeek::Sunday ? 7 : static_cast<int>(first);
    return (b + day.Day() - 2) / 7 + 1;
  }
  if (WeekStart == 2) {
    // Days the month's first day lies after Sunday; counting them in keeps the days before the
    // first Sunday in week 1.
    return (static_cast<int>(first) + day.Day() - 1) / 7 + 1;
  }
  return 0;
}

// Includes both the start year and the current one; a start in the future gives an empty list.
std::vector<int> DateTimeUtility::GetYearArray(int start) {
  std::vector<int> years;
  for (int y = start, now = Today().Year(); y <= now; ++y) years.push_back(y);
  return years;
}

// Rewrites the text into a date on the first of the month: "2024年3月" becomes "2024-3-1".
std::optional<DateTime> DateTimeUtility::ParseYearMonthToDateTimeValue(std::string_view ymString) {
  std::string text(ymString);
  ReplaceAll(text, "年", "-");
  ReplaceAll(text, "月", "-1");
  return ParseToDateValue(std::string_view(text));
}

std::string DateTimeUtility::ParseDateToYearMonth(const DateObject& dt) {
  const auto date = ParseToDateValue(dt);
  if (!date) return {};
  return std::to_string(date->Year()) + "年" + std::to_string(date->Month()) + "月";
}

std::string DateTimeUtility::ParseDateToFullDate(const DateObject& dt) {
  const auto date = ParseToDateValue(dt);
  if (!date) return {};
  return std::to_string(date->Year()) + "年" + std::to_string(date->Month()) + "月" + std::to_string(date->Day()) +
         "日";
}

// True only for a quarter after the current one. seq counts years from 1, so year 2023 with seq 2
// and quarter 3 gives 20243, which is later than 20242, the second quarter of 2024.
bool DateTimeUtility::CompareCurrentQuarter(int year, int quarter, int seq) {
  const DateTime today = Today();
  const long long current = static_cast<long long>(today.Year()) * 10 + GetQuarter(today);
  const long long given = static_cast<long long>(year + seq - 1) * 10 + quarter;
  return current < given;
}

// Here className is used as the starting year and outSeq counts from 1: 2023, 2 and month 3 give
// 202403. The current month itself is not bigger.
bool DateTimeUtility::IsBiggerCurrentDate(int className, int outSeq, int month) {
  const DateTime today = Today();
  const long long current = static_cast<long long>(today.Year()) * 100 + today.Month();
  // The month takes two digits on both sides, so March is 03 and compares as a month.
  const long long given = static_cast<long long>(className + outSeq - 1) * 100 + month;
  return current < given;
}

bool DateTimeUtility::CompareCurrentYearMonth(int year, int month) {
  const DateTime today = Today();
  // Day 2 against day 1 makes the current month fail the comparison, so only later months return
  // true.
  return DateTime(today.Year(), today.Month(), 2) <= DateTime(year, month, 1);
}

// Moves Sunday from 0 to 7, so that the week runs from Monday 1 to Sunday 7.
int DateTimeUtility::DayOfWeekToCNWeek(DayOfWeek week) {
  return week == DayOfWeek::Sunday ? 7 : static_cast<int>(week);
}

}  // namespace nv1::game
