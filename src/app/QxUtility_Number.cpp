/*
 * Parses numbers in two stages. Scanner walks the text once and collects sign, digits and exponent
 * as the style allows; ToInteger or ToFloating then converts these parts, chosen by the target
 * type. Malformed or out-of-range text gives an empty optional instead of an exception, so callers
 * decide whether to skip, default or throw. No state is shared between calls.
 */
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>

#include "src/app/QxUtility.h"

namespace nv1::game {
namespace {

// A number as its parts: sign, digits before and after the point, decimal exponent.
struct ScannedNumber {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  int64_t exponent = 0;
};

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view kCurrencySign = "¤";

// Good for one Scan, as pos_ only moves forward. It holds a view, so the text must outlive it.
class Scanner {
 public:
  Scanner(std::string_view text, QxUtility::NumberStyle style) : text_(text), style_(style) {}

  // Succeeds only if the whole text is used up. White space is skipped at the two ends only, so "
  // 5 " is read but "- 5" is not.
  std::optional<ScannedNumber> Scan() {
    using Style = QxUtility::NumberStyle;
    const bool lenient = style_ == Style::Lenient;
    ScannedNumber n;
    SkipWhite();
    bool parentheses = false, signSeen = false, currencySeen = false;
    if (lenient && Take('(')) parentheses = true;
    // Leading sign and currency sign, in either order.
    for (int i = 0; i < 2; ++i) {
      if (!signSeen && (Peek('+') || Peek('-'))) {
        n.negative = text_[pos_++] == '-';
        signSeen = true;
      } else if (lenient && !currencySeen && TakeCurrency()) {
        currencySeen = true;
      }
    }
    // Commas are skipped without checking the size of digit groups, so "1,2" reads as 12 in every
    // style but Integer. A list must therefore be split before its pieces come here.
    const bool thousands = style_ != Style::Integer;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (IsDigit(c)) {
        n.integerDigits += c;
      } else if (c == ',' && thousands && !n.integerDigits.empty()) {
        // thousands separators are allowed anywhere after the first digit
      } else {
        break;
      }
      ++pos_;
    }
    if (style_ != Style::Integer && Take('.')) {
      while (pos_ < text_.size() && IsDigit(text_[pos_])) n.fractionDigits += text_[pos_++];
    }
    if (n.integerDigits.empty() && n.fractionDigits.empty()) return std::nullopt;
    if (style_ != Style::Integer && (Peek('e') || Peek('E'))) {
      ++pos_;
      bool expNegative = false;
      if (Peek('+') || Peek('-')) expNegative = text_[pos_++] == '-';
      if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return std::nullopt;
      // Once e reaches a million, further digits are read but not added, so it stays at or below
      // 9999999 and cannot overflow.
      int64_t e = 0;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) {
        // Beyond this every value is zero or out of range anyway.
        if (e < 1'000'000) e = e * 10 + (text_[pos_] - '0');
        ++pos_;
      }
      n.exponent = expNegative ? -e : e;
    }
    if (lenient) {
      // Currency is tried before and after the trailing sign, so both "5¤-" and "5-¤" give -5.
      if (!currencySeen && TakeCurrency()) currencySeen = true;
      if (!signSeen && !parentheses && (Peek('+') || Peek('-'))) {
        n.negative = text_[pos_++] == '-';
        signSeen = true;
      }
      if (!currencySeen) TakeCurrency();
      // Parentheses mean negative, as in "(5)" for -5, and exclude a sign of their own: "(-5)"
      // fails.
      if (parentheses) {
        if (signSeen || !Take(')')) return std::nullopt;
        n.negative = true;
      }
    }
    SkipWhite();
    if (pos_ != text_.size()) return std::nullopt;
    return n;
  }

 private:
  bool Peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++pos_;
    return true;
  }
  bool TakeCurrency() {
    if (text_.substr(pos_).starts_with(kCurrencySign)) {
      pos_ += kCurrencySign.size();
      return true;
    }
    return false;
  }
  void SkipWhite() {
    while (pos_ < text_.size() && IsWhite(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  QxUtility::NumberStyle style_;
  size_t pos_ = 0;
};

template <class T>
std::optional<T> ToInteger(const ScannedNumber& n) {
  // All digits as one integer with a decimal exponent; a non-zero digit after the point fails.
  std::string digits = n.integerDigits + n.fractionDigits;
  // For "1.50e1" the digits are "150" and the exponent is 1 - 2 = -1; the loop below drops one
  // zero, which leaves "15" and 0. For "1.5" the last digit is 5, the exponent stays at -1 and the
  // result is none.
  int64_t exponent = n.exponent - static_cast<int64_t>(n.fractionDigits.size());
  const size_t firstNonZero = digits.find_first_not_of('0');
  // Zero is settled here whatever its sign or exponent, so magnitude is at least 1 further down.
  if (firstNonZero == std::string::npos) return T{0};
  digits.erase(0, firstNonZero);
  while (exponent < 0 && !digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  if (exponent < 0) return std::nullopt;
  // The largest uint64_t has 20 digits, so longer numbers cannot fit. Checking first also keeps a
  // huge exponent from appending millions of zeros.
  if (static_cast<int64_t>(digits.size()) + exponent > 20) return std::nullopt;
  digits.append(static_cast<size_t>(exponent), '0');
  uint64_t magnitude = 0;
  for (char c : digits) {
    const uint64_t d = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, because unsigned overflow would wrap around unnoticed.
    if (magnitude > (UINT64_MAX - d) / 10) return std::nullopt;
    magnitude = magnitude * 10 + d;
  }
  using Limits = std::numeric_limits<T>;
  if (n.negative) {
    // |min| of a signed type is max + 1; an unsigned type takes only zero, handled above.
    if constexpr (!Limits::is_signed) {
      return std::nullopt;
    } else {
      if (magnitude > static_cast<uint64_t>(Limits::max()) + 1) return std::nullopt;
      // Subtracting 1 before negating keeps the smallest int64_t in range: 2^63 itself does not
      // fit the signed type, but 2^63 - 1 does.
      return static_cast<T>(-static_cast<int64_t>(magnitude - 1) - 1);
    }
  }
  if (magnitude > static_cast<uint64_t>(Limits::max())) return std::nullopt;
  return static_cast<T>(magnitude);
}

template <class T>
std::optional<T> ToFloating(const ScannedNumber& n) {
  std::string text = n.negative ? "-" : "";
  text += n.integerDigits.empty() ? "0" : n.integerDigits;
  if (!n.fractionDigits.empty()) text.append(".").append(n.fractionDigits);
  text.append("e").append(std::to_string(n.exponent));
  T value{};
  // from_chars ignores the locale, so '.' is the decimal point on every machine.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Too small to represent is zero; too large is out of range.
    const bool tiny = n.exponent < 0 || n.integerDigits.find_first_not_of('0') == std::string::npos;
    if (!tiny) return std::nullopt;
    return n.negative ? -T{0} : T{0};
  }
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

template <class T>
std::optional<T> QxUtility::ParseNumber(std::string_view text, NumberStyle style) {
  const std::optional<ScannedNumber> scanned = Scanner(text, style).Scan();
  if (!scanned) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    return ToFloating<T>(*scanned);
  } else {
    return ToInteger<T>(*scanned);
  }
}

// The template is defined in this source file, so other files can link only against the types
// instantiated here; a new type needs its own line.
template std::optional<int32_t> QxUtility::ParseNumber<int32_t>(std::string_view, NumberStyle);
template std::optional<int64_t> QxUtility::ParseNumber<int64_t>(std::string_view, NumberStyle);
template std::optional<uint32_t> QxUtility::ParseNumber<uint32_t>(std::string_view, NumberStyle);
template std::optional<float> QxUtility::ParseNumber<float>(std::string_view, NumberStyle);
template std::optional<double> QxUtility::ParseNumber<double>(std::string_view, NumberStyle);

}  // namespace nv1::game
