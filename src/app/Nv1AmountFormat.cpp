/*
 * Writes whole amounts with thousands separators: the one-argument Grouped looks up the current
 * language, and the two-argument form asks GroupSeparator for the mark.
 */
#include "src/app/Nv1AmountFormat.h"

#include "src/app/Nv1LanguageSettings.h"

namespace nv1::game {

std::string_view Nv1AmountFormat::GroupSeparator(Qx_Language_Type language) {
  switch (language) {
    case Qx_Language_Type::German:
    case Qx_Language_Type::Spanish:
    case Qx_Language_Type::PortugueseBrazil:
    case Qx_Language_Type::Indonesian: return ".";
    case Qx_Language_Type::French: return "\xC2\xA0";  // U+00A0, so an amount never breaks
    default: return ",";
  }
}

std::string Nv1AmountFormat::Grouped(int64_t amount, Qx_Language_Type language) {
  // Through the unsigned magnitude, so the smallest int64 has its digits too.
  const bool negative = amount < 0;
  // Subtracting from zero after the cast wraps modulo 2^64, whereas negating the smallest int64
  // directly would overflow.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  const std::string digits = std::to_string(magnitude);
  const std::string_view separator = GroupSeparator(language);
  std::string text = negative ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever a multiple of three digits remains: 1234567 is split at i = 1
    // and i = 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
    text += digits[i];
  }
  return text;
}

std::string Nv1AmountFormat::Grouped(int64_t amount) {
  return Grouped(amount, Nv1LanguageSettings::CurrentLanguage());
}

}  // namespace nv1::game
