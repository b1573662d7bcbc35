// Deflate and bounded inflate in the raw, zlib and gzip framings.
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/Deflate.h"
#include "engine/platform/Inflate.h"
#include "engine/platform/TestBytes.h"

namespace nv1 {
namespace {

using testing::Hex;

// Pairs a compressor with the inflater for the same format, so one loop can run the same checks on
// all three. The second argument of inflate is the largest output the caller accepts, in bytes.
struct Framing {
  const char* name;
  std::function<ByteBuffer(ByteSpan)> compress;
  std::function<ByteBuffer(ByteSpan, size_t)> inflate;
};

const Framing kFramings[] = {
    {"raw", [](ByteSpan d) { return Deflate::CompressRaw(d); }, Inflate::Raw},
    {"zlib", [](ByteSpan d) { return Deflate::CompressZlib(d); }, Inflate::Zlib},
    {"gzip", [](ByteSpan d) { return Deflate::CompressGzip(d); }, Inflate::Gzip},
};

// Makes repeatable bytes that compress badly. The seed is fixed, so a failure recurs with the same
// data, and the unsigned multiplication wraps by definition.
ByteBuffer Noise(size_t length) {
  ByteBuffer out(length);
  uint32_t x = 12345;
  for (auto& b : out) {
    x = x * 1103515245 + 12345;
    // The low bits of a generator like this repeat after short cycles, so bits 16 to 23 are used
    // instead.
    b = static_cast<uint8_t>(x >> 16);
  }
  return out;
}

TEST(CompressionTest, EveryFramingRoundTrips) {
  for (const Framing& f : kFramings) {
    // The bound passed below is the exact size, so the empty buffer also shows that a bound of 0
    // accepts a stream with no output.
    for (ByteBuffer data : {ByteBuffer{}, ToByteBuffer("{\"type\":99}"), Noise(100000), ByteBuffer(300000, 'a')}) {
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(data.size()));
      ByteBuffer packed = f.compress(data);
      EXPECT_EQ(f.inflate(packed, data.size()), data);
    }
  }
  // 0x1f opens the gzip magic number. 0x78 is the zlib header byte for deflate with a 32 KiB
  // window.
  EXPECT_EQ(Deflate::CompressGzip(ToByteBuffer("x"))[0], 0x1f);
  EXPECT_EQ(Deflate::CompressZlib(ToByteBuffer("x"))[0], 0x78);
}

TEST(CompressionTest, OutputBoundAcceptsExactlyTheLimit) {
  ByteBuffer data(6291456, 'z');
  for (const Framing& f : kFramings) {
    SCOPED_TRACE(f.name);
    ByteBuffer packed = f.compress(data);
    EXPECT_EQ(f.inflate(packed, data.size()).size(), data.size());
    // One byte too few raises an error; a shortened result is not returned.
    EXPECT_THROW(f.inflate(packed, data.size() - 1), DecompressedSizeLimitError);
    EXPECT_THROW(f.inflate(packed, 0), DecompressedSizeLimitError);
  }
  // A small stream that expands a thousandfold is stopped at the bound.
  ByteBuffer bomb = Deflate::CompressGzip(ByteBuffer(64u << 20, 0));
  EXPECT_LT(bomb.size(), 100000u);
  // The full output would be 64 MiB, 64 times this bound.
  EXPECT_THROW(Inflate::Gzip(bomb, 1u << 20), DecompressedSizeLimitError);
}

TEST(CompressionTest, DamagedStreamsAreRefusedWithTheInflatersReason) {
  ByteBuffer data = ToByteBuffer("the quick brown fox jumps over the lazy dog, again and again and again");
  for (const Framing& f : kFramings) {
    SCOPED_TRACE(f.name);
    ByteBuffer packed = f.compress(data);
    // Five bytes remove the whole Adler-32 and one byte before it in zlib, part of the eight-byte
    // trailer in gzip, and compressed data itself in raw deflate.
    ByteBuffer cut(packed.begin(), packed.end() - 5);
    try {
      f.inflate(cut, 1000);
      ADD_FAILURE() << "truncated stream accepted";
    } catch (const DecompressedSizeLimitError&) {
      // The size-limit handler stands first, so that such an error cannot pass for the expected
      // one even where it derives from it.
      ADD_FAILURE() << "wrong error";
    } catch (const InvalidDataError& e) {
      EXPECT_STREQ(e.what(), "unexpected end of compressed data");
    }
    // No bytes at all is not the same as a compressed empty buffer, which round-trips above.
    EXPECT_THROW(f.inflate(ByteBuffer{}, 1000), InvalidDataError);
    ByteBuffer trailing = packed;
    trailing.push_back(0x00);
    EXPECT_THROW(f.inflate(trailing, 1000), InvalidDataError);
  }
  // A flipped checksum byte: zlib's Adler-32 and gzip's CRC-32 catch what raw deflate cannot.
  ByteBuffer zlib = Deflate::CompressZlib(data);
  // The last byte belongs to the Adler-32, so the compressed data is intact and just the checksum
  // comparison can fail.
  zlib.back() ^= 1;
  try {
    Inflate::Zlib(zlib, 1000);
    ADD_FAILURE();
  } catch (const InvalidDataError& e) {
    EXPECT_STREQ(e.what(), "incorrect data check");
  }
  ByteBuffer gzip = Deflate::CompressGzip(data);
  // A gzip stream ends with four CRC-32 bytes and four length bytes; the sixth from the end is the
  // third byte of the CRC.
  gzip[gzip.size() - 6] ^= 1;
  EXPECT_THROW(Inflate::Gzip(gzip, 1000), InvalidDataError);
  // Block type 3 does not exist.
  try {
    // 0x07 is binary 111, read from the lowest bit: 1 marks the final block, and 11 is block type
    // 3.
    Inflate::Raw(Hex("07"), 1000);
    ADD_FAILURE();
  } catch (const InvalidDataError& e) {
    EXPECT_STREQ(e.what(), "invalid block type");
  }
  // Each framing refuses the others' headers.
  EXPECT_THROW(Inflate::Gzip(Deflate::CompressZlib(data), 1000), InvalidDataError);
  EXPECT_THROW(Inflate::Zlib(Deflate::CompressGzip(data), 1000), InvalidDataError);
}

TEST(CompressionTest, ConcatenatedGzipMembersAreJoined) {
  ByteBuffer both = Deflate::CompressGzip(ToByteBuffer("first,"));
  ByteBuffer second = Deflate::CompressGzip(ToByteBuffer("second"));
  both.insert(both.end(), second.begin(), second.end());
  // The bound covers all members together. The joined text is 12 bytes, so 11 fails although each
  // member alone would fit.
  EXPECT_EQ(Inflate::Gzip(both, 100), ToByteBuffer("first,second"));
  EXPECT_THROW(Inflate::Gzip(both, 11), DecompressedSizeLimitError);
}

}  // namespace
}  // namespace nv1
