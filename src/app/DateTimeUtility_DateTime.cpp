/*
 * Turns calendar dates into one tick count from 0001-01-01 and back, formats and parses them, and
 * shifts them between Unix time and the device's zone. Year, month and day are not stored: they
 * are worked out from the ticks through a day number counted from 1970, so field reads cost a
 * conversion. Calendar input passes through TryCreate, which rejects impossible dates before ticks
 * are computed. TryFormat and TryParseExact share one pattern walker, while TryParse has its own
 * fixed grammar. Zone conversions add or subtract an offset in seconds, looked up afresh from the
 * process's zone setting.
 */
#include "src/app/DateTimeUtility_DateTime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/Errors.h"

namespace nv1::game {
namespace {

struct Civil {
  int64_t year;
  int month;
  int day;
};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counts years from March, so January and February belong to the year before and a leap day
  // falls at the year's end. For 1970-01-01 this gives year 1969, era 4, year of era 369, day of
  // year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Maps March to 0 and February to 11; (153 * n + 2) / 5 then gives the days before that month:
  // 0, 31, 61, 92 and so on.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, using the same March-based year. The two must keep the same epoch
// shift and month numbering, since AddMonths and DayOfYear go through both.
constexpr Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days already passed before dividing by 365, so the last day of a leap year
  // does not spill into the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted with the previous March-based year, so they get one year
  // back.
  return {yoe + era * 400 + (m <= 2), m, d};
}

// Rounds toward negative infinity where plain division rounds toward zero: FloorDiv(-1, 12) is -1,
// not 0. Month arithmetic and times before 1970 depend on it.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Plain division is enough here because valid ticks are never negative.
Civil CivilOf(int64_t ticks) { return CivilFromDays(ticks / TimeSpan::TicksPerDay - DateTime::DaysTo1970); }

bool ValidTicks(int64_t ticks) { return ticks >= 0 && ticks <= DateTime::MaxTicks; }

// Indexed by month - 1.
constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};
// Indexed by the DayOfWeek number, so Sunday has to stay first.
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// The width is a minimum and excludes the sign: 7 at width 2 gives "07", 2024 at width 3 stays
// "2024".
void AppendPadded(std::string& out, int64_t value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// One element of a date pattern: a field letter repeated `count` times, or literal text.
struct PatternToken {
  char field = 0;  // 0 for a literal
  int count = 0;
  std::string literal;
};

bool IsFieldLetter(char c) {
  return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'h' || c == 'm' || c == 's' || c == 'f' ||
         c == 'F' || c == 't';
}

// Walks a pattern; false when it is malformed (an unclosed quote, a trailing backslash, more
// than seven fraction digits).
template <typename Fn>
bool ForEachToken(std::string_view pattern, Fn&& fn) {
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    PatternToken token;
    if (IsFieldLetter(c)) {
      // A run of the same letter forms one token, so "yyyyMMdd" yields y x 4, M x 2 and d x 2
      // without separators.
      size_t j = i;
      while (j < pattern.size() && pattern[j] == c) ++j;
      token.field = c;
      token.count = static_cast<int>(j - i);
      if ((c == 'f' || c == 'F') && token.count > 7) return false;
      i = j;
    } else if (c == '\'' || c == '"') {
      const size_t close = pattern.find(c, i + 1);
      if (close == std::string_view::npos) return false;
      token.literal = std::string(pattern.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '\\') {
      if (i + 1 >= pattern.size()) return false;
      token.literal = std::string(1, pattern[i + 1]);
      i += 2;
    } else {
      token.literal = std::string(1, c);
      ++i;
    }
    // Tokens are handed over before the rest of the pattern is checked, so a caller must discard
    // what it has built when the walk returns false.
    fn(token);
  }
  return true;
}

// Reads greedily up to maxDigits and leaves further digits in place. On failure pos may already
// have moved and value may be partial, so callers give up rather than retry from there.
bool TakeDigits(std::string_view text, size_t& pos, int minDigits, int maxDigits, int64_t& value) {
  int n = 0;
  value = 0;
  while (pos < text.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++n;
  }
  return n >= minDigits;
}

// The pivot is 50: 49 becomes 2049 and 50 becomes 1950.
int TwoDigitYear(int64_t yy) { return static_cast<int>(yy < 50 ? 2000 + yy : 1900 + yy); }

bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
  // The first test must precede the subtraction, which is unsigned and would wrap if pos were past
  // the end.
  if (pos > text.size() || text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[pos + i])) != std::toupper(static_cast<unsigned char>(word[i])))
      return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
  // The month is tested before DaysInMonth is called, because that function raises on a bad month
  // while this one must return none.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    return std::nullopt;
  // DaysFromCivil gives -719162 for 0001-01-01, so adding DaysTo1970 makes that date day 0.
  const int64_t days = DaysFromCivil(year, month, day) + DaysTo1970;
  return DateTime(days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                  second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const auto made = TryCreate(year, month, day, hour, minute, second, millisecond);
  if (!made) throw ArgumentOutOfRangeError("DateTime: the date or time does not exist");
  ticks_ = made->ticks_;
}

DateTime DateTime::FromTicks(int64_t ticks) {
  // The private tick constructor does no check, so outside values have to be stopped here.
  if (!ValidTicks(ticks)) throw ArgumentOutOfRangeError("DateTime: ticks outside years 1 to 9999");
  return DateTime(ticks);
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
  return DateTime().AddDays(DaysTo1970).AddSeconds(seconds);
}

DateTime DateTime::FromUnixMilliseconds(int64_t milliseconds) {
  return DateTime().AddDays(DaysTo1970).Add(TimeSpan(milliseconds * TimeSpan::TicksPerMillisecond));
}

int64_t DateTime::ToUnixSeconds() const {
  // Half a second before 1970 gives -1; truncation would give 0 and merge it with the first second
  // after.
  return FloorDiv(ticks_ - DaysTo1970 * TimeSpan::TicksPerDay, TimeSpan::TicksPerSecond);
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) throw ArgumentOutOfRangeError("DateTime: month must be 1 to 12");
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DateTime::Year() const { return static_cast<int>(CivilOf(ticks_).year); }
int DateTime::Month() const { return CivilOf(ticks_).month; }
int DateTime::Day() const { return CivilOf(ticks_).day; }

DayOfWeek DateTime::GetDayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
  const Civil c = CivilOf(ticks_);
  // Subtracting the day number of 1 January accounts for leap days: 1 March is day 61 in 2024 and
  // day 60 in 2023.
  return static_cast<int>(ticks_ / TimeSpan::TicksPerDay - (DaysFromCivil(c.year, 1, 1) + DaysTo1970)) + 1;
}

DateTime DateTime::Add(TimeSpan span) const {
  const int64_t t = ticks_ + span.Ticks();
  // Both operands lie within +-2^62, so the sum cannot wrap before this check.
  if (span.Ticks() > MaxTicks || span.Ticks() < -MaxTicks || !ValidTicks(t))
    throw ArgumentOutOfRangeError("DateTime: the result leaves years 1 to 9999");
  return DateTime(t);
}

DateTime DateTime::AddUnits(int64_t count, int64_t ticksPerUnit) const {
  // Dividing the limit instead of multiplying the count keeps the product within 64 bits. For days
  // the bound is 3652058, so a larger count raises here; Add then checks the actual result.
  if (count > MaxTicks / ticksPerUnit || count < -MaxTicks / ticksPerUnit)
    throw ArgumentOutOfRangeError("DateTime: the result leaves years 1 to 9999");
  return Add(TimeSpan(count * ticksPerUnit));
}

DateTime DateTime::AddMonths(int months) const {
  const Civil c = CivilOf(ticks_);
  // Counts months from year 0 with January as 0. From 31 January 2024, adding 1 gives 24289, which
  // is year 2024, month 2; adding -1 gives 24287, which is December 2023.
  const int64_t total = c.year * 12 + (c.month - 1) + static_cast<int64_t>(months);
  const int64_t year = FloorDiv(total, 12);
  const int month = static_cast<int>(total - year * 12) + 1;
  if (year < 1 || year > 9999) throw ArgumentOutOfRangeError("DateTime: the result leaves years 1 to 9999");
  // 31 January 2024 plus one month becomes 29 February. The lowered day is not remembered, so
  // adding a month again gives 29 March, not 31 March.
  const int day = std::min(c.day, DaysInMonth(static_cast<int>(year), month));
  return DateTime(static_cast<int>(year), month, day) + TimeOfDay();
}

std::string DateTime::ToString(std::string_view pattern) const {
  auto text = TryFormat(pattern);
  if (!text) throw FormatError("DateTime: malformed date pattern: " + std::string(pattern));
  return std::move(*text);
}

std::optional<std::string> DateTime::TryFormat(std::string_view pattern) const {
  const Civil c = CivilOf(ticks_);
  std::string out;
  const bool wellFormed = ForEachToken(pattern, [&](const PatternToken& t) {
    switch (t.field) {
      case 0: out += t.literal; break;
      case 'y':
        // In 2005 "yy" gives "05" and "y" gives "5"; three or more letters print the full year,
        // zero-padded to the run's length.
        if (t.count == 2) AppendPadded(out, c.year % 100, 2);
        else if (t.count == 1) AppendPadded(out, c.year % 100, 1);
        else AppendPadded(out, c.year, t.count);
        break;
      case 'M':
        if (t.count >= 4) out += kMonthNames[c.month - 1];
        else if (t.count == 3) out += std::string(kMonthNames[c.month - 1]).substr(0, 3);
        else AppendPadded(out, c.month, t.count);
        break;
      case 'd':
        if (t.count >= 4) out += kDayNames[static_cast<int>(GetDayOfWeek())];
        else if (t.count == 3) out += std::string(kDayNames[static_cast<int>(GetDayOfWeek())]).substr(0, 3);
        else AppendPadded(out, c.day, t.count);
        break;
      case 'H': AppendPadded(out, Hour(), std::min(t.count, 2)); break;
      // Hours 0 and 12 both print as 12 on the 12-hour clock.
      case 'h': AppendPadded(out, Hour() % 12 == 0 ? 12 : Hour() % 12, std::min(t.count, 2)); break;
      case 'm': AppendPadded(out, Minute(), std::min(t.count, 2)); break;
      case 's': AppendPadded(out, Second(), std::min(t.count, 2)); break;
      case 'f':
      case 'F': {
        const int n = std::min(t.count, 7);
        int64_t fraction = ticks_ % TimeSpan::TicksPerSecond;
        // Drops digits from the right, so the fraction is cut and not rounded: 1234567 ticks under
        // "fff" print "123".
        for (int i = n; i < 7; ++i) fraction /= 10;
        std::string digits;
        AppendPadded(digits, fraction, n);
        if (t.field == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          // When no fraction digit is left, the point before it goes too, so "ss.FFF" on a whole
          // second prints just the seconds.
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 't': out += t.count == 1 ? (Hour() < 12 ? "A" : "P") : (Hour() < 12 ? "AM" : "PM"); break;
    }
  });
  // The text may be partly built when a malformed token turns up, so it is dropped.
  if (!wellFormed) return std::nullopt;
  return out;
}

std::string DateTime::ToString() const { return ToString("MM/dd/yyyy HH:mm:ss"); }

std::optional<DateTime> DateTime::TryParseExact(std::string_view text, std::string_view pattern) {
  // Fields absent from the pattern keep these values: "yyyy-MM" on "2024-03" gives 1 March 2024 at
  // midnight.
  int64_t year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, fractionTicks = 0;
  bool pm = false, hasDesignator = false, ok = true;
  size_t pos = 0;
  const bool wellFormed = ForEachToken(pattern, [&](const PatternToken& t) {
    // The walk cannot be stopped early, so later tokens are skipped after a failure. This also
    // protects substr below, which throws when a failed literal has pushed pos past the end.
    if (!ok) return;
    int64_t v = 0;
    switch (t.field) {
      case 0:
        ok = text.substr(pos).starts_with(t.literal);
        pos += t.literal.size();
        return;
      case 'y':
        if (t.count <= 2) {
          ok = TakeDigits(text, pos, t.count, 2, v);
          year = TwoDigitYear(v);
        } else {
          ok = TakeDigits(text, pos, t.count, std::max(t.count, 4), v);
          year = v;
        }
        return;
      // Month and day names are not read: three or more letters make the parse fail, though
      // TryFormat accepts them.
      case 'M': ok = t.count <= 2 && TakeDigits(text, pos, t.count, 2, month); return;
      case 'd': ok = t.count <= 2 && TakeDigits(text, pos, t.count, 2, day); return;
      case 'H': ok = TakeDigits(text, pos, std::min(t.count, 2), 2, hour); return;
      case 'h':
        ok = TakeDigits(text, pos, std::min(t.count, 2), 2, hour) && hour >= 1 && hour <= 12;
        // Turns 12 into 0 so that the PM step after the walk gives 12 for "12 PM", while "12 AM"
        // stays 0.
        hour %= 12;
        return;
      case 'm': ok = TakeDigits(text, pos, std::min(t.count, 2), 2, minute); return;
      case 's': ok = TakeDigits(text, pos, std::min(t.count, 2), 2, second); return;
      case 'f':
      case 'F': {
        const int n = std::min(t.count, 7);
        ok = TakeDigits(text, pos, t.field == 'f' ? n : 0, n, v);
        for (int i = n; i < 7; ++i) v *= 10;
        fractionTicks = v;
        return;
      }
      case 't': {
        hasDesignator = true;
        const std::string_view am = t.count == 1 ? "A" : "AM", pmWord = t.count == 1 ? "P" : "PM";
        pm = StartsWithNoCase(text, pos, pmWord);
        ok = pm || StartsWithNoCase(text, pos, am);
        pos += am.size();
        return;
      }
    }
  });
  // Text left over after the last token is a failure too.
  if (!wellFormed || !ok || pos != text.size()) return std::nullopt;
  if (hasDesignator && pm) hour += 12;
  // Upper bounds are tested on the 64-bit values before they are narrowed to int; zeros in year,
  // month or day are left for TryCreate to refuse.
  if (year > 9999 || month > 12 || day > 31 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  auto made = TryCreate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
                        static_cast<int>(minute), static_cast<int>(second));
  if (!made) return std::nullopt;
  // TryCreate goes no finer than milliseconds, so the fraction is added as ticks. It is below one
  // second, so it cannot pass the largest valid value.
  return DateTime(made->ticks_ + fractionTicks);
}

std::optional<DateTime> DateTime::TryParse(std::string_view input) {
  const std::string_view text = Trim(input);
  size_t pos = 0;
  int64_t a = 0, b = 0, c = 0;
  const size_t aStart = pos;
  if (!TakeDigits(text, pos, 1, 4, a)) return std::nullopt;
  const size_t aDigits = pos - aStart;
  if (pos >= text.size() || (text[pos] != '-' && text[pos] != '/' && text[pos] != '.')) return std::nullopt;
  const char sep = text[pos++];
  if (!TakeDigits(text, pos, 1, 2, b)) return std::nullopt;
  // Both separators must be the same character, so "2024-03/05" fails.
  if (pos >= text.size() || text[pos] != sep) return std::nullopt;
  ++pos;
  const size_t cStart = pos;
  if (!TakeDigits(text, pos, 1, 4, c)) return std::nullopt;
  int64_t year, month, day;
  // The length of the first number picks the order: three or four digits mean year first, one or
  // two mean month first, so "3/5/24" is 5 March 2024.
  if (aDigits >= 3) {
    year = a, month = b, day = c;
  } else {
    month = a, day = b;
    year = pos - cStart <= 2 ? TwoDigitYear(c) : c;
  }

  int64_t hour = 0, minute = 0, second = 0, fractionTicks = 0;
  // Trailing blanks were trimmed, so anything after the date has to start a time with at least
  // hours and minutes. A date alone means midnight.
  if (pos < text.size()) {
    if (text[pos] == 'T') {
      ++pos;
    } else if (std::isspace(static_cast<unsigned char>(text[pos]))) {
      while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    } else {
      return std::nullopt;
    }
    if (!TakeDigits(text, pos, 1, 2, hour) || pos >= text.size() || text[pos++] != ':' ||
        !TakeDigits(text, pos, 1, 2, minute))
      return std::nullopt;
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!TakeDigits(text, pos, 1, 2, second)) return std::nullopt;
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int64_t f = 0;
        const size_t fStart = pos;
        if (!TakeDigits(text, pos, 1, 7, f)) return std::nullopt;
        // Scales the digits read to seven places, so ".5" becomes 5000000 ticks, half a second.
        for (size_t i = pos - fStart; i < 7; ++i) f *= 10;
        fractionTicks = f;
      }
    }
    size_t p = pos;
    while (p < text.size() && text[p] == ' ') ++p;
    if (p < text.size()) {
      const bool isPm = StartsWithNoCase(text, p, "PM");
      // A zone suffix such as "Z" or "+08:00" ends up here and fails the parse.
      if (!isPm && !StartsWithNoCase(text, p, "AM")) return std::nullopt;
      if (hour < 1 || hour > 12) return std::nullopt;
      // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
      hour = hour % 12 + (isPm ? 12 : 0);
      pos = p + 2;
    }
    if (pos != text.size()) return std::nullopt;
  }
  if (year > 9999 || month > 12 || day > 31 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  auto made = TryCreate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
                        static_cast<int>(minute), static_cast<int>(second));
  if (!made) return std::nullopt;
  return DateTime(made->ticks_ + fractionTicks);
}

int64_t DeviceTimeZone::OffsetSecondsAt(int64_t unixSeconds) {
  // tzset each time: glibc's localtime_r reads the zone only once otherwise, and a changed TZ
  // must be seen (tests, and a device whose zone changes while the game runs).
  ::tzset();
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  // If the system cannot convert the instant, the offset falls back to 0 and local time equals
  // universal time.
  if (::localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

DateTime DeviceTimeZone::ToLocal(int64_t unixSeconds) {
  return DateTime::FromUnixSeconds(unixSeconds + OffsetSecondsAt(unixSeconds));
}

DateTime DeviceTimeZone::ToLocalMilliseconds(int64_t unixMilliseconds) {
  // Floors to the second, so an instant 1 ms before 1970 looks up the offset at second -1. The
  // milliseconds themselves are kept.
  const int64_t offsetMs = OffsetSecondsAt(FloorDiv(unixMilliseconds, 1000)) * 1000;
  return DateTime::FromUnixMilliseconds(unixMilliseconds + offsetMs);
}

int64_t DeviceTimeZone::ToUnixSeconds(DateTime local) {
  const int64_t wall = local.ToUnixSeconds();
  // The offset depends on the instant being sought, so the wall time is first treated as universal
  // time to get an estimate, and the offset is then read again there. If a zone goes from +1 to +2
  // hours at 01:00 universal time, local 01:30 first gets +2, giving 23:30 the day before; the
  // offset there is +1, so the answer is 00:30.
  const int64_t first = wall - OffsetSecondsAt(wall);
  return wall - OffsetSecondsAt(first);
}

DateTime DeviceTimeZone::Now() { return ToLocalMilliseconds(nv1::Clock::NowUtcMilliseconds()); }

}  // namespace nv1::game
