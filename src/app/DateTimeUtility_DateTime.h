#pragma once
// The calendar values the time helpers work on: `TimeSpan` (a signed duration), `DateTime`
// (a wall-clock date and time without a zone, proleptic Gregorian, years 1 to 9999) and
// `DeviceTimeZone` (the device's zone, converting Unix times to and from its wall clock).
// Both values count 100 ns ticks, so arithmetic on them is exact.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nv1::game {

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  static constexpr TimeSpan FromSeconds(int64_t s) { return TimeSpan(s * TicksPerSecond); }
  static constexpr TimeSpan FromMinutes(int64_t m) { return TimeSpan(m * TicksPerMinute); }
  static constexpr TimeSpan FromHours(int64_t h) { return TimeSpan(h * TicksPerHour); }
  static constexpr TimeSpan FromDays(int64_t d) { return TimeSpan(d * TicksPerDay); }

  constexpr int64_t Ticks() const { return ticks_; }
  // Components, each truncated toward zero and carrying the span's sign.
  constexpr int64_t Days() const { return ticks_ / TicksPerDay; }
  constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
  constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  constexpr TimeSpan Duration() const { return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_); }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

enum class DayOfWeek { Sunday = 0, Monday = 1, Tuesday = 2, Wednesday = 3, Thursday = 4, Friday = 5, Saturday = 6 };

class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  // Days from 0001-01-01 to 1970-01-01.
  static constexpr int64_t DaysTo1970 = 719'162;

  // 0001-01-01 00:00:00, also the value a failed parse gives where a date is required.
  constexpr DateTime() = default;
  // Raises ArgumentOutOfRangeError for a date or time that does not exist.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
  static DateTime FromTicks(int64_t ticks);  // raises ArgumentOutOfRangeError outside 1..9999
  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return FromTicks(MaxTicks); }
  static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int millisecond = 0);

  // 1970-01-01 00:00:00 plus the seconds (or milliseconds), as a wall-clock value.
  static DateTime FromUnixSeconds(int64_t seconds);
  static DateTime FromUnixMilliseconds(int64_t milliseconds);
  // Whole seconds since 1970-01-01 00:00:00 of this wall-clock value, rounded down.
  int64_t ToUnixSeconds() const;

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  constexpr int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
  DayOfWeek GetDayOfWeek() const;
  int DayOfYear() const;
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

  // Each raises ArgumentOutOfRangeError when the result leaves years 1 to 9999.
  DateTime Add(TimeSpan span) const;
  DateTime AddSeconds(int64_t seconds) const { return AddUnits(seconds, TimeSpan::TicksPerSecond); }
  DateTime AddHours(int64_t hours) const { return AddUnits(hours, TimeSpan::TicksPerHour); }
  DateTime AddDays(int64_t days) const { return AddUnits(days, TimeSpan::TicksPerDay); }
  // The day of month is lowered to the last day of the target month when needed.
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const { return AddMonths(years * 12); }

  TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }
  DateTime operator+(TimeSpan s) const { return Add(s); }
  DateTime operator-(TimeSpan s) const { return Add(-s); }
  constexpr auto operator<=>(const DateTime&) const = default;

  // Custom date pattern with the invariant culture's names: yyyy yy MMMM MMM MM M dddd ddd dd d
  // HH H hh h mm m ss s f... tt t, ':' and '/' as they stand, 'quoted' or "quoted" literals and
  // \-escapes; every other character (CJK included) is copied. A malformed pattern (unclosed
  // quote, trailing backslash, more than seven f) raises FormatError.
  std::string ToString(std::string_view pattern) const;
  // The same; none for a malformed pattern.
  std::optional<std::string> TryFormat(std::string_view pattern) const;
  // The invariant general form "MM/dd/yyyy HH:mm:ss".
  std::string ToString() const;

  // Reads a date the way the invariant culture does without a pattern: year-month-day with '-',
  // '/' or '.', or month/day/year; then optionally ('T' or blanks) H:mm[:ss[.fraction]] with an
  // optional AM/PM. Surrounding white space is allowed; anything else fails.
  static std::optional<DateTime> TryParse(std::string_view text);
  // Reads text that matches the pattern exactly (numeric fields, literals, tt).
  static std::optional<DateTime> TryParseExact(std::string_view text, std::string_view pattern);

 private:
  constexpr explicit DateTime(int64_t ticks) : ticks_(ticks) {}
  // Adds count x ticksPerUnit, checking the range before the product can overflow.
  DateTime AddUnits(int64_t count, int64_t ticksPerUnit) const;
  int64_t ticks_ = 0;
};

// The device's time zone as the process environment gives it (TZ, else the system zone).
class DeviceTimeZone {
 public:
  // Local minus universal time, in seconds, at that instant (daylight saving included).
  static int64_t OffsetSecondsAt(int64_t unixSeconds);
  // The local wall-clock date and time of a Unix time.
  static DateTime ToLocal(int64_t unixSeconds);
  static DateTime ToLocalMilliseconds(int64_t unixMilliseconds);
  // The Unix time a local wall-clock value names; in a repeated or skipped hour of a
  // daylight-saving change it is one of the instants next to it.
  static int64_t ToUnixSeconds(DateTime local);
  // Now, from the engine's wall clock.
  static DateTime Now();
};

}  // namespace nv1::game
