/*
 * Checks that bytes are read, written and patched in a stated byte order, and that no access
 * leaves the buffer. Hand-written hex fixes the layouts first; ByteWriter output is then read back
 * through ByteReader, so the two must agree. A read that fails must leave the position where it
 * was, including reads that had already consumed a length prefix. The Endian helpers at the end
 * work on a caller-supplied offset and keep no position.
 */
#include "engine/platform/ByteReader.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/platform/ByteWriter.h"
#include "engine/platform/Endian.h"
#include "engine/platform/TestBytes.h"

namespace nv1 {
namespace {

using testing::B;
using testing::Hex;

TEST(ByteReaderTest, ReadsEachEncodingInItsByteOrder) {
  // The first two groups hold the same number in opposite byte orders, so a reader that mixed them
  // up would return 0x04030201.
  ByteBuffer data = Hex("04030201 01020304 00 02 0000803f 8877665544332211 000000000000f03f");
  ByteReader r(data);
  EXPECT_EQ(r.ReadInt32LittleEndian(), 0x01020304);
  EXPECT_EQ(r.ReadInt32BigEndian(), 0x01020304);
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_TRUE(r.ReadBoolean());  // any non-zero byte is true
  EXPECT_EQ(r.ReadFloatLittleEndian(), 1.0f);
  EXPECT_EQ(r.ReadUInt64LittleEndian(), 0x1122334455667788u);
  EXPECT_EQ(r.ReadDoubleLittleEndian(), 1.0);
  EXPECT_TRUE(r.AtEnd());
}

TEST(ByteReaderTest, ReadingPastTheEndRaisesAndKeepsThePosition) {
  ByteBuffer data = B({1, 2, 3});
  ByteReader r(data);
  EXPECT_EQ(r.ReadUInt8(), 1);
  // Two bytes remain and four are needed. Because the position stays at 1, the later ReadBytes(2)
  // can still take both.
  EXPECT_THROW(r.ReadInt32LittleEndian(), EndOfStreamError);
  EXPECT_EQ(r.Position(), 1u);
  EXPECT_THROW(r.ReadBytes(3), EndOfStreamError);
  EXPECT_EQ(r.ReadBytes(2).size(), 2u);
  EXPECT_THROW(r.ReadUInt8(), EndOfStreamError);
  ByteReader empty{ByteSpan{}};
  EXPECT_THROW(empty.ReadInt32LittleEndian(), EndOfStreamError);
}

TEST(ByteReaderTest, SevenBitIntegersDecodeAndOverlongOnesAreRefused) {
  struct Case { const char* hex; uint32_t value; };
  // Each byte carries seven bits, lowest group first, and its top bit says that another follows.
  // For "8001" that is 0 + (1 << 7) = 128; for "ff7f" it is 127 + (127 << 7) = 16383.
  for (Case c : {Case{"00", 0}, Case{"7f", 127}, Case{"8001", 128}, Case{"ff7f", 16383},
                 Case{"ffffffff07", uint32_t(INT32_MAX)}, Case{"ffffffff0f", UINT32_MAX}}) {
    SCOPED_TRACE(c.hex);
    ByteBuffer data = Hex(c.hex);
    ByteReader r(data);
    EXPECT_EQ(r.Read7BitEncodedUInt32(), c.value);
    EXPECT_TRUE(r.AtEnd());
    ByteWriter w;
    w.Write7BitEncodedUInt32(c.value);
    EXPECT_EQ(w.Buffer(), data);
  }
  // Four bytes supply 28 bits, so the fifth may hold just four more. 0x0f is its largest value,
  // and 0x10 would set bit 32.
  ByteBuffer tooWide = Hex("ffffffff10");
  ByteReader wide(tooWide);
  EXPECT_THROW(wide.Read7BitEncodedUInt32(), FormatError);
  EXPECT_EQ(wide.Position(), 0u);
  // Both bytes announce a successor, so the data ends inside the number. That is an end-of-stream
  // error, not a format error.
  ByteBuffer cut = Hex("8080");
  ByteReader truncated(cut);
  EXPECT_THROW(truncated.Read7BitEncodedUInt32(), EndOfStreamError);
  EXPECT_EQ(truncated.Position(), 0u);
}

TEST(ByteReaderTest, StringsAreCheckedAgainstTheirLengthBeforeAllocation) {
  struct Case { const char* what; const char* hex; std::string text; };
  // The prefix counts bytes, not characters: one CJK character has length 3. An ill-formed byte is
  // replaced by U+FFFD, so two stored bytes become a four-byte string.
  for (const Case& c : {Case{"empty", "00", ""}, Case{"one CJK character", "03e4bda0", "\xE4\xBD\xA0"},
                        Case{"ill-formed bytes", "0261ff", "a\xEF\xBF\xBD"}}) {
    SCOPED_TRACE(c.what);
    ByteBuffer data = Hex(c.hex);
    ByteReader r(data);
    EXPECT_EQ(r.ReadLengthPrefixedString(), c.text);
    EXPECT_TRUE(r.AtEnd());
  }
  struct Bad { const char* what; const char* hex; bool format; };
  // "feffffff07" is 2147483646, a legal length that the data cannot supply, so it counts as end of
  // stream. "8080808008" is 8 << 28, one above INT32_MAX, and is refused as a format error
  // whatever follows.
  for (const Bad& c : {Bad{"length past the end", "05616263", false},
                       Bad{"huge length", "feffffff07", false},
                       Bad{"length above INT32_MAX", "8080808008", true},
                       Bad{"cut prefix", "80", false}}) {
    SCOPED_TRACE(c.what);
    ByteBuffer data = Hex(c.hex);
    ByteReader r(data);
    if (c.format) {
      EXPECT_THROW(r.ReadLengthPrefixedString(), FormatError);
    } else {
      EXPECT_THROW(r.ReadLengthPrefixedString(), EndOfStreamError);
    }
    // The prefix itself may have been read in full, yet the position must return to its start.
    EXPECT_EQ(r.Position(), 0u);
  }
}

TEST(ByteReaderTest, WriterOutputReadsBackValueForValue) {
  ByteWriter w;
  w.WriteInt32LittleEndian(-2);
  w.WriteInt32BigEndian(-2);
  w.WriteFloatLittleEndian(-0.5f);
  w.WriteBoolean(true);
  w.WriteInt64LittleEndian(INT64_MIN);
  // 200 needs a two-byte prefix, c8 01, so the string also covers a multi-byte length.
  w.WriteLengthPrefixedString(std::string(200, 'x'));
  ByteBuffer data = w.Take();
  // Take hands over the bytes and leaves the writer empty.
  EXPECT_EQ(w.Length(), 0u);
  ByteReader r(data);
  EXPECT_EQ(r.ReadInt32LittleEndian(), -2);
  EXPECT_EQ(r.ReadInt32BigEndian(), -2);
  EXPECT_EQ(r.ReadFloatLittleEndian(), -0.5f);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadInt64LittleEndian(), INT64_MIN);
  EXPECT_EQ(r.ReadLengthPrefixedString(), std::string(200, 'x'));
  EXPECT_TRUE(r.AtEnd());
}

TEST(EndianTest, LoadsAndStoresAtOffsetsWithinTheBufferOnly) {
  ByteBuffer data(9, 0);
  StoreInt32BigEndian(data, 1, 0x01020304);
  StoreInt32LittleEndian(data, 5, -2);
  EXPECT_EQ(data, Hex("00 01020304 feffffff"));
  EXPECT_EQ(LoadInt32BigEndian(data, 1), 0x01020304);
  EXPECT_EQ(LoadInt32LittleEndian(data, 1), 0x04030201);
  EXPECT_EQ(LoadInt32LittleEndian(data, 5), -2);
  EXPECT_EQ(LoadInt32BigEndian(data, 5), int32_t(0xFEFFFFFF));
  // The last valid offset in nine bytes is 5. The two huge offsets guard against overflow:
  // SIZE_MAX + 4 wraps to 3, which a check written as offset + 4 <= size would let through.
  for (size_t offset : {size_t(6), size_t(9), size_t(10), SIZE_MAX, SIZE_MAX - 2}) {
    SCOPED_TRACE(offset);
    EXPECT_THROW(LoadUInt32BigEndian(data, offset), ArgumentOutOfRangeError);
    EXPECT_THROW(StoreUInt32BigEndian(data, offset, 0), ArgumentOutOfRangeError);
  }
}

}  // namespace
}  // namespace nv1
