/*
 * Compresses data and unpacks it again to check that it comes back unchanged, then feeds the
 * unpacking side input it has to reject. Malformed gzip data must raise InvalidDataError, and
 * output beyond a fixed length must raise DecompressedSizeLimitError. The tests share no state and
 * can run in any order.
 */
#include "src/online/QxZipHelper.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/platform/Inflate.h"
#include "engine/platform/TestBytes.h"

namespace nv1::game {
namespace {

using nv1::testing::Hex;

TEST(QxZipHelperTest, GzipAndRawDeflateRoundTrip) {
  for (const ByteBuffer& data : {ByteBuffer{}, ToByteBuffer("{\"type\":99}"), ByteBuffer(100000, 'q')}) {
    SCOPED_TRACE(data.size());
    ByteBuffer gz = QxZipHelper::Compress(data);
    // A gzip member has a header of at least 10 bytes and a trailer of 8, so even empty data gives
    // no fewer than 18.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1F);  // a gzip member, as the server expects
    EXPECT_EQ(gz[1], 0x8B);
    EXPECT_EQ(QxZipHelper::Decompress(gz), data);
    EXPECT_EQ(QxZipHelper::DecompressGZip(QxZipHelper::CompressGZip(data)), data);
    EXPECT_EQ(QxZipHelper::DecompressZlib(QxZipHelper::CompressZlib(data)), data);
  }
  // Members one after another are joined, as gzip allows.
  ByteBuffer two = QxZipHelper::Compress(ToByteBuffer("ab"));
  ByteBuffer second = QxZipHelper::Compress(ToByteBuffer("cd"));
  two.insert(two.end(), second.begin(), second.end());
  EXPECT_EQ(QxZipHelper::Decompress(two), ToByteBuffer("abcd"));
}

TEST(QxZipHelperTest, BadInputRaisesAndOutputIsBounded) {
  const ByteBuffer good = QxZipHelper::Compress(ToByteBuffer("{\"errCode\":0}"));
  struct Case { const char* what; ByteBuffer data; };
  // The cut removes 3 of the 8 trailer bytes, so the compressed data itself is whole and the
  // missing end must be noticed.
  const Case cases[] = {
      {"no input", {}},
      {"not gzip", ToByteBuffer("{\"errCode\":0}")},
      {"cut short", ByteBuffer(good.begin(), good.end() - 3)},
      {"zlib instead of gzip", Hex("789c 0300 0000 0001")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(QxZipHelper::Decompress(c.data), InvalidDataError);
  }
  const size_t bound = QxZipHelper::MaximumDecompressedLength;
  // The limit is inclusive: exactly the bound passes and one byte more raises. Zeros pack very
  // tightly, so a small input reaches it.
  EXPECT_EQ(QxZipHelper::Decompress(QxZipHelper::Compress(ByteBuffer(bound, 0))).size(), bound);
  EXPECT_THROW(QxZipHelper::Decompress(QxZipHelper::Compress(ByteBuffer(bound + 1, 0))), DecompressedSizeLimitError);
  EXPECT_THROW(QxZipHelper::DecompressZlib(QxZipHelper::CompressZlib(ByteBuffer(bound + 1, 0))),
               DecompressedSizeLimitError);
}

}  // namespace
}  // namespace nv1::game
