/*
 * Checks the QxUtility helpers that need no asset package: reading numbers, JSON members,
 * separated lists and binary streams, then null tests, byte conversion, time stamps and the
 * recording of a login. The getter tests share one constant JSON document, and the stream tests
 * build their bytes with a writer and read them back in the order written. The cases pin where bad
 * input gives a default, is skipped or throws, which differs between helpers that look alike. The
 * login tests work on stored settings and static fields, so their fixture resets both around each
 * test.
 */
#include "src/app/QxUtility.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/StoredSettings.h"
#include "engine/platform/ByteWriter.h"
#include "src/app/DateTimeUtility_DateTime.h"
#include "src/app/QxDefine.h"
#include "support/EngineFixture.h"
#include "tests/src/app/ScopedTimeZone.h"

namespace nv1::game {

// The gap at 2 gives the tests a number that lies inside the range of the enum but is not a
// member.
enum class TestKind { A = 0, B = 1, D = 3 };
// The unnamed first parameter only selects the overload by enum type; the number to test is the
// second. Keep the list in step with the enum. Both stand in nv1::game, so a template can find
// this overload through argument-dependent lookup.
constexpr bool QxEnumIsDefined(TestKind, int value) { return value == 0 || value == 1 || value == 3; }

namespace {

using testing::ScopedTimeZone;
using Json = nlohmann::json;

// Without a style argument the widest set of forms is accepted: blanks around the number, grouping
// commas, an exponent, a currency sign, and a minus written in front, behind or as parentheses.
TEST(QxUtilityNumberTest, LenientReading) {
  using Q = QxUtility;
  // One text is read as three types, and nullopt means that type refuses it. "4.5" reads only as a
  // double, while "4.0" and "2500e-2" are whole numbers and read as integers too.
  struct Case { const char* text; std::optional<int32_t> i32; std::optional<int64_t> i64; std::optional<double> f64; };
  // The limits are tested one step apart: 2147483647 still fits int32_t, and 2147483648 fits only
  // the wider types. Two signs at once, as in "--5" or "(-5)", are refused. A zero stays zero
  // whatever its exponent, but "1e400" exceeds even a double.
  for (const Case& c : {
           Case{" 42 ", 42, 42, 42.0},
           Case{"+7", 7, 7, 7.0},
           Case{"4.0", 4, 4, 4.0},
           Case{"4.5", std::nullopt, std::nullopt, 4.5},
           Case{"(5)", -5, -5, -5.0},
           Case{"5-", -5, -5, -5.0},
           Case{"1,234", 1234, 1234, 1234.0},
           Case{"1e3", 1000, 1000, 1000.0},
           Case{"1.5e1", 15, 15, 15.0},
           Case{"2500e-2", 25, 25, 25.0},
           Case{"¤12", 12, 12, 12.0},
           Case{"12¤", 12, 12, 12.0},
           Case{"-¤3", -3, -3, -3.0},
           Case{".5", std::nullopt, std::nullopt, 0.5},
           Case{"5.", 5, 5, 5.0},
           Case{"2147483647", INT_MAX, 2147483647LL, 2147483647.0},
           Case{"2147483648", std::nullopt, 2147483648LL, 2147483648.0},
           Case{"-2147483648", INT_MIN, -2147483648LL, -2147483648.0},
           Case{"-9223372036854775808", std::nullopt, INT64_MIN, -9223372036854775808.0},
           Case{"99999999999999999999999", std::nullopt, std::nullopt, 1e23},
           Case{"1e400", std::nullopt, std::nullopt, std::nullopt},
           Case{"0e999999", 0, 0, 0.0},
           Case{"abc", std::nullopt, std::nullopt, std::nullopt},
           Case{"", std::nullopt, std::nullopt, std::nullopt},
           Case{"  ", std::nullopt, std::nullopt, std::nullopt},
           Case{"1 2", std::nullopt, std::nullopt, std::nullopt},
           Case{"--5", std::nullopt, std::nullopt, std::nullopt},
           Case{"(-5)", std::nullopt, std::nullopt, std::nullopt},
           Case{"0x10", std::nullopt, std::nullopt, std::nullopt},
           Case{"1e", std::nullopt, std::nullopt, std::nullopt},
           Case{",5", std::nullopt, std::nullopt, std::nullopt},
       }) {
    EXPECT_EQ(Q::ParseNumber<int32_t>(c.text), c.i32) << '"' << c.text << '"';
    EXPECT_EQ(Q::ParseNumber<int64_t>(c.text), c.i64) << '"' << c.text << '"';
    EXPECT_EQ(Q::ParseNumber<double>(c.text), c.f64) << '"' << c.text << '"';
  }
  EXPECT_EQ(Q::ParseNumber<uint32_t>("4294967295"), 4294967295u);
  // A minus sign alone does not rule out an unsigned type; the value does. "-0" is zero and fits,
  // "-1" does not.
  EXPECT_EQ(Q::ParseNumber<uint32_t>("-0"), 0u);
  EXPECT_EQ(Q::ParseNumber<uint32_t>("-1"), std::nullopt);
  // 1e39 fits a double but exceeds the float maximum of about 3.4e38, so the range must be checked
  // against the target type and not against a wider one.
  EXPECT_EQ(Q::ParseNumber<float>("1e39"), std::nullopt) << "beyond float is out of range";
  EXPECT_EQ(Q::ParseNumber<float>("1e-50"), 0.0f) << "below float is zero";
  EXPECT_EQ(Q::ParseNumber<float>("3.25"), 3.25f);
}

TEST(QxUtilityNumberTest, StrictStyles) {
  using Q = QxUtility;
  using S = QxUtility::NumberStyle;
  // The strict integer style still allows blanks around the number and a leading sign.
  EXPECT_EQ(Q::ParseNumber<int32_t>(" -12 ", S::Integer), -12);
  // Each form here is one that the default style accepts, so these rows show that the style
  // argument really narrows the reading.
  for (const char* bad : {"1,2", "1.0", "1e2", "(1)", "1-", "¤1"}) {
    EXPECT_EQ(Q::ParseNumber<int32_t>(bad, S::Integer), std::nullopt) << bad;
  }
  // The float style takes grouping commas and an exponent, so this is 1234.5 times 10. It does not
  // take parentheses as a minus sign.
  EXPECT_EQ(Q::ParseNumber<double>("1,234.5e1", S::Float), 12345.0);
  EXPECT_EQ(Q::ParseNumber<double>("(5)", S::Float), std::nullopt);
}

// The document is parsed once and then shared as a constant, so tests may compare the addresses of
// its nodes but must not expect to change it.
const Json& Doc() {
  static const Json doc = Json::parse(R"({
    "s42": " 42 ", "n12": 12, "f4": 4.0, "s40": "4.0", "s45": "4.5", "letters": "abc", "nul": null,
    "empty": "", "no": "no", "FALSE": "FALSE", "zero": 0, "szero": "0", "bfalse": false, "btrue": true,
    "big": 3000000000, "neg": -5, "pi": 3.25, "arr": [1, 2], "kind": "3", "badkind": 2
  })");
  return doc;
}

// The defaults are -1 for the signed types and 9 for the unsigned one, so a row shows whether a
// value was read or replaced.
TEST(QxUtilityJsonTest, NumberGetters) {
  const Json* d = &Doc();
  struct Case { const char* key; int32_t i32; int64_t i64; uint32_t u32; double f64; };
  // The "big" row holds 3000000000, above the int32_t maximum but within uint32_t, so only the int
  // getter gives its default. The "neg" row is the reverse: -5 reads everywhere but as unsigned. A
  // boolean is not taken as a number.
  for (const Case& c : {
           Case{"s42", 42, 42, 42, 42}, Case{"n12", 12, 12, 12, 12}, Case{"f4", 4, 4, 4, 4},
           Case{"s40", 4, 4, 4, 4}, Case{"s45", -1, -1, 9, 4.5}, Case{"letters", -1, -1, 9, -1},
           Case{"missing", -1, -1, 9, -1}, Case{"nul", -1, -1, 9, -1}, Case{"empty", -1, -1, 9, -1},
           Case{"big", -1, 3000000000LL, 3000000000u, 3e9}, Case{"neg", -5, -5, 9, -5},
           Case{"btrue", -1, -1, 9, -1}, Case{"arr", -1, -1, 9, -1},
       }) {
    EXPECT_EQ(QxUtility::GetIntWithKey(d, c.key, -1), c.i32) << c.key;
    EXPECT_EQ(QxUtility::GetLongWithKey(d, c.key, -1), c.i64) << c.key;
    EXPECT_EQ(QxUtility::GetUIntWithKey(d, c.key, 9u), c.u32) << c.key;
    EXPECT_EQ(QxUtility::GetDoubleWithKey(d, c.key, -1.0), c.f64) << c.key;
  }
  EXPECT_EQ(QxUtility::GetFloatWithKey(d, "pi", 0.0f, true), 3.25f);
  // The key lists are searched in order. "missing" is passed over and the text "4.5" of the next
  // key is read.
  EXPECT_EQ(QxUtility::GetFloatWithKeys(d, 0.0f, false, {"missing", "s45"}), 4.5f);
  EXPECT_EQ(QxUtility::GetIntWithKeys(d, -1, {"nul", "n12"}), 12) << "a null member is skipped";
  EXPECT_EQ(QxUtility::GetLongWithKeys(d, -1, {}), -1);
  EXPECT_EQ(QxUtility::GetIntWithKey(static_cast<const Json*>(nullptr), "n12", -1), -1);
  // The array does have an element at index 0, but a key is never used as an index, so the getter
  // gives its default.
  const Json notAnObject = Json::array({1, 2});
  EXPECT_EQ(QxUtility::GetIntWithKey(&notAnObject, "0", -1), -1);
}

TEST(QxUtilityJsonTest, TextBoolAndEnumGetters) {
  const Json* d = &Doc();
  struct Case { const char* key; std::string text; bool flag; };
  // Booleans are judged by their text: "0" and "false" in either spelling shown are false, while
  // "no" counts as true. Members that are empty, null or missing give the default, which is true
  // in this table.
  for (const Case& c : {
           Case{"no", "no", true}, Case{"FALSE", "FALSE", false}, Case{"zero", "0", false},
           Case{"szero", "0", false}, Case{"bfalse", "False", false}, Case{"btrue", "True", true},
           Case{"n12", "12", true}, Case{"f4", "4", true}, Case{"pi", "3.25", true},
           Case{"empty", "default", true}, Case{"nul", "default", true}, Case{"missing", "default", true},
       }) {
    EXPECT_EQ(QxUtility::GetStringWithKey(d, c.key, "default"), c.text) << c.key;
    EXPECT_EQ(QxUtility::GetBoolWithKey(d, c.key, true), c.flag) << c.key;
  }
  EXPECT_FALSE(QxUtility::GetBoolWithKey(d, "empty", false)) << "empty text gives the default";
  EXPECT_EQ(QxUtility::GetStringWithKeys(d, "x", {"missing", "letters"}), "abc");
  // Compare the line above: a missing key is passed over, but "empty" is present and ends the
  // search. Its empty text then gives the default "x", although "letters" would have had a value.
  EXPECT_EQ(QxUtility::GetStringWithKeys(d, "x", {"empty", "letters"}), "x") << "the first present member decides";
  // With false as the default, the true must come from the text "no" itself. In the table above it
  // could also have been the default.
  EXPECT_TRUE(QxUtility::GetBoolWithKeys(d, false, {"missing", "no"}));

  // The member holds the text "3", not a number, and still maps to an enum value.
  EXPECT_EQ(QxUtility::GetEnumWithKey(d, "kind", TestKind::A), TestKind::D);
  EXPECT_EQ(QxUtility::GetEnumWithKey(d, "badkind", TestKind::B), TestKind::B) << "2 is no member";
  EXPECT_EQ(QxUtility::GetEnumWithKey(d, "letters", TestKind::B), TestKind::B);
  // "n12" is present but 12 is no member, so the result is the default A. The search does not go
  // on to "kind", which would have given D.
  EXPECT_EQ(QxUtility::GetEnumWithKeys(d, TestKind::A, {"missing", "n12", "kind"}), TestKind::A)
      << "the first present key decides";
}

// The getters return pointers into the document itself, not copies, so the checks compare
// addresses. Such a pointer is valid only as long as the document.
TEST(QxUtilityJsonTest, NodesAndKeys) {
  const Json* d = &Doc();
  EXPECT_EQ(QxUtility::GetJsonDataWithKeys(d, {"nul", "n12"}), &(*d)["n12"]);
  EXPECT_EQ(QxUtility::GetJsonDataWithKeys(d, {"", "s42"}), &(*d)["s42"]);
  EXPECT_EQ(QxUtility::GetJsonDataWithKeys(d, {"missing"}), nullptr);
  EXPECT_EQ(QxUtility::GetJsonDataWithKeys(d, {}), nullptr);
  EXPECT_EQ(QxUtility::GetJsonDataWithKeys(static_cast<const Json*>(nullptr), {"n12"}), nullptr);
  // A null member counts as contained here, although GetJsonDataWithKeys skips it in the first
  // check. Code that tests for a key and then fetches it must allow for that.
  EXPECT_TRUE(QxUtility::IsContainKey(d, "nul"));
  EXPECT_FALSE(QxUtility::IsContainKey(d, ""));
  EXPECT_TRUE(QxUtility::ContainsKeys(d, {"x", "", "pi"}));
  EXPECT_FALSE(QxUtility::ContainsKeys(d, {"x", "y"}));
  EXPECT_EQ(QxUtility::GetValue(d, "pi"), &(*d)["pi"]);
  EXPECT_EQ(QxUtility::GetValue(d, "x"), nullptr);

  // The ordered type keeps members in the order they were written. The plain json type would sort
  // the keys and give a, m, t, z.
  const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(R"({"z": 1, "a": "x", "m": [1,2], "t": true})");
  // Every member is preceded by a comma and a blank, the first one too, and a boolean is written
  // with a capital letter.
  EXPECT_EQ(QxUtility::ToSourceString(&ordered), ", z:1, a:x, m:[1,2], t:True");
  EXPECT_EQ(QxUtility::GetIntWithKey(&ordered, "z", 0), 1);
}

TEST(QxUtilityJsonTest, ListGetters) {
  const Json d = Json::parse(R"({
    "ints": "1, x,3,", "floats": "0.5，2", "nested": "1,2;3,4;", "badNested": "1,a;2", "dic": "1,10;2,20;1,30;5",
    "pair": "7,8,9", "one": "7", "blank": " ", "words": "a|b||c", "bits": "0,1,33", "grid": [[1,"2",[3]],"no",[]],
    "xy": {"x": 4}, "enums": "0,3", "badEnums": "0,x"
  })");
  using V = std::vector<int32_t>;
  // The pieces are "1", " x", "3" and an empty last one. Those that do not read as numbers are
  // dropped without an error.
  EXPECT_EQ(QxUtility::GetIntArrayWithKey(&d, "ints"), (V{1, 3}));
  EXPECT_EQ(QxUtility::GetIntArrayWithKey(&d, "blank", V{9}), V{9});
  EXPECT_EQ(QxUtility::GetIntArrayWithKey(&d, "missing", V{9}), V{9});
  // The separator in this text is the full-width comma, which is treated like the plain one.
  EXPECT_EQ(QxUtility::GetFloatArrayWithKey(&d, "floats"), (std::vector<float>{0.5f, 2.0f}));
  EXPECT_EQ(QxUtility::GetLongListWithKey(&d, "ints"), (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(QxUtility::GetIntSetWithKey(&d, "ints"), (std::set<int32_t>{1, 3}));
  // Splitting at commas gives "1", "10;2", "20;1" and "30;5", and only the first is a number.
  EXPECT_EQ(QxUtility::GetIntSetWithKey(&d, "dic"), (std::set<int32_t>{1}))
      << "\";\" is no flat separator: the pieces holding it do not read";
  // Text lists keep an empty piece in the middle, unlike number lists, so positions stay
  // meaningful.
  EXPECT_EQ(QxUtility::GetStringArrayWithKey(&d, "words", '|'), (std::vector<std::string>{"a", "b", "", "c"}));
  // A third number is ignored, while a single one is too few and gives the whole default instead
  // of a half-filled vector.
  EXPECT_EQ(QxUtility::GetVector2IntWithKey(&d, "pair"), (Vector2Int{7, 8}));
  EXPECT_EQ(QxUtility::GetVector2IntWithKey(&d, "one", Vector2Int{1, 1}), (Vector2Int{1, 1}));
  EXPECT_EQ(QxUtility::GetVector2WithKey(&d, "floats"), (Vector2{0.5f, 2.0f}));
  EXPECT_EQ(QxUtility::GetIntArrayArrayWithKey(&d, "nested"), (std::vector<V>{{1, 2}, {3, 4}}));
  // The nested number getter throws on a bad element, where the flat one above skips it. The same
  // text is fine for the string version below.
  EXPECT_THROW(QxUtility::GetIntArrayArrayWithKey(&d, "badNested"), FormatError);
  EXPECT_EQ(QxUtility::GetStringArrayArrayWithKey(&d, "badNested"),
            (std::vector<std::vector<std::string>>{{"1", "a"}, {"2"}}));
  // The pairs are 1 to 10, 2 to 20 and 1 to 30. The later value wins for the repeated key 1, and
  // the lone "5" is dropped because it has no value.
  EXPECT_EQ(QxUtility::GetLongDicWithKey_long_int(&d, "dic"), (std::map<int64_t, int32_t>{{1, 30}, {2, 20}}));
  EXPECT_EQ(QxUtility::GetLongDicWithKey_long_int(&d, "blank", {{9, 9}}), (std::map<int64_t, int32_t>{{9, 9}}));
  // For the same blank member the long version above returns its default and this one an empty
  // map, so the two cannot be swapped freely.
  EXPECT_EQ(QxUtility::GetIntDicWithKey(&d, "blank", {{9, 9}}), (std::map<int32_t, int32_t>{}))
      << "a present member gives a new map";
  EXPECT_EQ(QxUtility::GetIntDicWithKey(&d, "missing", {{9, 9}}), (std::map<int32_t, int32_t>{{9, 9}}));
  // The bit is the number modulo 32: 33 leaves 1, so it sets the same bit as 1 and the mask is 2.
  EXPECT_EQ(QxUtility::GetBitFromIntArrayWithKey(&d, "bits", 77), 2) << "0 skipped, 1 and 33 share bit 1";
  EXPECT_EQ(QxUtility::GetBitFromIntArrayWithKey(&d, "missing", 77), 0);
  // In the first row the text "2" reads as a number and the inner array is skipped. The entry "no"
  // is not an array and is dropped, but an empty row is kept.
  EXPECT_EQ(QxUtility::GetIntListListByJsonData(&d["grid"]), (std::vector<V>{{1, 2}, {}}));
  EXPECT_EQ(QxUtility::GetIntListListByJsonData(&d["xy"], {{5}}), (std::vector<V>{{5}}));
  // Members that are absent, here y and z, count as 0.
  EXPECT_EQ(QxUtility::GetVector3IntByJsonData(&d["xy"]), (Vector3Int{4, 0, 0}));
  EXPECT_EQ(QxUtility::GetEnumListWithKey<TestKind>(&d, "enums"), (std::vector<TestKind>{TestKind::A, TestKind::D}));
  EXPECT_THROW(QxUtility::GetEnumArrayWithKey<TestKind>(&d, "badEnums"), FormatError);
}

TEST(QxUtilityListTest, TextParsers) {
  using S = std::vector<std::string>;
  // The text is trimmed, the full-width comma splits like a plain one, the empty piece in the
  // middle stays and the one after the last comma goes.
  EXPECT_EQ(QxUtility::SplitTextBySingleSep(" a，b,,c, "), (S{"a", "b", "", "c"}));
  EXPECT_EQ(QxUtility::SplitTextBySingleSep(" \t "), S{});
  // Blank text has no pieces, but a lone comma has one: the empty text before it is kept and only
  // the part after it is dropped.
  EXPECT_EQ(QxUtility::SplitTextBySingleSep(","), S{""});
  EXPECT_EQ(QxUtility::SplitIntBySingleSep("1, x,3,"), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(QxUtility::SplitLongBySingleSep("3000000000|1", '|'), (std::vector<int64_t>{3000000000LL, 1}));
  EXPECT_EQ(QxUtility::SplitDoubleBySingleSep("0.25"), (std::vector<double>{0.25}));
  // Missing components become 0 and extra ones are ignored. GetVector2ByString further down is
  // stricter and returns its default for a single number.
  EXPECT_EQ(QxUtility::SplitVector2BySingleSep("3"), (Vector2{3, 0}));
  EXPECT_EQ(QxUtility::SplitVector3BySingleSep("1,2,3,4"), (Vector3{1, 2, 3}));
  EXPECT_EQ(QxUtility::SplitVector3BySingleSep(""), (Vector3{}));
  EXPECT_EQ(QxUtility::ReplaceChineseSymbol("1，2；3"), "1,2;3");

  EXPECT_EQ(QxUtility::SplitTextByTwoSep("1,2；3,4,5;6,7;,"),
            (std::vector<S>{{"1", "2"}, {"3", "4", "5"}, {"6", "7"}}))
      << "a trailing ';' and ',' are both dropped";
  // The number 2 keeps only groups of exactly that size, so "3,4,5" is dropped whole instead of
  // being cut.
  EXPECT_EQ(QxUtility::SplitTextByTwoSep("1,2;3,4,5;6,7", 2), (std::vector<S>{{"1", "2"}, {"6", "7"}}));
  EXPECT_EQ(QxUtility::SplitTextAndTranslateToInt32ByTwoSep("1,a;b;3"), (std::vector<std::vector<int32_t>>{{1}, {3}}))
      << "unparsable elements skipped, empty groups dropped";
  // Size is checked after bad elements are skipped: "1,a,2" has three pieces but two numbers and
  // is kept, while "3" has only one and goes.
  EXPECT_EQ(QxUtility::SplitTextAndTranslateToInt64ByTwoSep_WithMatchNum("1,a,2;3;4,5", 2),
            (std::vector<std::vector<int64_t>>{{1, 2}, {4, 5}}));
  EXPECT_EQ(QxUtility::SplitTextAndTranslateToFloatByTwoSep("0.5|1", '|', ','),
            (std::vector<std::vector<float>>{{0.5f}, {1.0f}}));
  // Here longer groups are cut to two elements, so "1,2,3" gives {1, 2}. A shorter group throws,
  // as the next check shows.
  EXPECT_EQ(QxUtility::SplitTextAndTranslateToLongArrayArrayByTwoSep("1,2,3;4,5"),
            (std::vector<std::vector<int64_t>>{{1, 2}, {4, 5}}));
  EXPECT_THROW(QxUtility::SplitTextAndTranslateToLongArrayArrayByTwoSep("1,2;3"), FormatError);
  EXPECT_THROW(QxUtility::GetLongArrayArrayByString("1,2;3,x"), FormatError);
  EXPECT_EQ(QxUtility::GetDoubleArrayArrayByString("", {{1.0}}), (std::vector<std::vector<double>>{{1.0}}));
  EXPECT_EQ(QxUtility::GetVector2ByString("1", Vector2{5, 5}), (Vector2{5, 5}));

  // With false the number 0 counts too. It sets bit 0, while 1 and 33 both set bit 1, which makes
  // 1 + 2 = 3.
  EXPECT_EQ(QxUtility::IntArrayToBitMask({0, 1, 33}, false), 3);
  // Bit 31 is the sign bit of the 32-bit mask, so the result is negative.
  EXPECT_EQ(QxUtility::IntArrayToBitMask({31}, true), INT_MIN);
  EXPECT_EQ(QxUtility::IntArrayToBitMask({}, true), 0);

  std::vector<int> a{1}, b{2, 3};
  // The second list is appended to the first in place, and a null source changes nothing.
  QxUtility::Extend(&a, &b);
  QxUtility::Extend(&a, static_cast<const std::vector<int>*>(nullptr));
  EXPECT_EQ(a, (std::vector<int>{1, 2, 3}));
}

ByteBuffer Bytes(const std::function<void(ByteWriter&)>& write) {
  ByteWriter w;
  write(w);
  return w.Take();
}

// Each array is stored as a 32-bit count followed by its elements. A nested array repeats this for
// every inner one.
TEST(QxUtilityStreamTest, CountedValues) {
  const ByteBuffer ints = Bytes([](ByteWriter& w) {
    w.WriteInt32LittleEndian(2);
    w.WriteInt32LittleEndian(-7);
    w.WriteInt32LittleEndian(9);
    w.WriteInt32LittleEndian(0);  // an empty second array
  });
  ByteReader r(ints);
  // One reader serves both calls, so the end check below proves that neither read too few or too
  // many bytes. The second count is 0, which gives the default {5}.
  EXPECT_EQ(QxUtility::ReadIntArray(r), (std::vector<int32_t>{-7, 9}));
  EXPECT_EQ(QxUtility::ReadIntArray(r, {5}), (std::vector<int32_t>{5}));
  EXPECT_TRUE(r.AtEnd());

  const ByteBuffer nested = Bytes([](ByteWriter& w) {
    w.WriteInt32LittleEndian(2);
    w.WriteInt32LittleEndian(1);
    w.WriteLengthPrefixedString("一");
    w.WriteInt32LittleEndian(2);
    w.WriteLengthPrefixedString("a");
    w.WriteLengthPrefixedString("");
  });
  ByteReader n(nested);
  EXPECT_EQ(QxUtility::ReadStringArrayArray(n), (std::vector<std::vector<std::string>>{{"一"}, {"a", ""}}));

  // The values carry no type marks, so the reads below must follow these writes exactly, one after
  // the other.
  const ByteBuffer singles = Bytes([](ByteWriter& w) {
    w.WriteLengthPrefixedString("");
    w.WriteLengthPrefixedString(" 12 ");
    w.WriteLengthPrefixedString("12a");
    w.WriteInt32LittleEndian(2);
    w.WriteInt32LittleEndian(1);
    w.WriteInt32LittleEndian(1);
    w.WriteFloatLittleEndian(0.5f);
    w.WriteInt32LittleEndian(3);
    w.WriteInt32LittleEndian(0);
    w.WriteInt32LittleEndian(2);
    w.WriteInt32LittleEndian(34);
  });
  ByteReader s(singles);
  EXPECT_EQ(QxUtility::ReadStringWithDefault(s, "dflt"), "dflt");
  EXPECT_EQ(QxUtility::ReadIntFromString(s), 12);
  // The bad text is consumed although the call throws. The next read therefore starts at the
  // integer 2.
  EXPECT_THROW(QxUtility::ReadIntFromString(s), FormatError);
  EXPECT_FALSE(QxUtility::ReadBoolFromInt(s)) << "2 is not 1";
  EXPECT_TRUE(QxUtility::ReadBoolFromInt(s));
  // The array holds one float, which is still read past before the default is returned; otherwise
  // the next count would be wrong.
  EXPECT_EQ(QxUtility::ReadVector2(s, Vector2{9, 9}), (Vector2{9, 9})) << "one float is too few";
  EXPECT_EQ(QxUtility::ReadBitFromIntArray(s), 4) << "0 skipped, 2 and 34 share bit 2";
}

// Arrays and lists treat a negative count differently: an array throws and a list comes back
// empty. Every block makes a fresh reader because a read moves the position.
TEST(QxUtilityStreamTest, NegativeAndOversizedCounts) {
  const ByteBuffer negative = Bytes([](ByteWriter& w) { w.WriteInt32LittleEndian(-1); });
  {
    ByteReader r(negative);
    EXPECT_THROW(QxUtility::ReadLongArray(r), InvalidDataError);
  }
  {
    ByteReader r(negative);
    EXPECT_TRUE(QxUtility::ReadIntList(r).empty());
  }
  {
    ByteReader r(negative);
    EXPECT_TRUE(QxUtility::ReadLongList(r, {4}).empty()) << "only a count of 0 gives the default";
  }
  // One inner array follows, with a count of -3. The outer value is a list, but the inner one
  // keeps the stricter array rule.
  const ByteBuffer innerNegative = Bytes([](ByteWriter& w) {
    w.WriteInt32LittleEndian(1);
    w.WriteInt32LittleEndian(-3);
  });
  {
    ByteReader r(innerNegative);
    EXPECT_THROW(QxUtility::ReadIntArrayList(r), InvalidDataError) << "inner arrays stay arrays";
  }
  // A count that promises more than the stream holds fails before any allocation.
  const ByteBuffer huge = Bytes([](ByteWriter& w) {
    w.WriteInt32LittleEndian(INT_MAX);
    w.WriteInt32LittleEndian(1);
  });
  // The count promises 2147483647 elements while four bytes follow. The readers cover several
  // element types and nesting depths, since each has to check the count against the bytes left.
  for (const auto& read : std::vector<std::function<void(ByteReader&)>>{
           [](ByteReader& r) { QxUtility::ReadDoubleArray(r); },
           [](ByteReader& r) { QxUtility::ReadStringArray(r); },
           [](ByteReader& r) { QxUtility::ReadFloatArrayArrayArray(r); },
           [](ByteReader& r) { QxUtility::ReadLongArrayList(r); },
           [](ByteReader& r) { QxUtility::ReadEnumArray<TestKind>(r); },
       }) {
    ByteReader r(huge);
    EXPECT_THROW(read(r), EndOfStreamError);
  }
  // The inner count asks for two floats, eight bytes, but only four are there.
  const ByteBuffer truncated = Bytes([](ByteWriter& w) {
    w.WriteInt32LittleEndian(1);
    w.WriteInt32LittleEndian(2);
    w.WriteFloatLittleEndian(1.0f);
  });
  ByteReader t(truncated);
  EXPECT_THROW(QxUtility::ReadFloatArrayArray(t), EndOfStreamError);
}

class QxUtilityTextTest : public nv1::testing::EngineFixture {};

TEST_F(QxUtilityTextTest, NullAndEmptyTests) {
  SceneObject* object = SceneObject::Create("o");
  // The reference is made before the object is destroyed, so the later check shows that it notices
  // the change by itself.
  Ref<SceneObject> ref(object);
  EXPECT_TRUE(QxUtility::IsNotNull(object));
  EXPECT_TRUE(QxUtility::IsNotNull(ref));
  Object::Destroy(object);
  EXPECT_TRUE(QxUtility::IsNull(object)) << "destroyed counts as null before it is freed";
  EXPECT_TRUE(QxUtility::IsNull(ref));
  EXPECT_TRUE(QxUtility::IsNull(static_cast<const Object*>(nullptr)));
  // A pointer to a type outside the engine's object tree has no destroyed state and is only
  // compared with null.
  int plain = 0;
  EXPECT_TRUE(QxUtility::IsNotNull(&plain));

  EXPECT_TRUE(QxUtility::IsNullOrEmpty(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(QxUtility::IsNullOrEmpty(""));
  // A single blank is not empty for this test. Only the Trim version below treats text made of
  // white space as empty.
  EXPECT_TRUE(QxUtility::IsNotNullAndEmpty(std::string(" ")));
  EXPECT_FALSE(QxUtility::IsTrimNotNullAndEmpty(" \t\n"));
  EXPECT_TRUE(QxUtility::IsTrimNotNullAndEmpty(" x "));
  const std::set<int> noInts;
  const std::vector<int> someInts{1};
  EXPECT_TRUE(QxUtility::IsNullOrEmpty(&noInts));
  EXPECT_TRUE(QxUtility::IsNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
  EXPECT_TRUE(QxUtility::IsNotNullAndEmpty(&someInts));
}

TEST(QxUtilityBytesTest, Utf8Base64AndHeaders) {
  EXPECT_EQ(QxUtility::ToUtf8("é"), (ByteBuffer{0xC3, 0xA9}));
  EXPECT_EQ(QxUtility::ToUtf8("a\xFF"), (ByteBuffer{'a', 0xEF, 0xBF, 0xBD})) << "ill-formed text encodes U+FFFD";
  EXPECT_EQ(QxUtility::ByteToString(ByteBuffer{0xE4, 0xB8, 0x80}), "一");
  EXPECT_EQ(QxUtility::ByteToString({}), "");
  // A null string gives no value at all, which callers can tell from an empty buffer.
  EXPECT_EQ(QxUtility::StringToByte(nullptr), std::nullopt);
  const std::string hi = "hi";
  EXPECT_EQ(QxUtility::StringToByte(&hi), ToByteBuffer("hi"));
  EXPECT_EQ(QxUtility::Base64encode(AsBytes("nv1")), "bnYx");
  // White space and line breaks are skipped, so padded input spread over two lines decodes as one:
  // "bnYx" is "nv1" and "ZGF0YQ==" is "data".
  EXPECT_EQ(QxUtility::Base64decode(" bnYx\r\nZGF0YQ== "), ToByteBuffer("nv1data"));
  EXPECT_THROW(QxUtility::Base64decode("bn*x"), FormatError);
  // Base64 comes in groups of four characters, so three without padding are refused.
  EXPECT_THROW(QxUtility::Base64decode("bnY"), FormatError);

  const std::vector<std::pair<std::string, std::string>> headers{
      {"Server", "loopback"}, {"Content-Length", "1024"}, {"content-length", "second"}};
  // The headers are a list, not a map, so their order and repeats are kept. The first name that
  // matches without regard to case wins, here 1024.
  EXPECT_EQ(QxUtility::GetResponseHeaderIgnoreCase(headers, "content-length"), "1024");
  EXPECT_EQ(QxUtility::GetResponseHeaderIgnoreCase(headers, "ETag"), "");
  EXPECT_EQ(QxUtility::GetResponseHeaderIgnoreCase({}, "Server"), "");
}

TEST(QxUtilityTimeTest, StampsInTheDeviceZone) {
  {
    // The zone is changed only for this block, so the second zone is not set on top of the first.
    ScopedTimeZone tz(ScopedTimeZone::kUtcPlus8);
    EXPECT_EQ(QxUtility::TimeStampToStrDateTime(0, "yyyy-MM-dd HH:mm:ss"), "1970-01-01 08:00:00");
  }
  {
    // Summer time applies to a summer stamp, not the offset the zone had in 1970.
    ScopedTimeZone tz(ScopedTimeZone::kCentralEurope);
    // Noon UTC in July is 14:00 at the summer offset of two hours. Stamp 0 falls in winter, where
    // the offset is one hour, so it reads 01:00.
    const int64_t summerNoonUtc = DateTime(2024, 7, 15, 12, 0).ToUnixSeconds();
    EXPECT_EQ(QxUtility::TimeStampToStrDateTime(summerNoonUtc, "yyyy-MM-dd HH:mm:ss"), "2024-07-15 14:00:00");
    EXPECT_EQ(QxUtility::TimeStampToStrDateTime(0, "HH:mm"), "01:00");
  }
}

}  // namespace
}  // namespace nv1::game

namespace nv1::game {
namespace {

// Stored settings and the static fields of QxDefine outlive a single test, so both are reset
// before and after. The base fixture is set up first and torn down last, so the resets run while
// it is still in place.
class QxUtilityLoginTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    StoredSettings::ResetForTests();
    QxDefine::ResetForTests();
  }
  void TearDown() override {
    StoredSettings::ResetForTests();
    QxDefine::ResetForTests();
    EngineFixture::TearDown();
  }
};

TEST_F(QxUtilityLoginTest, OnlyALocalSignInWithAValidUidIsRecorded) {
  QxUtility::PlayerLogin(1);
  EXPECT_FALSE(StoredSettings::HasKey("LOGIN_UID_KEY")) << "other login types do nothing";

  // This result carries no uid. Neither it nor the null pointer below may write a setting, so a
  // failed login leaves the earlier record as it was.
  QxLoginCallbackResult failed = QxLoginCallbackResult::Failure(7, "denied");
  EXPECT_FALSE(failed.IsSuccess());
  QxUtility::LoginCallback_Login(&failed);  // an empty uid is invalid
  QxUtility::LoginCallback_Login(nullptr);
  EXPECT_FALSE(StoredSettings::HasKey("LAST_LOGIN_TYPE_KEY"));

  // Type 999 signs in locally with a fixed uid. The uid and type are written both to the stored
  // settings and to the static fields, and the two must agree.
  QxUtility::PlayerLogin(999);
  EXPECT_EQ(StoredSettings::GetInt("LAST_LOGIN_TYPE_KEY"), 999);
  EXPECT_EQ(StoredSettings::GetString("LOGIN_UID_KEY"), "qx_uid_1");
  EXPECT_EQ(QxDefine::loginUid, "qx_uid_1");
  EXPECT_EQ(QxDefine::loginType, 999);

  // Called directly, the callback accepts type 5: the limit to local sign-in lies in PlayerLogin,
  // not here. The new type replaces the stored 999.
  QxLoginCallbackResult named = QxLoginCallbackResult::Success("u2", 5);
  named.SetNickName("Neo");
  named.SetGameId("g");
  named.SetTeamId("t");
  QxUtility::LoginCallback_Login(&named);
  EXPECT_EQ(QxDefine::loginName, "Neo");
  EXPECT_EQ(QxDefine::teamId, "t");
  EXPECT_EQ(StoredSettings::GetInt("LAST_LOGIN_TYPE_KEY"), 5);
}

}  // namespace
}  // namespace nv1::game
