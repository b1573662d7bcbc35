#include "apps/nv1-pack/StringsFile.h"

#include <gtest/gtest.h>

namespace nv1::pack {
namespace {

// nv1-pack compares the languages' tables by what the game will read from them, so the tool's
// reading must follow the game's line grammar.
TEST(StringsFileTest, ReadsEntriesTheWayTheGameDoes) {
  struct Case {
    const char* line;
    const char* key;
    const char* text;  // null: the line is no entry
  };
  const Case cases[] = {
      {"KEY = value;", "KEY", "value"},
      {"  \"QUOTED KEY\"  =  \"a;b\"  ;  ", "QUOTED KEY", "a;b"},
      {"KEY = a;b;", "KEY", nullptr},
      {"KEY = \"text\"; // comment", "KEY", nullptr},
      {"KEY = ;", "KEY", ""},
      {"KEY = \"line\\none\";", "KEY", "line\none"},
      {"KEY = \"caf\\u00e9\";", "KEY", "caf\xc3\xa9"},
      {"KEY = \"say \\\"hi\\\"\";", "KEY", "say \"hi\""},
      {"KEY = \"100%% %d\";", "KEY", "100%% %d"},
      {"KEY = \"a\\\\nb\";", "KEY", "a\\\nb"},
      {"KEY-1 = x;", "KEY-1", nullptr},
      {"/* KEY = x; */", "KEY", nullptr},
  };
  for (const Case& c : cases) {
    StringsFile::Entries entries = StringsFile::Parse(c.line);
    auto it = entries.find(c.key);
    if (!c.text) {
      EXPECT_TRUE(entries.empty()) << c.line;
    } else {
      ASSERT_NE(it, entries.end()) << c.line;
      EXPECT_EQ(it->second, c.text) << c.line;
    }
  }
}

TEST(StringsFileTest, SkipsCommentsAndBracesAndKeepsTheLastOfAKey) {
  StringsFile::Entries entries = StringsFile::Parse("{\r\n// note\r\nA = 1;\r\n\r\nA = \"2\";\r\nB = 3;\r\n}\r\n");
  EXPECT_EQ(entries, (StringsFile::Entries{{"A", "2"}, {"B", "3"}}));
}

}  // namespace
}  // namespace nv1::pack
