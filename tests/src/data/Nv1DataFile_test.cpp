/*
 * Checks how a data table is found by name, verified and turned into rows, with an in-memory map
 * in place of the asset package. The fixture installs a loader that notes the requested path and
 * then looks it up, so a test can compare the bytes returned as well as the order of the lookups.
 * Put fills the map with encoded bodies before LoadBytes or LoadInfoList is called. A table that
 * is missing gives an empty result, while one that is found but invalid raises. Loader and
 * language are static state, so tests of localized tables set the language first.
 */
#include "src/data/Nv1DataFile.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/TestBytes.h"
#include "src/data/DataTestKeys.h"

namespace nv1::game {
namespace {

using nv1::testing::Hex;
using testing::MessageOf;

// One four-byte integer per row, so the expected size of a list is easy to work out by hand: four
// bytes of count, then four per row.
struct IntRow : IQxInfo {
  int32_t value = 0;
  void InitFromBinaryReader(Nv1BinaryReader& r) override { value = r.ReadInt32(); }
};

// A package of table files in memory that records what was asked of it.
class Nv1DataFileTest : public testing::DataKeysTest {
 protected:
  void SetUp() override {
    DataKeysTest::SetUp();
    Nv1DataFile::SetAssetLoader([this](const std::string& path, std::shared_ptr<const ByteBuffer>& bytes) {
      // Noted before the lookup, so a path that misses is listed too; the fallback tests rely on
      // that.
      requested.push_back(path);
      auto it = files.find(path);
      if (it == files.end()) return false;
      bytes = it->second;
      return true;
    });
  }
  // Stores an encoded body at a path, as written for `writtenFor` (defaults to its own path).
  void Put(const std::string& relativePath, const ByteBuffer& body, std::string writtenFor = "") {
    // The path is part of what gets verified and is the short one, without the asset folder.
    // Naming another path here makes a file that is present but fails where it is stored.
    if (writtenFor.empty()) writtenFor = relativePath;
    files["Assets/QxRes/GameData/" + relativePath] =
        std::make_shared<const ByteBuffer>(Nv1DataCodec::Encode(body, writtenFor));
  }

  std::map<std::string, std::shared_ptr<const ByteBuffer>> files;
  std::vector<std::string> requested;
};

// Little-endian: a count of 1, then one row holding 0x2a, which is 42.
const ByteBuffer kOneRow = Hex("01000000 2a000000");

TEST_F(Nv1DataFileTest, LocalizedTablesComeFromTheLanguageFolderAndOthersFromCommon) {
  Put("FR/i.dat.bytes", kOneRow);
  Put("Common/iap.dat.bytes", Hex("00000000"));
  Nv1DataFile::SetCurrentLanguage("FR");
  EXPECT_EQ(Nv1DataFile::LoadBytes("i"), kOneRow);
  EXPECT_EQ(Nv1DataFile::LoadBytes("iap"), Hex("00000000"));
  EXPECT_EQ(requested, (std::vector<std::string>{"Assets/QxRes/GameData/FR/i.dat.bytes",
                                                 "Assets/QxRes/GameData/Common/iap.dat.bytes"}));
  // Names are matched exactly: "I" is not the localized table "i".
  requested.clear();
  EXPECT_FALSE(Nv1DataFile::LoadBytes("I").has_value());
  EXPECT_EQ(requested, (std::vector<std::string>{"Assets/QxRes/GameData/Common/I.dat.bytes"}));
}

TEST_F(Nv1DataFileTest, MissingTablesFallBackToEnglishOnlyWhereTheLanguageAllowsIt) {
  Put("EN/i.dat.bytes", kOneRow);
  struct Case { const char* language; const char* table; bool found; std::vector<std::string> requests; const char* error; };
  // FR and SC try their own folder and then EN, and stay silent even when both miss. EN is not
  // asked twice, and a Common table has no second place to look. PT and AR stop after one request
  // and log an error instead.
  const Case cases[] = {
      {"FR", "i", true, {"FR/i", "EN/i"}, nullptr},
      {"SC", "role", false, {"SC/role", "EN/role"}, nullptr},
      {"EN", "role", false, {"EN/role"}, nullptr},
      {"FR", "iap", false, {"Common/iap"}, nullptr},
      {"PT", "i", false, {"PT/i"},
       "[Nv1LocalizedData] 正式新增语言数据表缺失：language=PT，path=Assets/QxRes/GameData/PT/i.dat.bytes"},
      {"AR", "world", false, {"AR/world"},
       "[Nv1LocalizedData] 正式新增语言数据表缺失：language=AR，path=Assets/QxRes/GameData/AR/world.dat.bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.table);
    requested.clear();
    LogCapture log;
    Nv1DataFile::SetCurrentLanguage(c.language);
    EXPECT_EQ(Nv1DataFile::LoadBytes(c.table).has_value(), c.found);
    std::vector<std::string> expected;
    for (const auto& r : c.requests) expected.push_back("Assets/QxRes/GameData/" + r + ".dat.bytes");
    EXPECT_EQ(requested, expected);
    EXPECT_EQ(log.Messages(LogLevel::Error), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
  }
}

TEST_F(Nv1DataFileTest, FilesThatAreFoundButInvalidAlwaysRaise) {
  Nv1DataFile::SetCurrentLanguage("FR");
  // The English file copied into the French folder does not verify there.
  Put("FR/i.dat.bytes", kOneRow, "EN/i.dat.bytes");
  EXPECT_EQ(MessageOf<InvalidDataError>([] { Nv1DataFile::LoadBytes("i"); }),
            "[Nv1Data] 加密数据表认证失败，文件可能损坏、被修改或放错路径，path=FR/i.dat.bytes");
  // Stored without Put, so the bytes are bare JSON with no encoding around them. That gets its own
  // message, distinct from a failed verification.
  files["Assets/QxRes/GameData/Common/iap.dat.bytes"] = std::make_shared<const ByteBuffer>(ToByteBuffer("[{\"id\":1}]"));
  EXPECT_EQ(MessageOf<InvalidDataError>([] { Nv1DataFile::LoadBytes("iap"); }),
            "[Nv1Data] 正式数据表不是认证加密格式，path=Common/iap.dat.bytes");
  // An English fallback that is broken names the English path.
  Put("EN/role.dat.bytes", kOneRow, "EN/i.dat.bytes");
  EXPECT_EQ(MessageOf<InvalidDataError>([] { Nv1DataFile::LoadBytes("role"); }),
            "[Nv1Data] 加密数据表认证失败，文件可能损坏、被修改或放错路径，path=EN/role.dat.bytes");
}

TEST_F(Nv1DataFileTest, ANullAssetOrNoAssetServiceMeansNoTable) {
  // The loader finds this entry and returns true with null bytes, so success alone does not prove
  // there is a table.
  files["Assets/QxRes/GameData/Common/iap.dat.bytes"] = nullptr;
  EXPECT_FALSE(Nv1DataFile::LoadBytes("iap").has_value());
  Nv1DataFile::SetAssetLoader(nullptr);
  // A valid table is in place now, which leaves the absent loader as the only reason for the empty
  // result.
  Put("Common/iap.dat.bytes", kOneRow);
  EXPECT_FALSE(Nv1DataFile::LoadBytes("iap").has_value());
}

TEST_F(Nv1DataFileTest, LoadInfoListJoinsContainerAndReader) {
  Put("Common/iap.dat.bytes", kOneRow);
  // Nine bytes: the count and the row use up eight, and the one left over is the remaining=1 of
  // the message.
  Put("Common/tips2.dat.bytes", Hex("01000000 2a000000 00"));
  auto rows = Nv1DataFile::LoadInfoList<IntRow>("iap");
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(rows->at(0)->value, 42);
  EXPECT_FALSE(Nv1DataFile::LoadInfoList<IntRow>("missing").has_value());
  EXPECT_EQ(MessageOf<InvalidDataError>([] { Nv1DataFile::LoadInfoList<IntRow>("tips2"); }),
            "[Nv1Data] 顺序 bytes 末尾存在未消费字节，table=tips2, remaining=1");
}

}  // namespace
}  // namespace nv1::game
