#include "engine/platform/JsonReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/engine/platform/JsonTextVariants.h"

namespace nv1 {
namespace {

using Json = nlohmann::ordered_json;

using test::SameDocument;

// What the reader makes of a whole text: the document, or nothing when it refuses it.
std::optional<Json> Read(std::string_view text) {
  try {
    JsonReader reader(text);
    Json value = reader.Value();
    reader.Finish();
    return value;
  } catch (const JsonReader::SyntaxError&) {
    return std::nullopt;
  }
}

// Texts that reach every path of the reader: escapes and surrogate pairs, raw UTF-8, numbers at
// the edges of their types, repeated keys, nesting, literals, a byte order mark.
const std::vector<std::string> kSeeds = {
    R"({"a\u00e9\/":"x\ud83d\ude00\n\t\"\\\b\f\r","中文":"\u4e2d","k":[true,false,null,{}],"k":{"k":[[]]}})",
    R"([0,-0,1.5e3,-1E-2,2e+2,18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809,4.9e-324,1e-400,1.7976931348623157e308])",
    "\xEF\xBB\xBF {\"p\" : \"\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9\" ,\"q\":[1, {\"r\":\"\xED\x9F\xBF\xF4\x8F\xBF\xBF\"}] }\r\n",
    R"({"path":"A\u0000B","x":{"path":5,"y":[{"z":[]}]},"size":12,"size":"12"})",
};

// Every prefix of the seeds and every byte of them changed to one that matters to a JSON
// reader: the reader must accept exactly the texts nlohmann accepts, and read them alike.
TEST(JsonReaderTest, AcceptsAndReadsExactlyWhatADocumentParseDoes) {
  size_t accepted = 0, refused = 0;
  for (const std::string& seed : kSeeds) {
    for (const std::string& text : test::TextsNear(seed)) {
      const Json expected = Json::parse(text, nullptr, /*allow_exceptions=*/false);
      const std::optional<Json> read = Read(text);
      ASSERT_EQ(read.has_value(), !expected.is_discarded()) << text;
      if (read) ASSERT_TRUE(SameDocument(*read, expected)) << text << "\n" << read->dump() << "\n" << expected.dump();
      (read ? accepted : refused)++;
    }
  }
  // Both sides of the line were reached.
  EXPECT_GT(accepted, 100u);
  EXPECT_GT(refused, 1000u);
}

TEST(JsonReaderTest, PullsMembersElementsAndTypedValues) {
  JsonReader reader(R"( {"name": "a\"b", "list": [1, -2, 3.5, "x"], "skip": {"deep": [[{}]]}, "last": null} )");
  JsonReader::Members members(reader);
  std::string_view key;
  while (members.Next(key)) {
    if (key == "name") {
      EXPECT_EQ(reader.String(), "a\"b");
    } else if (key == "list") {
      JsonReader::Elements elements(reader);
      ASSERT_TRUE(elements.Next());
      JsonReader::Number n = reader.ReadNumber();
      EXPECT_EQ(n.kind, JsonReader::Number::Kind::Unsigned);
      EXPECT_EQ(n.unsignedValue, 1u);
      ASSERT_TRUE(elements.Next());
      n = reader.ReadNumber();
      EXPECT_EQ(n.kind, JsonReader::Number::Kind::Signed);
      EXPECT_EQ(n.signedValue, -2);
      ASSERT_TRUE(elements.Next());
      n = reader.ReadNumber();
      EXPECT_EQ(n.kind, JsonReader::Number::Kind::Float);
      EXPECT_EQ(n.floatValue, 3.5);
      ASSERT_TRUE(elements.Next());
      EXPECT_EQ(reader.Peek(), JsonReader::Type::String);
      EXPECT_THROW(reader.ReadNumber(), JsonReader::SyntaxError);
      return;
    } else {
      reader.Skip();
    }
  }
  FAIL() << "the list was not reached";
}

TEST(JsonReaderTest, AValueOfAnotherTypeOrTextAfterTheValueIsAnError) {
  {
    JsonReader reader("[1]");
    EXPECT_THROW(JsonReader::Members{reader}, JsonReader::SyntaxError);
  }
  {
    JsonReader reader("5");
    EXPECT_THROW(reader.String(), JsonReader::SyntaxError);
  }
  {
    JsonReader reader("{} {}");
    reader.Skip();
    EXPECT_THROW(reader.Finish(), JsonReader::SyntaxError);
  }
  {
    JsonReader reader("{\"a\":1,}");
    try {
      reader.Skip();
      FAIL() << "a trailing comma was accepted";
    } catch (const JsonReader::SyntaxError& e) {
      EXPECT_EQ(e.offset(), 7u) << e.what();
    }
  }
}

}  // namespace
}  // namespace nv1
