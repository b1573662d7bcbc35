/*
 * Reads typed values out of JSON nodes by first turning a member into text, so that the number 12
 * and the string "12" take the same route. The keyed getters find the member through
 * GetJsonDataWithKeys, convert it with TextOf, and then hand the text to ParseNumber or to the
 * string parsers for lists, vectors and maps. For the scalar getters a null node, a missing or
 * null member and an empty text all end in the caller's default. No state is kept between calls.
 * The templates are defined here and instantiated at the end for the two nlohmann node types.
 */
#include <nlohmann/json.hpp>

#include "src/app/QxUtility.h"

namespace nv1::game {
namespace {

// What a member reads as: a string's characters, a number's digits, True or False, nothing
// for null, the JSON of an array or object.
template <class Json>
std::string TextOf(const Json& node) {
  // The stored type picks the conversion, since get on a string or boolean throws for a node of
  // another type. Strings come back without quotes or escapes, whereas dump would add both.
  switch (node.type()) {
    case nlohmann::json::value_t::string: return node.template get<std::string>();
    case nlohmann::json::value_t::boolean: return node.template get<bool>() ? "True" : "False";
    case nlohmann::json::value_t::number_integer: return std::to_string(node.template get<int64_t>());
    // Kept apart from the signed case because values above INT64_MAX would not survive a read as
    // int64_t.
    case nlohmann::json::value_t::number_unsigned: return std::to_string(node.template get<uint64_t>());
    case nlohmann::json::value_t::number_float: {
      // A whole float reads as its digits ("4", not "4.0").
      std::string text = node.dump();
      // Without this a member written as 4.0 would reach the integer parsers with a decimal point.
      // Only a final ".0" is cut, so 2.5 stays "2.5".
      if (text.ends_with(".0")) text.resize(text.size() - 2);
      return text;
    }
    case nlohmann::json::value_t::null: return {};
    default: return node.dump();
  }
}

// Folds a missing member, a null and an empty text into nullopt, so callers have one case to
// handle. The key choice is made before the text is looked at: with keys "a" and "b" and the node
// {"a":"","b":"5"}, "a" is chosen, its text is empty, and the result is nullopt, not "5".
template <class Json>
std::optional<std::string> MemberText(const Json* node, const std::vector<std::string>& keys) {
  const Json* member = QxUtility::GetJsonDataWithKeys(node, keys);
  if (!member) return std::nullopt;
  std::string text = TextOf(*member);
  if (text.empty()) return std::nullopt;
  return text;
}

// The default covers two separate failures: no usable text under the keys, and text that
// ParseNumber rejects. T is deduced from the default as well as chosen by the getter's return
// type, so the type of defaultValue decides which parser runs.
template <class T, class Json>
T NumberWithKeys(const Json* node, T defaultValue, const std::vector<std::string>& keys) {
  const std::optional<std::string> text = MemberText(node, keys);
  if (!text) return defaultValue;
  return QxUtility::ParseNumber<T>(*text).value_or(defaultValue);
}

// Wraps a single key so that the one-key getters share the code of the many-key ones. An empty key
// is wrapped too and is skipped later by GetJsonDataWithKeys.
std::vector<std::string> OneKey(std::string_view key) { return {std::string(key)}; }

}  // namespace

// The keys are alternatives in order of priority, and the first one with a non-null value wins.
// The result points into the node, so it is valid only while the node lives and that member is not
// removed or moved. Anything but an object, a null node included, gives nullptr.
template <QxJsonNode Json>
const Json* QxUtility::GetJsonDataWithKeys(const Json* node, const std::vector<std::string>& keys) {
  if (!node || !node->is_object()) return nullptr;
  for (const std::string& key : keys) {
    if (key.empty()) continue;
    const auto it = node->find(key);
    // A null member counts as absent and the search goes on: keys "id" and "ID" on
    // {"id":null,"ID":7} lead to the 7.
    if (it != node->end() && !it->is_null()) return &*it;
  }
  return nullptr;
}

// For callers that must tell "no valid number" from a real 0: both a missing member and text that
// does not parse give nullopt instead of a default.
template <QxJsonNode Json>
std::optional<int32_t> QxUtility::ReadIntMember(const Json* node, const std::vector<std::string>& keys) {
  const std::optional<std::string> text = MemberText(node, keys);
  if (!text) return std::nullopt;
  return ParseNumber<int32_t>(*text);
}

template <QxJsonNode Json>
int32_t QxUtility::GetIntWithKey(const Json* node, std::string_view key, int32_t defaultValue) {
  return NumberWithKeys(node, defaultValue, OneKey(key));
}
// The default comes before the keys here, the reverse of the one-key form. The keys are tried in
// list order, and a value that fails to parse gives the default without trying the next key.
template <QxJsonNode Json>
int32_t QxUtility::GetIntWithKeys(const Json* node, int32_t defaultValue, const std::vector<std::string>& keys) {
  return NumberWithKeys(node, defaultValue, keys);
}
template <QxJsonNode Json>
int64_t QxUtility::GetLongWithKey(const Json* node, std::string_view key, int64_t defaultValue) {
  return NumberWithKeys(node, defaultValue, OneKey(key));
}
template <QxJsonNode Json>
int64_t QxUtility::GetLongWithKeys(const Json* node, int64_t defaultValue, const std::vector<std::string>& keys) {
  return NumberWithKeys(node, defaultValue, keys);
}
// The unsigned default makes ParseNumber run for uint32_t, so values above INT32_MAX are not
// forced through the signed parser.
template <QxJsonNode Json>
uint32_t QxUtility::GetUIntWithKey(const Json* node, std::string_view key, uint32_t defaultValue) {
  return NumberWithKeys(node, defaultValue, OneKey(key));
}
template <QxJsonNode Json>
float QxUtility::GetFloatWithKey(const Json* node, std::string_view key, float defaultValue, bool) {
  return NumberWithKeys(node, defaultValue, OneKey(key));
}
template <QxJsonNode Json>
float QxUtility::GetFloatWithKeys(const Json* node, float defaultValue, bool, const std::vector<std::string>& keys) {
  return NumberWithKeys(node, defaultValue, keys);
}
// The number passes through text here too. The library's dump writes enough digits to read the
// same double back, so the detour costs no precision on the writing side.
template <QxJsonNode Json>
double QxUtility::GetDoubleWithKey(const Json* node, std::string_view key, double defaultValue) {
  return NumberWithKeys(node, defaultValue, OneKey(key));
}

// An empty string in the data counts as absent: {"name":""} with the default "none" returns
// "none". Callers that need to know whether the member exists must use IsContainKey.
template <QxJsonNode Json>
std::string QxUtility::GetStringWithKey(const Json* node, std::string_view key, std::string_view defaultValue) {
  return GetStringWithKeys(node, defaultValue, OneKey(key));
}
// Accepts members of other types as well: 12 reads as "12", true as "True", and an array or object
// as its compact JSON.
template <QxJsonNode Json>
std::string QxUtility::GetStringWithKeys(const Json* node, std::string_view defaultValue,
                                         const std::vector<std::string>& keys) {
  return MemberText(node, keys).value_or(std::string(defaultValue));
}

template <QxJsonNode Json>
bool QxUtility::GetBoolWithKey(const Json* node, std::string_view key, bool defaultValue) {
  return GetBoolWithKeys(node, defaultValue, OneKey(key));
}
// Only "0" and "false" in any letter case read as false; every other non-empty text is true,
// including "2" and "no". A boolean member arrives as "True" or "False", which is why the case is
// folded, and a numeric 0.0 arrives as "0" and is false.
template <QxJsonNode Json>
bool QxUtility::GetBoolWithKeys(const Json* node, bool defaultValue, const std::vector<std::string>& keys) {
  const std::optional<std::string> text = MemberText(node, keys);
  if (!text) return defaultValue;
  if (*text == "0") return false;
  std::string lower = *text;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of non-ASCII text can have where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower != "false";
}

// Tests presence, not usability: a member whose value is null counts as contained, although
// GetJsonDataWithKeys would pass over it. The null and type tests must come before contains.
template <QxJsonNode Json>
bool QxUtility::IsContainKey(const Json* node, std::string_view key) {
  return node && node->is_object() && !key.empty() && node->contains(std::string(key));
}
// One present key is enough. An empty key list gives false.
template <QxJsonNode Json>
bool QxUtility::ContainsKeys(const Json* node, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (IsContainKey(node, key)) return true;
  }
  return false;
}
// Unlike GetJsonDataWithKeys, this returns a pointer to a null member as well, so a non-null
// result may still hold a JSON null. The presence check makes the dereference of find valid, and
// the pointer refers into the node.
template <QxJsonNode Json>
const Json* QxUtility::GetValue(const Json* node, std::string_view key) {
  if (!IsContainKey(node, key)) return nullptr;
  return &*node->find(std::string(key));
}
// Each member is written with its separator in front, so a non-empty result starts with ", ":
// {"a":1,"b":true} gives ", a:1, b:True". Strings are neither quoted nor escaped, so the text
// cannot be reliably parsed back. The members follow the node type's own order: sorted by key for
// json, as inserted for ordered_json.
template <QxJsonNode Json>
std::string QxUtility::ToSourceString(const Json* node) {
  std::string out;
  if (!node || !node->is_object()) return out;
  for (auto it = node->begin(); it != node->end(); ++it) out += ", " + it.key() + ":" + TextOf(it.value());
  return out;
}

// This and the list getters below work on the member's text and leave the splitting to the string
// parsers. A missing, null or empty member reaches the parser as "", together with the default. A
// member that is a real JSON array reaches it as its dump, brackets included, for example "[1,2]".
template <QxJsonNode Json>
std::vector<std::string> QxUtility::GetStringArrayWithKey(const Json* node, std::string_view key, char sep,
                                                          const std::vector<std::string>& defaultValue) {
  return GetStringArrayByString(GetStringWithKey(node, key, ""), sep, defaultValue);
}
template <QxJsonNode Json>
std::vector<int32_t> QxUtility::GetIntArrayWithKey(const Json* node, std::string_view key,
                                                   const std::vector<int32_t>& defaultValue) {
  return GetIntArrayByString(GetStringWithKey(node, key, ""), defaultValue);
}
template <QxJsonNode Json>
std::vector<int64_t> QxUtility::GetLongArrayWithKey(const Json* node, std::string_view key,
                                                    const std::vector<int64_t>& defaultValue) {
  return GetLongArrayByString(GetStringWithKey(node, key, ""), defaultValue);
}
template <QxJsonNode Json>
std::vector<int64_t> QxUtility::GetLongListWithKey(const Json* node, std::string_view key,
                                                   const std::vector<int64_t>& defaultValue) {
  return GetLongArrayWithKey(node, key, defaultValue);
}
template <QxJsonNode Json>
std::vector<float> QxUtility::GetFloatArrayWithKey(const Json* node, std::string_view key,
                                                   const std::vector<float>& defaultValue) {
  return GetFloatArrayByString(GetStringWithKey(node, key, ""), defaultValue);
}
template <QxJsonNode Json>
std::vector<double> QxUtility::GetDoubleArrayWithKey(const Json* node, std::string_view key,
                                                     const std::vector<double>& defaultValue) {
  return GetDoubleArrayByString(GetStringWithKey(node, key, ""), defaultValue);
}
// Duplicates collapse and the order is lost: the values 3, 1, 3 become the set 1, 3. The default
// replaces the set only when the list is empty; the two are never merged.
template <QxJsonNode Json>
std::set<int32_t> QxUtility::GetIntSetWithKey(const Json* node, std::string_view key,
                                              const std::set<int32_t>& defaultValue) {
  const std::vector<int32_t> values = GetIntArrayWithKey(node, key);
  return values.empty() ? defaultValue : std::set<int32_t>(values.begin(), values.end());
}
// Needs at least two values, otherwise the whole default is returned and a single value is not
// combined with it. Further values are ignored: 4, 5, 6 gives (4, 5).
template <QxJsonNode Json>
Vector2Int QxUtility::GetVector2IntWithKey(const Json* node, std::string_view key, Vector2Int defaultValue) {
  const std::vector<int32_t> v = GetIntArrayWithKey(node, key);
  return v.size() < 2 ? defaultValue : Vector2Int{v[0], v[1]};
}
template <QxJsonNode Json>
Vector2 QxUtility::GetVector2WithKey(const Json* node, std::string_view key, Vector2 defaultValue) {
  return GetVector2ByString(GetStringWithKey(node, key, ""), defaultValue);
}
template <QxJsonNode Json>
std::vector<std::vector<std::string>> QxUtility::GetStringStringArrayWithKey(
    const Json* node, std::string_view key, const std::vector<std::vector<std::string>>& defaultValue) {
  return GetStringArrayArrayByString(GetStringWithKey(node, key, ""), defaultValue);
}
// Gives the same result as GetStringStringArrayWithKey, so a change to one must be made to the
// other.
template <QxJsonNode Json>
std::vector<std::vector<std::string>> QxUtility::GetStringArrayArrayWithKey(
    const Json* node, std::string_view key, const std::vector<std::vector<std::string>>& defaultValue) {
  return GetStringArrayArrayByString(GetStringWithKey(node, key, ""), defaultValue);
}
template <QxJsonNode Json>
std::vector<std::vector<int64_t>> QxUtility::GetLongArrayArrayWithKey(
    const Json* node, std::string_view key, const std::vector<std::vector<int64_t>>& defaultValue) {
  return GetLongArrayArrayByString(GetStringWithKey(node, key, ""), defaultValue);
}
// Forwards to GetLongArrayArrayWithKey, so both names share one parsing path.
template <QxJsonNode Json>
std::vector<std::vector<int64_t>> QxUtility::GetLongArrayListWithKey(
    const Json* node, std::string_view key, const std::vector<std::vector<int64_t>>& defaultValue) {
  return GetLongArrayArrayWithKey(node, key, defaultValue);
}
template <QxJsonNode Json>
std::vector<std::vector<float>> QxUtility::GetFloatArrayArrayWithKey(
    const Json* node, std::string_view key, const std::vector<std::vector<float>>& defaultValue) {
  return GetFloatArrayArrayByString(GetStringWithKey(node, key, ""), defaultValue);
}
template <QxJsonNode Json>
std::vector<std::vector<int32_t>> QxUtility::GetIntArrayArrayWithKey(
    const Json* node, std::string_view key, const std::vector<std::vector<int32_t>>& defaultValue) {
  return GetIntArrayArrayByString(GetStringWithKey(node, key, ""), defaultValue);
}

// The default is for a missing or null member only. Once the member is present, the map is built
// from the parsed pairs alone and the caller's default plays no part, even if no pair is kept.
template <QxJsonNode Json>
std::map<int32_t, int32_t> QxUtility::GetIntDicWithKey(const Json* node, std::string_view key,
                                                       const std::map<int32_t, int32_t>& defaultValue) {
  if (!GetJsonDataWithKeys(node, OneKey(key))) return defaultValue;
  std::map<int32_t, int32_t> out;
  for (const auto& [k, v] : GetLongDicFromString_long_int(GetStringWithKey(node, key, ""))) {
    // The pairs are parsed with 64-bit keys, so those outside the int32_t range are dropped before
    // the cast. Otherwise 2147483648 would wrap to -2147483648 and could overwrite a real entry.
    if (k >= INT32_MIN && k <= INT32_MAX) out[static_cast<int32_t>(k)] = v;
  }
  return out;
}
// The default is used at two points: directly when the member is missing or null, and as the
// parser's own default when it is present.
template <QxJsonNode Json>
std::map<int64_t, int32_t> QxUtility::GetLongDicWithKey_long_int(const Json* node, std::string_view key,
                                                                 const std::map<int64_t, int32_t>& defaultValue) {
  if (!GetJsonDataWithKeys(node, OneKey(key))) return defaultValue;
  return GetLongDicFromString_long_int(GetStringWithKey(node, key, ""), defaultValue);
}

// Reads the node itself as an array of arrays instead of looking up a key, and goes through real
// JSON elements instead of a split text. For [[1,2],5,[]] the 5 is skipped and the result is {1,2}
// and an empty row. An empty outer array gives an empty result, not the default.
template <QxJsonNode Json>
std::vector<std::vector<int32_t>> QxUtility::GetIntListListByJsonData(
    const Json* node, const std::vector<std::vector<int32_t>>& defaultValue) {
  if (!node || !node->is_array()) return defaultValue;
  std::vector<std::vector<int32_t>> out;
  for (const Json& item : *node) {
    if (!item.is_array()) continue;
    std::vector<int32_t> inner;
    for (const Json& element : item) {
      // An element that does not parse is left out, so later values move forward and positions in
      // the row may not match those in the JSON.
      if (auto v = ParseNumber<int32_t>(TextOf(element))) inner.push_back(*v);
    }
    // A row is added even if none of its elements parsed; only items that are not arrays lose
    // their row.
    out.push_back(std::move(inner));
  }
  return out;
}

// Only "x" and "y" are read and the third component is fixed at 0. A missing or unreadable
// component becomes 0 by itself, so {"x":3} gives (3, 0, 0), and a null node gives all zeros.
template <QxJsonNode Json>
Vector3Int QxUtility::GetVector3IntByJsonData(const Json* node) {
  return {GetIntWithKey(node, "x", 0), GetIntWithKey(node, "y", 0), 0};
}

// A missing or null member gives 0, a mask with no bits set, without calling IntArrayToBitMask.
// Otherwise the member's integers are read as a list and packed into one mask.
template <QxJsonNode Json>
int32_t QxUtility::GetBitFromIntArrayWithKey(const Json* node, std::string_view key, int32_t) {
  if (!GetJsonDataWithKeys(node, OneKey(key))) return 0;
  return IntArrayToBitMask(GetIntArrayWithKey(node, key), true);
}

// The template bodies live in this source file, so callers elsewhere can link only to what is
// instantiated explicitly. A new JSON member template needs a line here with exactly the same
// signature, or its users get unresolved symbols. J stands for the node type, and each line but
// the last must end in a backslash.
#define NV1_QXUTILITY_JSON_MEMBERS(J)                                                                                 \
  template const J* QxUtility::GetJsonDataWithKeys(const J*, const std::vector<std::string>&);                       \
  template std::optional<int32_t> QxUtility::ReadIntMember(const J*, const std::vector<std::string>&);              \
  template int32_t QxUtility::GetIntWithKey(const J*, std::string_view, int32_t);                                    \
  template int32_t QxUtility::GetIntWithKeys(const J*, int32_t, const std::vector<std::string>&);                    \
  template int64_t QxUtility::GetLongWithKey(const J*, std::string_view, int64_t);                                   \
  template int64_t QxUtility::GetLongWithKeys(const J*, int64_t, const std::vector<std::string>&);                   \
  template uint32_t QxUtility::GetUIntWithKey(const J*, std::string_view, uint32_t);                                 \
  template float QxUtility::GetFloatWithKey(const J*, std::string_view, float, bool);                                \
  template float QxUtility::GetFloatWithKeys(const J*, float, bool, const std::vector<std::string>&);                \
  template double QxUtility::GetDoubleWithKey(const J*, std::string_view, double);                                   \
  template std::string QxUtility::GetStringWithKey(const J*, std::string_view, std::string_view);                    \
  template std::string QxUtility::GetStringWithKeys(const J*, std::string_view, const std::vector<std::string>&);    \
  template bool QxUtility::GetBoolWithKey(const J*, std::string_view, bool);                                         \
  template bool QxUtility::GetBoolWithKeys(const J*, bool, const std::vector<std::string>&);                         \
  template bool QxUtility::IsContainKey(const J*, std::string_view);                                                 \
  template bool QxUtility::ContainsKeys(const J*, const std::vector<std::string>&);                                  \
  template const J* QxUtility::GetValue(const J*, std::string_view);                                                 \
  template std::string QxUtility::ToSourceString(const J*);                                                          \
  template std::vector<std::string> QxUtility::GetStringArrayWithKey(const J*, std::string_view, char,               \
                                                                     const std::vector<std::string>&);               \
  template std::vector<int32_t> QxUtility::GetIntArrayWithKey(const J*, std::string_view,                            \
                                                              const std::vector<int32_t>&);                          \
  template std::vector<int64_t> QxUtility::GetLongArrayWithKey(const J*, std::string_view,                           \
                                                               const std::vector<int64_t>&);                         \
  template std::vector<int64_t> QxUtility::GetLongListWithKey(const J*, std::string_view,                            \
                                                              const std::vector<int64_t>&);                          \
  template std::vector<float> QxUtility::GetFloatArrayWithKey(const J*, std::string_view, const std::vector<float>&); \
  template std::vector<double> QxUtility::GetDoubleArrayWithKey(const J*, std::string_view,                          \
                                                                const std::vector<double>&);                         \
  template std::set<int32_t> QxUtility::GetIntSetWithKey(const J*, std::string_view, const std::set<int32_t>&);      \
  template Vector2Int QxUtility::GetVector2IntWithKey(const J*, std::string_view, Vector2Int);                       \
  template Vector2 QxUtility::GetVector2WithKey(const J*, std::string_view, Vector2);                                \
  template std::vector<std::vector<std::string>> QxUtility::GetStringStringArrayWithKey(                             \
      const J*, std::string_view, const std::vector<std::vector<std::string>>&);                                     \
  template std::vector<std::vector<std::string>> QxUtility::GetStringArrayArrayWithKey(                              \
      const J*, std::string_view, const std::vector<std::vector<std::string>>&);                                     \
  template std::vector<std::vector<int64_t>> QxUtility::GetLongArrayArrayWithKey(                                    \
      const J*, std::string_view, const std::vector<std::vector<int64_t>>&);                                         \
  template std::vector<std::vector<int64_t>> QxUtility::GetLongArrayListWithKey(                                     \
      const J*, std::string_view, const std::vector<std::vector<int64_t>>&);                                         \
  template std::vector<std::vector<float>> QxUtility::GetFloatArrayArrayWithKey(                                     \
      const J*, std::string_view, const std::vector<std::vector<float>>&);                                           \
  template std::vector<std::vector<int32_t>> QxUtility::GetIntArrayArrayWithKey(                                     \
      const J*, std::string_view, const std::vector<std::vector<int32_t>>&);                                         \
  template std::map<int32_t, int32_t> QxUtility::GetIntDicWithKey(const J*, std::string_view,                        \
                                                                  const std::map<int32_t, int32_t>&);                \
  template std::map<int64_t, int32_t> QxUtility::GetLongDicWithKey_long_int(const J*, std::string_view,              \
                                                                            const std::map<int64_t, int32_t>&);      \
  template std::vector<std::vector<int32_t>> QxUtility::GetIntListListByJsonData(                                    \
      const J*, const std::vector<std::vector<int32_t>>&);                                                           \
  template Vector3Int QxUtility::GetVector3IntByJsonData(const J*);                                                  \
  template int32_t QxUtility::GetBitFromIntArrayWithKey(const J*, std::string_view, int32_t);

// Both node types are covered: json keeps its members sorted by key, ordered_json keeps them in
// insertion order. Another node type would need its own line here even if it satisfies QxJsonNode.
NV1_QXUTILITY_JSON_MEMBERS(nlohmann::json)
NV1_QXUTILITY_JSON_MEMBERS(nlohmann::ordered_json)

#undef NV1_QXUTILITY_JSON_MEMBERS

}  // namespace nv1::game
