/*
 * Checks the decoder of legacy saves, which come either as plain JSON text or as a zlib stream
 * enciphered with AES. Decode runs the whole path: size limit, choice of form, cipher length,
 * padding, zlib header, inflation, checksum, UTF-8 and the outer braces. The writer helpers build
 * input that is valid up to a chosen step, so a damaged file shows which check refuses it. Damage
 * is reported through a false result and a message, whereas a missing or malformed key throws. The
 * key is static state, set before a test and reset after it.
 */
#include "src/data/Nv1LegacyJsSaveCodec.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/platform/Deflate.h"
#include "engine/platform/Endian.h"
#include "engine/platform/TestBytes.h"
#include "src/data/DataTestKeys.h"
#include "src/data/Nv1LegacyJsSaveWriter.h"

namespace nv1::game {
namespace {

using nv1::testing::Hex;
using testing::MessageOf;

// Test value only: the game's key comes from settings.
const std::string kKey = "nv1-legacy-test!";

class Nv1LegacyJsSaveCodecTest : public ::testing::Test {
 protected:
  void SetUp() override { Nv1LegacyJsSaveCodec::SetKeys({kKey}); }
  void TearDown() override { Nv1LegacyJsSaveCodec::ResetForTests(); }

  struct Decoded {
    bool ok;
    std::string json;
    std::string error;
  };
  static Decoded Decode(ByteSpan bytes) {
    // Both outputs start with leftover text, so the tests can see that TryDecode overwrites them:
    // the error is emptied on success and the document on failure.
    Decoded d{false, "stale", "stale"};
    d.ok = Nv1LegacyJsSaveCodec::TryDecode(bytes, d.json, d.error);
    return d;
  }

  // A zlib stream of `content` whose header bytes, deflate data or trailer a case may change.
  static ByteBuffer Zlib(std::string_view content) { return Nv1LegacyJsSaveWriter::ZlibStream(AsBytes(content)); }
  static ByteBuffer Encipher(ByteSpan plain) { return Nv1LegacyJsSaveWriter::Encipher(plain, kKey); }
  // Without added padding the last plain block is exactly what the case supplies, which is the way
  // to place invalid padding bytes. The length must then already be a multiple of 16.
  static ByteBuffer EncipherUnpadded(ByteSpan plain) { return Nv1LegacyJsSaveWriter::Encipher(plain, kKey, false); }
};

// Written by an independent implementation (zlib level 9, AES-128-CBC, zero vector).
TEST_F(Nv1LegacyJsSaveCodecTest, ReadsAFileWrittenByAnotherImplementation) {
  // Two cipher blocks, fixed as bytes. The other enciphered cases go through the project's own
  // writer, so a mistake shared by writer and decoder would show only here.
  Decoded d = Decode(Hex("5a7a50fb54f342248f31e2f76d92cd1056b76bd287510d7111eada9b0b39caae"));
  ASSERT_TRUE(d.ok) << d.error;
  // Leading mark and space go, the trailing newline stays.
  EXPECT_EQ(d.json, "{\"gold\":7}\n");
  EXPECT_EQ(d.error, "");
}

TEST_F(Nv1LegacyJsSaveCodecTest, BothFormsDecodeToTheTrimmedText) {
  struct Case { const char* what; ByteBuffer bytes; std::string json; };
  const std::string doc = "{\"gold\":12,\"名字\":\"小明\",\"heroes\":[1,2,3]}";
  const Case cases[] = {
      {"plain object", ToByteBuffer("{}"), "{}"},
      {"plain after a mark, spaces and line breaks", ToByteBuffer("\xEF\xBB\xBF \r\n\t{}"), "{}"},
      {"plain keeps trailing space", ToByteBuffer("{}\r\n"), "{}\r\n"},
      {"enciphered", Nv1LegacyJsSaveWriter::EncodeEnciphered(doc, kKey), doc},
      {"enciphered after a mark", Nv1LegacyJsSaveWriter::EncodeEnciphered("\xEF\xBB\xBF\n" + doc, kKey), doc},
      {"enciphered, a whole block of padding",
       Encipher(Zlib("{\"x\":\"" + std::string(100, 'y') + "\"}")), "{\"x\":\"" + std::string(100, 'y') + "\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decoded d = Decode(c.bytes);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.json, c.json);
    EXPECT_EQ(d.error, "");
  }
}

TEST_F(Nv1LegacyJsSaveCodecTest, PlainFilesNeedNoKey) {
  Nv1LegacyJsSaveCodec::ResetForTests();
  Decoded d = Decode(AsBytes(" {}"));
  EXPECT_TRUE(d.ok);
  EXPECT_EQ(d.json, "{}");
  // A missing key is a setup error and throws; it is not reported as a damaged file through the
  // false result.
  EXPECT_THROW(Decode(Nv1LegacyJsSaveWriter::EncodeEnciphered("{}", kKey)), InvalidOperationError);
}

// Each step, in its order: a file that fails one step passes all before it.
TEST_F(Nv1LegacyJsSaveCodecTest, DamagedFilesFailAtTheirStepWithItsMessage) {
  const ByteBuffer stream = Zlib("{\"gold\":1}");
  auto streamWith = [&](auto change) {
    // Works on a copy, so the cases do not see each other's damage.
    ByteBuffer z = stream;
    change(z);
    return z;
  };
  // Headers that break one rule each (CMF x 256 + FLG stays a multiple of 31 unless the case
  // is about that).
  auto header = [&](uint8_t cmf, uint8_t flg) {
    // Only the two header bytes change. 0x7709 is 30473 = 31 x 983 and 0x881C is 34844 = 31 x
    // 1124, so those cases pass the multiple test and fail on method and window. 0x789D is 30877,
    // one more than 31 x 996, and fails the multiple test itself.
    return streamWith([=](ByteBuffer& z) {
      z[0] = cmf;
      z[1] = flg;
    });
  };
  // A block of 0x41 whose end is overwritten by the tail, which may hold at most 16 values. With
  // {2, 3, 3} the last byte claims three bytes of padding, but the first of those three is 2.
  auto padBlock = [](std::initializer_list<int> tail) {
    ByteBuffer block(16, 0x41);
    std::copy(tail.begin(), tail.end(), block.end() - static_cast<std::ptrdiff_t>(tail.size()));
    return block;
  };
  const std::string badHeader = "旧 JS 存档的 zlib 头无效。";
  const std::string badCipherLength = "旧 JS 存档的 AES 密文长度无效。";
  struct Case { const char* what; ByteBuffer bytes; std::string message; };
  // Text that does not begin with a brace is taken for ciphertext, which is why the plain array,
  // five bytes long, fails on the cipher length. The stream cut short keeps 2 header bytes, 3
  // bytes of data and the 4-byte trailer, so it passes the length check and fails while inflating.
  // The invalid UTF-8 byte follows six ASCII bytes, hence offset 6.
  const Case cases[] = {
      {"empty", {}, "旧 JS 存档文件为空。"},
      {"plain array", ToByteBuffer("[1,2]"), badCipherLength},
      {"brace at one end only", ToByteBuffer("{\"gold\":1"), "旧 JS 存档是已损坏的明文 JSON，无法读取。"},
      {"plain text cut inside a character", ToByteBuffer("{\"name\":\"\xE5\xB0"), "旧 JS 存档是已损坏的明文 JSON，无法读取。"},
      {"15 bytes", ByteBuffer(15, 0x80), badCipherLength},
      {"17 bytes", ByteBuffer(17, 0x80), badCipherLength},
      {"padding byte 0", EncipherUnpadded(padBlock({0})), "旧 JS 存档的 PKCS7 填充长度无效。"},
      {"padding byte 17", EncipherUnpadded(padBlock({17})), "旧 JS 存档的 PKCS7 填充长度无效。"},
      {"padding bytes differ", EncipherUnpadded(padBlock({2, 3, 3})), "旧 JS 存档的 PKCS7 填充内容无效。"},
      {"written under another key", Nv1LegacyJsSaveWriter::EncodeEnciphered("{}", "another-16-chars"),
       "旧 JS 存档的 PKCS7 填充"},
      {"zlib stream of 6 bytes", Encipher(Hex("789c 0000 0001")), "旧 JS 存档的 zlib 数据长度不足。"},
      {"nothing inside the padding", Encipher({}), "旧 JS 存档的 zlib 数据长度不足。"},
      {"FLG 0x9D", Encipher(header(0x78, 0x9D)), badHeader},
      {"method 7", Encipher(header(0x77, 0x09)), badHeader},
      {"window field 8", Encipher(header(0x88, 0x1C)), badHeader},
      {"preset dictionary", Encipher(header(0x78, 0xBB)), badHeader},
      {"damaged deflate data", Encipher(Hex("789c ff ff ff ff 00000001")),
       "旧 JS 存档 zlib 解压失败：invalid block type"},
      {"deflate data cut short", Encipher(streamWith([](ByteBuffer& z) { z.erase(z.begin() + 5, z.end() - 4); })),
       "旧 JS 存档 zlib 解压失败：unexpected end of compressed data"},
      {"checksum of other content", Encipher(streamWith([](ByteBuffer& z) { z.back() ^= 0x01; })),
       "旧 JS 存档的 Adler-32 校验失败。"},
      {"content not UTF-8", Encipher(Zlib("{\"a\":\"\xFF\"}")),
       "旧 JS 存档 UTF-8 解码失败：Invalid UTF-8 byte sequence at offset 6."},
      {"content an array", Encipher(Zlib("[{}]")), "旧 JS 存档解压后不是 JSON 对象。"},
      {"content one brace", Encipher(Zlib(" { ")), "旧 JS 存档解压后不是 JSON 对象。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decoded d = Decode(c.bytes);
    EXPECT_FALSE(d.ok);
    // Compared as a prefix, because a wrong key leaves arbitrary bytes at the end: either the
    // padding length or the padding content may be refused, and both messages begin alike.
    EXPECT_EQ(d.error.substr(0, c.message.size()), c.message) << d.error;
    EXPECT_EQ(d.json, "");
  }
}

TEST_F(Nv1LegacyJsSaveCodecTest, FileSizeIsBoundedInBothForms) {
  const size_t limit = Nv1LegacyJsSaveCodec::MaximumEncryptedLength;
  // Two braces and limit - 2 spaces make exactly the limit, which is still accepted; one byte more
  // is not.
  std::string atLimit = "{" + std::string(limit - 2, ' ') + "}";
  Decoded ok = Decode(AsBytes(atLimit));
  EXPECT_TRUE(ok.ok) << ok.error;
  Decoded over = Decode(AsBytes(atLimit + " "));
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.error, "旧 JS 存档超过安全大小上限：6356993 字节。");
  // The limit is 6356992, a multiple of 16, and adding 16 keeps it one. The cipher length is
  // therefore valid and only the size can be refused.
  Decoded cipherOver = Decode(ByteBuffer(limit + 16, 0x80));
  EXPECT_EQ(cipherOver.error, "旧 JS 存档超过安全大小上限：6357008 字节。");
}

TEST_F(Nv1LegacyJsSaveCodecTest, InflatedContentIsBoundedAtSixMebibytes) {
  const size_t limit = Nv1LegacyJsSaveCodec::MaximumDecompressedLength;
  const std::string atLimit = "{" + std::string(limit - 2, ' ') + "}";
  Decoded ok = Decode(Nv1LegacyJsSaveWriter::EncodeEnciphered(atLimit, kKey));
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.json.size(), limit);

  // limit - 1 spaces and two braces come to one byte over the limit.
  const std::string over = "{" + std::string(limit - 1, ' ') + "}";
  Decoded refused = Decode(Nv1LegacyJsSaveWriter::EncodeEnciphered(over, kKey));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "旧 JS 存档解压后超过 6 MiB 上限。");

  // A small file that would inflate to 64 MiB stops at the bound.
  const ByteBuffer bomb = Nv1LegacyJsSaveWriter::Encipher(Deflate::CompressZlib(ByteBuffer(64u << 20, ' '), 9), kKey);
  // Shows that the enciphered file is far below the file size limit, so the refusal that follows
  // has to come from the bound on inflated output.
  ASSERT_LT(bomb.size(), 128u * 1024);
  EXPECT_EQ(Decode(bomb).error, "旧 JS 存档解压后超过 6 MiB 上限。");
}

TEST_F(Nv1LegacyJsSaveCodecTest, HeaderCheckFollowsTheZlibRules) {
  const std::string content = "{\"gold\":1}";
  struct Case { uint8_t cmf; uint8_t flg; bool ok; };
  // The header is read as one big-endian number: 0x789C is 30876 = 31 x 996. 0x783F and 0x78BB are
  // multiples of 31 as well, but have bit 0x20 of FLG set, which announces a preset dictionary.
  const Case cases[] = {
      {0x78, 0x9C, true},  {0x78, 0x01, true},  {0x78, 0xDA, true},  {0x78, 0x5E, true},
      {0x08, 0x1D, true},  // smallest window
      {0x78, 0x9D, false},  // not a multiple of 31
      {0x77, 0x09, false}, {0x79, 0x18, false},  // not deflate
      {0x88, 0x1C, false},                        // window field above 7
      {0x78, 0xBB, false}, {0x78, 0x3F, false},  // preset dictionary
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cmf) + "/" + std::to_string(c.flg));
    ByteBuffer z = Nv1LegacyJsSaveWriter::ZlibStream(AsBytes(content));
    z[0] = c.cmf;
    z[1] = c.flg;
    ByteBuffer out;
    std::string error;
    bool ok = Nv1LegacyJsSaveCodec::TryDecompressZlib(z, out, error);
    if (c.ok) {
      // The deflate data is the same whatever the header claims about the compressor.
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(ToByteString(out), content);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, "旧 JS 存档的 zlib 头无效。");
      EXPECT_TRUE(out.empty());
    }
  }
}

TEST_F(Nv1LegacyJsSaveCodecTest, Adler32MatchesTheReferenceSums) {
  struct Case { ByteBuffer data; uint32_t sum; };
  // Two sums modulo 65521, the second in the high half. For "abc" the low sum runs 98, 196, 295
  // (0x127) from a start of 1, and the high one adds these up to 589 (0x24D).
  const Case cases[] = {
      {{}, 0x00000001u},
      {ToByteBuffer("a"), 0x00620062u},
      {ToByteBuffer("abc"), 0x024D0127u},
      {ToByteBuffer("Wikipedia"), 0x11E60398u},
      {ByteBuffer(1u << 20, 0xFF), 0x8E88EF11u},  // sums wrap many times
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.size());
    EXPECT_EQ(Nv1LegacyJsSaveCodec::ComputeAdler32(c.data), c.sum);
  }
  // Offset 1 skips the leading zero byte, so the offset is tested along with the byte order.
  EXPECT_EQ(Nv1LegacyJsSaveCodec::ReadUInt32BigEndian(Hex("00 12 34 56 78"), 1), 0x12345678u);
}

TEST_F(Nv1LegacyJsSaveCodecTest, LooksLikeJsonObjectNeedsBothBraces) {
  struct Case { std::string text; bool object; };
  // Only the two ends are looked at, so text that is not JSON passes with braces around it. Real
  // parsing is left to a later step.
  const Case cases[] = {
      {"", false},
      {"{}", true},
      {"\xEF\xBB\xBF \t\r\n{\"a\":1} \t\r\n", true},
      {"{ anything }", true},
      {"{", false},
      {"}", false},
      {"[]", false},
      {"{]", false},
      {"{}\xEF\xBB\xBF", false},  // a mark at the end is not trimmed
      {"\xC2\xA0{}", false},      // nor a no-break space at the front
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Nv1LegacyJsSaveCodec::LooksLikeJsonObject(c.text), c.object);
  }
}

TEST_F(Nv1LegacyJsSaveCodecTest, KeyIsCheckedWhenSetAndNeverQuoted) {
  // The key ending in é has 15 characters but 16 bytes in UTF-8, so a byte count alone would let
  // it through.
  const std::string bad[] = {"", "short-key", "seventeen-chars!!", "fifteen-chars-é", "tab\tin-the-key!"};
  for (const std::string& key : bad) {
    SCOPED_TRACE(key);
    std::string message = MessageOf<ArgumentError>([&] { Nv1LegacyJsSaveCodec::SetKeys({key}); });
    EXPECT_NE(message.find("LegacyEncryptionKey"), std::string::npos);
    // An empty string is found at position 0 of any text, so the search would fail for the empty
    // key whatever the message says.
    if (!key.empty()) {
      EXPECT_EQ(message.find(key), std::string::npos);
    }
  }
  // The key set before stays in use.
  EXPECT_TRUE(Decode(Nv1LegacyJsSaveWriter::EncodeEnciphered("{}", kKey)).ok);
}

}  // namespace
}  // namespace nv1::game
