/*
 * Checks the path from JSON rows to the binary tables that the game reads. The first tests call
 * the encoder and the schema parser directly, reading the bytes back with the game's own reader or
 * matching the text of a PackError. The TableStepTest cases pack a small content folder and open
 * its tables through the game's loader. That loader and its codec keep their keys, language and
 * file source in global state, so keys and loader must be set before a table is loaded and reset
 * between tests.
 */
#include "apps/nv1-pack/TableEncoder.h"

#include <gtest/gtest.h>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/PackPipeline.h"
#include "src/data/Nv1BinaryReader.h"
#include "src/data/Nv1BinaryReaderExtensions.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"
#include "support/TempDirectory.h"

namespace nv1::pack {
namespace {

using Json = nlohmann::ordered_json;

// One field of every type, in the order the game's reader will read them.
const char* kAllTypesSchema = R"({
  "rowType": "Sample",
  "tables": [ { "name": "tips", "folder": "language" }, { "name": "t{charId}", "folder": "Common" } ],
  "fields": [
    { "name": "id", "type": "int32" },
    { "name": "rate", "type": "float32" },
    { "name": "cooldown", "type": "int32", "readAs": "float32" },
    { "name": "isBack", "type": "bool" },
    { "name": "name", "type": "string" },
    { "name": "ids", "type": "int32 array" },
    { "name": "pairs", "type": "int32 matrix" }
  ]
})";

// Parses the schema anew on each call. The file name passed in is a label for error messages;
// nothing is read from disk.
TableSchema Schema() { return TableSchema::Parse(Json::parse(kAllTypesSchema), "schemas/Sample.json"); }

// Builds a valid row. The object keeps its insertion order and the encoder refuses fields out of
// order, so id and name are present from the start and merely overwritten, which leaves them in
// place.
Json Sample(int id, const std::string& name) {
  Json row = Json::parse(R"({"id": 0, "rate": 0.25, "cooldown": 12, "isBack": true, "name": "", "ids": [7, -1],
                             "pairs": [[1, 2], [], [3]]})");
  row["id"] = id;
  row["name"] = name;
  return row;
}

// The game's reader is the judge: what the encoder writes must read back field by field.
TEST(TableEncoderTest, GameReaderReadsEveryFieldTypeBackInFileOrder) {
  // One 7-bit group holds lengths up to 127, so 200 needs two: 200 = 1 x 128 + 72.
  const std::string longName(200, 'x');  // a length prefix of two 7-bit groups
  // The ids cover a negative number and 2147483647, the largest int32, and the first name is not
  // ASCII, so a length counted in characters instead of bytes would misalign what follows.
  Json rows = Json::array({Sample(-5, "你好"), Sample(2147483647, longName)});
  ByteBuffer body = TableEncoder::EncodeBody(Schema(), rows, "tables/EN/tips.json");

  game::Nv1BinaryReader reader(body);
  // The body starts with the number of rows. The 10 is the limit given to the reader, not the
  // expected count.
  EXPECT_EQ(game::Nv1BinaryReaderExtensions::ReadBoundedCount(reader, "rows", 10), 2);
  // The reads must follow the schema's field order, since the format carries no field names: one
  // field read with the wrong type would shift those after it.
  for (const auto& [id, name] : {std::pair{-5, std::string("你好")}, std::pair{2147483647, longName}}) {
    EXPECT_EQ(reader.ReadInt32(), id);
    EXPECT_FLOAT_EQ(reader.ReadSingle(), 0.25f);
    EXPECT_EQ(reader.ReadInt32(), 12) << "an int32 read as a float is still written as an int32";
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadString(), name);
    EXPECT_EQ(game::Nv1BinaryReaderExtensions::ReadInt32Array(reader), (std::vector<int32_t>{7, -1}));
    EXPECT_EQ(game::Nv1BinaryReaderExtensions::ReadInt32Matrix(reader),
              (std::vector<std::vector<int32_t>>{{1, 2}, {}, {3}}));
  }
  // Nothing may remain, which rules out padding or extra bytes that the field checks would miss.
  EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(TableEncoderTest, EmptyTableIsACountOfZero) {
  // The four zero bytes are the int32 row count; no rows follow it.
  EXPECT_EQ(TableEncoder::EncodeBody(Schema(), Json::array(), "t"), (ByteBuffer{0, 0, 0, 0}));
}

// Rows are counted from 1 in messages, so the edited second row is "row 2". The id is added when
// it can be read as a number; where the id itself is text, the message says just "row 2".
TEST(TableEncoderTest, RowThatDoesNotFitNamesTableRowAndField) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;  // applied to the second row
    const char* message;
  };
  // The limits are tested just outside their range: 2147483648 is one above the largest int32, and
  // 1e39 exceeds the largest float32, about 3.4e38. The swapped case rebuilds the whole object
  // because its order is the order of insertion.
  const Case cases[] = {
      {"missing field", [](Json& r) { r.erase("isBack"); },
       "tables/EN/tips.json row 2 (id 8): field \"isBack\": missing (found \"name\" in its place)"},
      {"fields swapped", [](Json& r) { Json s = Json::object(); for (const char* k : {"id", "cooldown", "rate", "isBack", "name", "ids", "pairs"}) s[k] = r[k]; r = s; },
       "row 2 (id 8): field \"rate\": out of order: \"cooldown\" comes before it"},
      {"unknown field", [](Json& r) { r["extra"] = 1; }, "row 2 (id 8): field \"extra\": not a field of Sample"},
      {"text for an int", [](Json& r) { r["id"] = "8"; }, "row 2: field \"id\": expected an int32, found \"8\""},
      {"int above int32", [](Json& r) { r["id"] = 2147483648LL; }, "field \"id\": expected an int32, 2147483648 is out of range"},
      {"fraction for an int", [](Json& r) { r["cooldown"] = 1.5; }, "field \"cooldown\": expected an int32, found 1.5"},
      {"float out of range", [](Json& r) { r["rate"] = 1e39; }, "field \"rate\": expected a float32"},
      {"number for a bool", [](Json& r) { r["isBack"] = 1; }, "field \"isBack\": expected true or false, found 1"},
      {"number for a text", [](Json& r) { r["name"] = 3; }, "field \"name\": expected a string, found 3"},
      {"text in an array", [](Json& r) { r["ids"] = Json::array({1, "2"}); }, "field \"ids\": expected an array of int32"},
      {"flat matrix", [](Json& r) { r["pairs"] = Json::array({1, 2}); }, "field \"pairs\": expected an int32 array, found 1"},
      {"row not an object", [](Json& r) { r = Json::array(); }, "tables/EN/tips.json row 2: a row is a JSON object"},
  };
  // The first row stays valid, so an error that names row 2 shows that the encoder tracks the row
  // it is in.
  for (const Case& c : cases) {
    Json rows = Json::array({Sample(7, "a"), Sample(8, "b")});
    c.edit(rows[1]);
    try {
      TableEncoder::EncodeBody(Schema(), rows, "tables/EN/tips.json");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  EXPECT_THROW(TableEncoder::EncodeBody(Schema(), Json::object(), "t"), PackError) << "rows are an array";
}

// The placeholder accepts a decimal number without a leading zero, and the whole name has to
// match. Accepting "t01" would give the table of id 1 a second name.
TEST(TableEncoderTest, PlaceholderTableNamesMatchOnlyPlainDecimalIds) {
  const TableSchema schema = Schema();
  const TableRule& talents = schema.tables[1];
  for (const char* name : {"t1", "t8", "t12"}) EXPECT_TRUE(talents.Matches(name)) << name;
  for (const char* name : {"t", "t01", "tx", "tip", "at1", "t1a"}) EXPECT_FALSE(talents.Matches(name)) << name;
}

TEST(TableEncoderTest, SchemaThatDoesNotFitIsRefusedNamingTheSchema) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"rowType": "S", "tables": [{"name": "s", "folder": "Common"}], "fields": [{"name": "a", "type": "int64"}]})",
       "unknown type \"int64\""},
      {R"({"rowType": "S", "tables": [{"name": "s", "folder": "Common"}], "fields": [{"name": "a", "type": "string", "readAs": "float32"}]})",
       "only an int32 can be read as float32"},
      {R"({"rowType": "S", "tables": [{"name": "s", "folder": "Common"}], "fields": [{"name": "a", "type": "bool"}, {"name": "a", "type": "bool"}]})",
       "field \"a\" is listed twice"},
      {R"({"rowType": "S", "tables": [{"name": "s", "folder": "EN"}], "fields": [{"name": "a", "type": "bool"}]})",
       "folder must be \"Common\" or \"language\""},
      {R"({"rowType": "S", "tables": [], "fields": [{"name": "a", "type": "bool"}]})", "\"tables\" must be a non-empty array"},
  };
  for (const auto& [text, message] : cases) {
    try {
      TableSchema::Parse(Json::parse(text), "schemas/S.json");
      ADD_FAILURE() << message << ": accepted";
    } catch (const PackError& e) {
      // A result of 0 from rfind with start 0 means the message begins with the schema's path.
      EXPECT_EQ(std::string(e.what()).rfind("schemas/S.json: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  // A set maps each table name to one schema, so adding the same schema twice clashes on its table
  // names even though the two are equal.
  TableSchemaSet set;
  set.Add(Schema());
  EXPECT_THROW(set.Add(Schema()), PackError) << "two schemas for one table";
}

// A small content folder packed by the tool: its tables must open in the game's loader with
// the keys of the content's settings, each bound to its own folder.
class TableStepTest : public ::testing::Test {
 protected:
  // Clears the global codec and loader state, then writes a complete valid content folder.
  // BadSourceOrSettingFailsThePackNamingIt also calls this between its cases to restore files they
  // overwrote.
  void SetUp() override {
    game::Nv1DataCodec::ResetForTests();
    game::Nv1DataFile::ResetForTests();
    content_.Write("package.json", R"({"package": "DefaultPackage", "assets": [], "builtin": [], "fonts": []})");
    content_.Write("schemas/Sample.json", kAllTypesSchema);
    // The keys and domains here are the ones the tests later hand to SetKeys; a change in one
    // place must be made in the other or the tables will not open.
    content_.Write("settings/Nv1Settings.json", R"({
      "NV1_TABLE_ENCRYPTION_MASTER_KEY": "AAUIAtANDqtOTPzRFC1OWrPPAwXKESOQNOeeKrhjHt1=",
      "NV1_TABLE_AUTHENTICATION_MASTER_KEY": "ICKxJaTySgzkYMtlXE1uLyTqWaC4KUL4HTv7Mpd1Pc0=",
      "NV1_TABLE_ENCRYPTION_DOMAIN": "test-encryption",
      "NV1_TABLE_AUTHENTICATION_DOMAIN": "test-authentication"})");
    // The English and French rows share an id and differ in the name, so a comparison shows which
    // language's copy was loaded.
    content_.Write("tables/EN/tips.json", Json::array({Sample(1, "one")}).dump());
    content_.Write("tables/FR/tips.json", Json::array({Sample(1, "un")}).dump());
    content_.Write("tables/Common/t4.json", Json::array({Sample(4, "four"), Sample(5, "five")}).dump());
  }
  // Resets the global state again, so that keys, language or loader do not reach tests that run
  // after this one in the same process.
  void TearDown() override {
    game::Nv1DataCodec::ResetForTests();
    game::Nv1DataFile::ResetForTests();
  }
  PackResult Pack() {
    PackOptions options;
    options.content = content_.path();
    options.out = out_.path() / "package";
    options.validate = false;  // a fixture, not the game's content
    return PackPipeline::Run(options);
  }
  // Makes the game's loader read from the packed files by joining the asset path to package/files.
  // The folder is captured by value because the callback outlives this call. Returning false
  // reports a missing file, which is how the German lookup ends up with the English copy.
  void LoadFromPackage() {
    const std::filesystem::path files = out_.path() / "package/files";
    game::Nv1DataFile::SetAssetLoader([files](const std::string& path, std::shared_ptr<const ByteBuffer>& bytes) {
      std::error_code ec;
      // The error_code form keeps a missing path from throwing, so it is reported as false.
      if (!std::filesystem::is_regular_file(files / path, ec)) return false;
      bytes = std::make_shared<const ByteBuffer>(ToByteBuffer(testing::ReadText(files / path)));
      return true;
    });
  }
  // A missing table becomes a marker text, so the comparison fails with a readable message and an
  // empty optional is never dereferenced.
  static std::string Loaded(const char* table) {
    std::optional<ByteBuffer> body = game::Nv1DataFile::LoadBytes(table);
    return body ? ToByteString(*body) : "<no table>";
  }
  // Encodes the same rows directly to get the plain body the loader should return. The table
  // argument labels errors and does not enter the bytes, which is why short names such as "fr" are
  // enough.
  std::string Expect(const std::string& table, const Json& rows) {
    return ToByteString(TableEncoder::EncodeBody(Schema(), rows, table));
  }
  testing::TempDirectory content_;
  testing::TempDirectory out_;
};

TEST_F(TableStepTest, PackedTablesOpenInTheGameLoaderUnderTheirOwnFolder) {
  PackResult result = Pack();
  ASSERT_TRUE(result.ok) << result.error;
  LoadFromPackage();
  // The pack ran in this same process, so the codec is reset to make sure the first load starts
  // without keys and has to throw.
  game::Nv1DataCodec::ResetForTests();
  EXPECT_THROW(game::Nv1DataFile::LoadBytes("t4"), InvalidOperationError) << "the game needs the keys too";
  game::Nv1DataCodec::SetKeys({"AAUIAtANDqtOTPzRFC1OWrPPAwXKESOQNOeeKrhjHt1=", "ICKxJaTySgzkYMtlXE1uLyTqWaC4KUL4HTv7Mpd1Pc0=",
                               "test-encryption", "test-authentication"});
  game::Nv1DataFile::SetCurrentLanguage("FR");
  EXPECT_EQ(Loaded("tips"), Expect("fr", Json::array({Sample(1, "un")})));
  EXPECT_EQ(Loaded("t4"),
            Expect("common", Json::array({Sample(4, "four"), Sample(5, "five")})));
  game::Nv1DataFile::SetCurrentLanguage("DE");  // no German copy: the English one, verified under its own path
  EXPECT_EQ(Loaded("tips"), Expect("en", Json::array({Sample(1, "one")})));
}

// Copies the English container over the French one unchanged. Since a container is bound to its
// own path, the same bytes that open under EN must be refused under FR.
TEST_F(TableStepTest, ContainerMovedToAnotherFolderNoLongerOpens) {
  ASSERT_TRUE(Pack().ok);
  const std::filesystem::path files = out_.path() / "package/files/Assets/QxRes/GameData";
  std::filesystem::copy_file(files / "EN/tips.dat.bytes", files / "FR/tips.dat.bytes",
                             std::filesystem::copy_options::overwrite_existing);
  LoadFromPackage();
  game::Nv1DataCodec::SetKeys({"AAUIAtANDqtOTPzRFC1OWrPPAwXKESOQNOeeKrhjHt1=", "ICKxJaTySgzkYMtlXE1uLyTqWaC4KUL4HTv7Mpd1Pc0=",
                               "test-encryption", "test-authentication"});
  game::Nv1DataFile::SetCurrentLanguage("FR");
  // An exception is required here: quietly returning no table or the English text would hide the
  // swapped file.
  EXPECT_THROW(game::Nv1DataFile::LoadBytes("tips"), InvalidDataError);
}

TEST_F(TableStepTest, BadSourceOrSettingFailsThePackNamingIt) {
  struct Case {
    const char* file;
    const char* text;  // null removes the file
    const char* message;
  };
  // The two broken tips files fail at different stages: one lacks its closing bracket and is not
  // JSON at all, the other parses but its row stops after the id, so "rate" is the first field
  // missing.
  const Case cases[] = {
      {"tables/Common/tips.json", "[]", "tables/Common/tips.json: the table tips has one copy per language"},
      {"tables/EN/t4.json", "[]", "tables/EN/t4.json: the table t4 is shared by every language; it belongs in tables/Common"},
      {"tables/EN/role.json", "[]", "tables/EN/role.json: no schema in schemas/ lists the table role"},
      {"tables/XX/tips.json", "[]", "tables/XX: not \"Common\" or a language folder code"},
      {"tables/EN/tips.json", "[{\"id\": 1}", "tables/EN/tips.json: not valid JSON"},
      {"tables/FR/tips.json", "[{\"id\": 1}]", "tables/FR/tips.json row 1 (id 1): field \"rate\": missing"},
      {"settings/Nv1Settings.json", R"({"NV1_TABLE_ENCRYPTION_MASTER_KEY": "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="})",
       "settings/Nv1Settings.json: the setting NV1_TABLE_AUTHENTICATION_MASTER_KEY is missing or empty"},
  };
  for (const Case& c : cases) {
    // Rewrites the valid files before each case, because the previous one may have replaced a
    // table or the settings.
    SetUp();
    content_.Write(c.file, c.text);
    PackResult result = Pack();
    EXPECT_FALSE(result.ok) << c.file;
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    std::filesystem::remove_all(content_.path() / "tables");
    std::filesystem::remove_all(out_.path() / "package");
  }
}

TEST_F(TableStepTest, EnvironmentOverridesAKeyWithoutShowingIt) {
  ::setenv("NV1_TABLE_ENCRYPTION_MASTER_KEY", "not base64 at all", 1);
  // The variable is cleared straight after this call and before the ASSERT, since a failed ASSERT
  // leaves the test at once and would leave the bad key set for later tests.
  PackResult result = Pack();
  ::unsetenv("NV1_TABLE_ENCRYPTION_MASTER_KEY");
  ASSERT_FALSE(result.ok);
  EXPECT_NE(result.error.find("NV1_TABLE_ENCRYPTION_MASTER_KEY"), std::string::npos) << result.error;
  // The message must name the setting so that it can be corrected, yet leave out its value,
  // because pack errors may end up in logs.
  EXPECT_EQ(result.error.find("not base64"), std::string::npos) << "a key's value never shows in a message";
}

}  // namespace
}  // namespace nv1::pack
