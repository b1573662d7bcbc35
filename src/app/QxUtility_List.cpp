/*
 * Turns delimited text into lists, lists of lists, vectors and a map, and packs a list of ints
 * into a bit mask. Text first goes through Prepare, which trims it and replaces full-width signs;
 * it then loses trailing separators and is cut by SplitKeepingEmpty. From there two policies
 * apply: the lenient helpers drop pieces that are not numbers, while the strict ones throw
 * FormatError on the first such piece. Most Get methods put the caller's default in place of an
 * empty result. No state is kept between calls.
 */
#include <cctype>

#include "src/app/QxUtility.h"

namespace nv1::game {
namespace {

// The cast to unsigned char matters: isspace is undefined for negative values, which bytes of
// multi-byte characters have where char is signed. The result is a view into the caller's text and
// must not outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Trimmed, with the full-width signs replaced; none for blank text.
std::optional<std::string> Prepare(std::string_view text) {
  const std::string_view trimmed = Trim(text);
  if (trimmed.empty()) return std::nullopt;
  return QxUtility::ReplaceChineseSymbol(trimmed);
}

// Takes off one separator at most: with ',' the text "1,2,," becomes "1,2,", and the split still
// gives an empty last piece.
void DropTrailing(std::string& text, char sep) {
  if (!text.empty() && text.back() == sep) text.pop_back();
}

// Gives one piece more than there are separators, so the result is never empty: "a,,b" gives "a",
// "" and "b", and empty text gives one empty piece.
std::vector<std::string> SplitKeepingEmpty(std::string_view text, char sep) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    pieces.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

// Pieces that fail to parse leave no gap, so later numbers move up: "1,x,3" gives 1 and 3.
template <class T>
std::vector<T> LenientNumbers(const std::vector<std::string>& pieces) {
  std::vector<T> out;
  for (const std::string& p : pieces) {
    if (auto v = QxUtility::ParseNumber<T>(p)) out.push_back(*v);
  }
  return out;
}

// Picks the style by type, so an integer piece may not hold the point or exponent that a floating
// one may. An empty piece has no digits and throws too.
template <class T>
T StrictNumber(const std::string& piece) {
  constexpr auto style = std::is_floating_point_v<T> ? QxUtility::NumberStyle::Float : QxUtility::NumberStyle::Integer;
  if (auto v = QxUtility::ParseNumber<T>(piece, style)) return *v;
  throw FormatError("[QxUtility] not a number: \"" + piece + "\"");
}

// The size check runs on the numbers that parsed, so the split gets 0 to keep it from filtering on
// raw pieces first. With matchingNum 2, the group "1,x,2" is kept as 1 and 2, while "1,x" is
// dropped.
template <class T>
std::vector<std::vector<T>> LenientGroups(std::string_view text, int matchingNum, char firstSep, char secondSep) {
  std::vector<std::vector<T>> out;
  for (const auto& group : QxUtility::SplitTextByTwoSep(text, 0, firstSep, secondSep)) {
    std::vector<T> numbers = LenientNumbers<T>(group);
    if (numbers.empty()) continue;
    if (matchingNum > 0 && static_cast<int>(numbers.size()) != matchingNum) continue;
    out.push_back(std::move(numbers));
  }
  return out;
}

// The default is used only when the split gives no groups. Bad text does not fall back to it: the
// empty element in "1,,2" makes StrictNumber throw.
template <class T>
std::vector<std::vector<T>> StrictGroups(std::string_view text, const std::vector<std::vector<T>>& defaultValue) {
  std::vector<std::vector<T>> out;
  for (const auto& group : QxUtility::SplitTextByTwoSep(text)) {
    std::vector<T> numbers;
    for (const std::string& element : group) numbers.push_back(StrictNumber<T>(element));
    out.push_back(std::move(numbers));
  }
  return out.empty() ? defaultValue : out;
}

template <class T>
std::vector<T> OrDefault(std::vector<T> values, const std::vector<T>& defaultValue) {
  return values.empty() ? defaultValue : values;
}

}  // namespace

// Skips a matched sign by its whole byte length, since it takes several bytes in UTF-8. Other
// bytes are copied one by one, which leaves other characters intact.
std::string QxUtility::ReplaceChineseSymbol(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i).starts_with("，")) {
      out += ',';
      i += std::string_view("，").size();
    } else if (text.substr(i).starts_with("；")) {
      out += ';';
      i += std::string_view("；").size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Blank text gives an empty vector, but a lone separator does not: with ',' the text "," gives one
// empty piece. Only the ends of the whole text are trimmed, so "a, b" gives "a" and " b".
std::vector<std::string> QxUtility::SplitTextBySingleSep(std::string_view text, char sep) {
  std::optional<std::string> prepared = Prepare(text);
  if (!prepared) return {};
  DropTrailing(*prepared, sep);
  return SplitKeepingEmpty(*prepared, sep);
}

std::vector<int32_t> QxUtility::SplitIntBySingleSep(std::string_view text, char sep) {
  return LenientNumbers<int32_t>(SplitTextBySingleSep(text, sep));
}
std::vector<int64_t> QxUtility::SplitLongBySingleSep(std::string_view text, char sep) {
  return LenientNumbers<int64_t>(SplitTextBySingleSep(text, sep));
}
std::vector<float> QxUtility::SplitFloatBySingleSep(std::string_view text, char sep) {
  return LenientNumbers<float>(SplitTextBySingleSep(text, sep));
}
std::vector<double> QxUtility::SplitDoubleBySingleSep(std::string_view text, char sep) {
  return LenientNumbers<double>(SplitTextBySingleSep(text, sep));
}

// Missing components become 0. Pieces that don't parse are dropped before the components are
// assigned, so "x,5" gives (5, 0), not (0, 5).
Vector2 QxUtility::SplitVector2BySingleSep(std::string_view text, char sep) {
  const std::vector<float> v = SplitFloatBySingleSep(text, sep);
  return {v.size() > 0 ? v[0] : 0.0f, v.size() > 1 ? v[1] : 0.0f};
}

Vector3 QxUtility::SplitVector3BySingleSep(std::string_view text, char sep) {
  const std::vector<float> v = SplitFloatBySingleSep(text, sep);
  return {v.size() > 0 ? v[0] : 0.0f, v.size() > 1 ? v[1] : 0.0f, v.size() > 2 ? v[2] : 0.0f};
}

// matchingNum counts raw elements, empty ones included, and groups of another size are left out
// without an error; 0 or less turns the filter off.
std::vector<std::vector<std::string>> QxUtility::SplitTextByTwoSep(std::string_view text, int matchingNum,
                                                                   char firstSep, char secondSep) {
  std::optional<std::string> prepared = Prepare(text);
  if (!prepared) return {};
  // The second round handles separators that end the text in the other order. With ';' and ',',
  // "1,2;," loses its ',' in the first round and its ';' in the second; one round would leave an
  // empty last group.
  for (int i = 0; i < 2; ++i) {
    DropTrailing(*prepared, firstSep);
    DropTrailing(*prepared, secondSep);
  }
  std::vector<std::vector<std::string>> groups;
  for (const std::string& group : SplitKeepingEmpty(*prepared, firstSep)) {
    std::vector<std::string> elements = SplitKeepingEmpty(group, secondSep);
    if (matchingNum > 0 && static_cast<int>(elements.size()) != matchingNum) continue;
    groups.push_back(std::move(elements));
  }
  return groups;
}

std::vector<std::vector<int32_t>> QxUtility::SplitTextAndTranslateToInt32ByTwoSep(std::string_view text, char firstSep,
                                                                                  char secondSep) {
  return LenientGroups<int32_t>(text, 0, firstSep, secondSep);
}
std::vector<std::vector<int32_t>> QxUtility::SplitTextAndTranslateToIntArrayByTwoSep(std::string_view text,
                                                                                     char firstSep, char secondSep) {
  return LenientGroups<int32_t>(text, 0, firstSep, secondSep);
}
std::vector<std::vector<int64_t>> QxUtility::SplitTextAndTranslateToInt64ByTwoSep(std::string_view text, char firstSep,
                                                                                  char secondSep) {
  return LenientGroups<int64_t>(text, 0, firstSep, secondSep);
}
std::vector<std::vector<int64_t>> QxUtility::SplitTextAndTranslateToInt64ByTwoSep_WithMatchNum(std::string_view text,
                                                                                               int matchingNum,
                                                                                               char firstSep,
                                                                                               char secondSep) {
  return LenientGroups<int64_t>(text, matchingNum, firstSep, secondSep);
}
std::vector<std::vector<float>> QxUtility::SplitTextAndTranslateToFloatByTwoSep(std::string_view text, char firstSep,
                                                                                char secondSep) {
  return LenientGroups<float>(text, 0, firstSep, secondSep);
}

// Keeps the first two elements of each group: "1,2,3" becomes 1 and 2, and the 3 is not even
// parsed. A shorter group throws.
std::vector<std::vector<int64_t>> QxUtility::SplitTextAndTranslateToLongArrayArrayByTwoSep(std::string_view text,
                                                                                          char firstSep,
                                                                                          char secondSep) {
  std::vector<std::vector<int64_t>> out;
  for (const auto& group : SplitTextByTwoSep(text, 0, firstSep, secondSep)) {
    if (group.size() < 2) throw FormatError("[QxUtility] a pair needs two numbers");
    out.push_back({StrictNumber<int64_t>(group[0]), StrictNumber<int64_t>(group[1])});
  }
  return out;
}

std::vector<int32_t> QxUtility::GetIntArrayByString(std::string_view text, const std::vector<int32_t>& defaultValue) {
  return OrDefault(SplitIntBySingleSep(text), defaultValue);
}
std::vector<int64_t> QxUtility::GetLongArrayByString(std::string_view text, const std::vector<int64_t>& defaultValue) {
  return OrDefault(SplitLongBySingleSep(text), defaultValue);
}
std::vector<int32_t> QxUtility::GetIntListByString(std::string_view text, const std::vector<int32_t>& defaultValue) {
  return GetIntArrayByString(text, defaultValue);
}
std::vector<float> QxUtility::GetFloatArrayByString(std::string_view text, const std::vector<float>& defaultValue) {
  return OrDefault(SplitFloatBySingleSep(text), defaultValue);
}
std::vector<double> QxUtility::GetDoubleArrayByString(std::string_view text, const std::vector<double>& defaultValue) {
  return OrDefault(SplitDoubleBySingleSep(text), defaultValue);
}
std::vector<std::string> QxUtility::GetStringArrayByString(std::string_view text, char sep,
                                                           const std::vector<std::string>& defaultValue) {
  return OrDefault(SplitTextBySingleSep(text, sep), defaultValue);
}
std::vector<std::vector<std::string>> QxUtility::GetStringArrayArrayByString(
    std::string_view text, const std::vector<std::vector<std::string>>& defaultValue) {
  return OrDefault(SplitTextByTwoSep(text), defaultValue);
}
std::vector<std::vector<int32_t>> QxUtility::GetIntArrayArrayByString(
    std::string_view text, const std::vector<std::vector<int32_t>>& defaultValue) {
  return StrictGroups<int32_t>(text, defaultValue);
}
std::vector<std::vector<int64_t>> QxUtility::GetLongArrayArrayByString(
    std::string_view text, const std::vector<std::vector<int64_t>>& defaultValue) {
  return StrictGroups<int64_t>(text, defaultValue);
}
std::vector<std::vector<float>> QxUtility::GetFloatArrayArrayByString(
    std::string_view text, const std::vector<std::vector<float>>& defaultValue) {
  return StrictGroups<float>(text, defaultValue);
}
std::vector<std::vector<double>> QxUtility::GetDoubleArrayArrayByString(
    std::string_view text, const std::vector<std::vector<double>>& defaultValue) {
  return StrictGroups<double>(text, defaultValue);
}

// A repeated key keeps its last value: "1,5;1,7" maps 1 to 7. Text whose groups all fail gives an
// empty map, not the default.
std::map<int64_t, int32_t> QxUtility::GetLongDicFromString_long_int(std::string_view text,
                                                                    const std::map<int64_t, int32_t>& defaultValue) {
  if (!IsTrimNotNullAndEmpty(text)) return defaultValue;
  std::map<int64_t, int32_t> out;
  for (const auto& group : SplitTextByTwoSep(text)) {
    const std::vector<int64_t> numbers = LenientNumbers<int64_t>(group);
    // Both numbers were read as int64_t, so a value outside int32_t is skipped here instead of
    // being changed by the cast below. Numbers after the second are ignored.
    if (numbers.size() < 2 || numbers[1] < INT32_MIN || numbers[1] > INT32_MAX) continue;
    out[numbers[0]] = static_cast<int32_t>(numbers[1]);
  }
  return out;
}

// Unlike SplitVector2BySingleSep, this does not pad with 0: fewer than two numbers give the whole
// default.
Vector2 QxUtility::GetVector2ByString(std::string_view text, Vector2 defaultValue) {
  const std::vector<float> v = SplitFloatBySingleSep(text);
  return v.size() < 2 ? defaultValue : Vector2{v[0], v[1]};
}

// The low five bits of a value choose its bit: 1 and 3 give 2 + 8 = 10, 33 sets bit 1 and -1 sets
// bit 31, which makes the result negative. The flag skips the value 0 alone; 32 still sets bit 0.
int32_t QxUtility::IntArrayToBitMask(const std::vector<int32_t>& values, bool isIgnoreZero) {
  uint32_t mask = 0;
  for (int32_t v : values) {
    if (isIgnoreZero && v == 0) continue;
    mask |= 1u << (static_cast<uint32_t>(v) & 31u);
  }
  return static_cast<int32_t>(mask);
}

std::vector<int32_t> QxUtility::StrictIntList(std::string_view text) {
  std::vector<int32_t> out;
  for (const std::string& piece : SplitTextBySingleSep(text)) out.push_back(StrictNumber<int32_t>(piece));
  return out;
}

}  // namespace nv1::game
