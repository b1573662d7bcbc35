#pragma once
// Calendar parsing and formatting on optional dates, quarters, months and weeks. Texts are
// read the invariant culture's way without a pattern (DateTime::TryParse); "current" means the
// device's local date now, from the engine's wall clock.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "src/app/DateTimeUtility_DateTime.h"

namespace nv1::game {

class DateTimeUtility {
 public:
  // A loosely typed value that may hold a date: nothing, a text to parse, or a date. Built
  // explicitly, so a text or a date never picks these overloads by accident.
  struct DateObject {
    DateObject() = default;
    explicit DateObject(std::string text) : value(std::move(text)) {}
    explicit DateObject(DateTime date) : value(date) {}
    std::variant<std::monostate, std::string, DateTime> value;
  };

  static std::optional<DateTime> ParseToDateValue(std::string_view dateString);
  static std::optional<DateTime> ParseToDateValue(const DateObject& dateObj);
  static std::optional<DateTime> ConvertObjectToNullableDate(const DateObject& obj);
  // dtValue is DateTime::MinValue() when the parse fails.
  static bool ParseToDateValue_v2(std::string_view dateString, DateTime& dtValue);

  // "yyyy-MM-dd"; empty when absent or unparsable.
  static std::string FormatDate(std::string_view dateString);
  static std::string FormatDate(std::optional<DateTime> date);
  static std::string FormatDate(const DateObject& date);
  // "yyyy-MM-dd HH:mm"; empty when absent or unparsable.
  static std::string FormatDateTime(const DateObject& date);
  // None when the pattern is malformed.
  static std::optional<std::string> FormatDateTime(DateTime dateValue, std::string_view dataFormat);

  static int GetMonthsOfTwoDate(std::optional<DateTime> startDate, std::optional<DateTime> endDate);
  // Months / 12 rounded to two decimals.
  static double GetYearsOfTwoDate(std::optional<DateTime> startDate, std::optional<DateTime> endDate);
  static std::string GetDaysOfTwoDate(std::optional<DateTime> startDate, std::optional<DateTime> endDate);
  static int GetDaysOfTwoDateInt(std::optional<DateTime> startDate, std::optional<DateTime> endDate);

  static DateTime GetStartDateOfMonth(int year, int month);
  static DateTime GetEndDateOfMonth(int year, int month);
  static DateTime GetStartDateOfQuarter(int year, int quarter);
  static DateTime GetEndDateOfQuarter(int year, int quarter);
  // 1 January when halfYear is 6, else 1 July.
  static DateTime GetStartDateOfHalfYear(int year, int halfYear);
  static int GetQuarter(DateTime input);
  static int MonthConvertToQuarter(int month);

  static DateTime GetWeekUpOfDate(DateTime dt, DayOfWeek weekday, int Number);
  // Week of the month that holds the day: WeekStart 1 for weeks starting on Monday, 2 for
  // weeks starting on Sunday; other values give 0.
  static int WeekOfMonth(DateTime day, int WeekStart);
  static std::vector<int> GetYearArray(int start);

  // "2024年3月" read as 1 March 2024.
  static std::optional<DateTime> ParseYearMonthToDateTimeValue(std::string_view ymString);
  static std::string ParseDateToYearMonth(const DateObject& dt);  // "{0}年{1}月"
  static std::string ParseDateToFullDate(const DateObject& dt);   // "{0}年{1}月{2}日"

  static bool CompareCurrentQuarter(int year, int quarter, int seq);
  static bool IsBiggerCurrentDate(int className, int outSeq, int month);
  static bool CompareCurrentYearMonth(int year, int month);
  // Sunday becomes 7; other days keep their number.
  static int DayOfWeekToCNWeek(DayOfWeek week);
};

}  // namespace nv1::game
