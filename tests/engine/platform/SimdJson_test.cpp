#include "engine/platform/SimdJson.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/engine/platform/JsonTextVariants.h"

namespace nv1 {
namespace {

using Json = nlohmann::ordered_json;

using test::SameDocument;

// What simdjson makes of a whole text, as a document; nothing when it refuses it.
std::optional<Json> Read(std::string_view text) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (!ParseJson(parser, text, root)) return std::nullopt;
  return ToOrderedJson(root);
}

// Whether the text holds an integer of 19 digits or more, which may lie past 64 bits.
bool HasWideInteger(const std::string& text) {
  static const std::regex wide(R"((^|[^0-9.eE+-])-?[0-9]{19,}($|[^0-9.eE]))");
  return std::regex_search(text, wide);
}

// Texts that reach every path of a JSON parser: escapes and surrogate pairs, raw UTF-8, numbers at
// the edges of their types, repeated keys, nesting, literals, a byte order mark.
const std::vector<std::string> kSeeds = {
    R"({"a\u00e9\/":"x\ud83d\ude00\n\t\"\\\b\f\r","中文":"\u4e2d","k":[true,false,null,{}],"k":{"k":[[]]}})",
    R"([0,1.5e3,-1E-2,2e+2,9223372036854775807,9223372036854775808,18446744073709551615,-9223372036854775808,4.9e-324,1e-400,1.7976931348623157e308])",
    "\xEF\xBB\xBF {\"p\" : \"\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9\" ,\"q\":[1, {\"r\":\"\xED\x9F\xBF\xF4\x8F\xBF\xBF\"}] }\r\n",
    R"({"path":"A\u0000B","x":{"path":5,"y":[{"z":[]}]},"size":12,"size":"12"})",
};

// Every prefix of the seeds and every byte of them changed to one that matters to a JSON
// parser: simdjson must accept exactly the texts nlohmann accepts, and read them alike.
TEST(SimdJsonTest, AcceptsAndReadsExactlyWhatADocumentParseDoes) {
  size_t accepted = 0, refused = 0;
  for (const std::string& seed : kSeeds) {
    for (const std::string& text : test::TextsNear(seed)) {
      const Json expected = Json::parse(text, nullptr, /*allow_exceptions=*/false);
      const std::optional<Json> read = Read(text);
      if (!read && !expected.is_discarded() && HasWideInteger(text)) continue;  // the case below
      ASSERT_EQ(read.has_value(), !expected.is_discarded()) << text;
      if (read) ASSERT_TRUE(SameDocument(*read, expected)) << text << "\n" << read->dump() << "\n" << expected.dump();
      (read ? accepted : refused)++;
    }
  }
  // Both sides of the line were reached.
  EXPECT_GT(accepted, 100u);
  EXPECT_GT(refused, 1000u);
}

// simdjson refuses an integer past 64 bits, which nlohmann reads as a float, and reads "-0" as
// the integer 0 that digits alone make; no file of ours holds either.
TEST(SimdJsonTest, TheNumbersItReadsOtherwiseThanADocumentParse) {
  for (const char* text : {"18446744073709551616", "[-9223372036854775809]"})
    EXPECT_FALSE(Read(text)) << text;
  const std::optional<Json> zero = Read("-0");
  ASSERT_TRUE(zero);
  EXPECT_TRUE(zero->is_number_unsigned());
  EXPECT_EQ(*zero, 0u);
}

}  // namespace
}  // namespace nv1
