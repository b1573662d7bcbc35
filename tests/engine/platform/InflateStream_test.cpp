// Chunk-by-chunk inflation: what callers that bound their own output read.
#include "engine/platform/InflateStream.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/platform/Deflate.h"
#include "engine/platform/TestBytes.h"

namespace nv1 {
namespace {

using testing::Hex;

// Only the first n bytes of the chunk are appended, since the buffer is reused and its tail can
// still hold bytes of an earlier read. A return of 0 ends the loop and so stands for the end of
// the stream; damaged data has to come out as an exception from Read.
ByteBuffer ReadAll(InflateStream& stream, size_t chunkLength) {
  ByteBuffer out;
  ByteBuffer chunk(chunkLength);
  while (size_t n = stream.Read(chunk)) {
    EXPECT_LE(n, chunkLength);
    out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return out;
}

// Yields the same bytes on every run, from a generator with the fixed seed 7 whose 32-bit product
// wraps. Only the letters a to g occur: the first step gives 3429651764, its upper half is 52332,
// which 7 divides, so the first byte is 'a'.
ByteBuffer Pattern(size_t length) {
  ByteBuffer out(length);
  uint32_t x = 7;
  for (auto& b : out) {
    x = x * 1103515245 + 12345;
    b = static_cast<uint8_t>((x >> 16) % 7 + 'a');
  }
  return out;
}

TEST(InflateStreamTest, ReadsEveryFramingInChunksOfAnySize) {
  const ByteBuffer data = Pattern(100000);
  struct Case { const char* name; ByteBuffer compressed; InflateFraming framing; };
  const Case cases[] = {
      {"raw", Deflate::CompressRaw(data), InflateFraming::Raw},
      {"zlib", Deflate::CompressZlib(data), InflateFraming::Zlib},
      {"gzip", Deflate::CompressGzip(data), InflateFraming::Gzip},
  };
  for (const Case& c : cases) {
    // One byte makes the stream stop and resume throughout, 8192 needs at least 13 reads for the
    // 100000 bytes, and 1048576 holds the whole output at once.
    for (size_t chunk : {size_t(1), size_t(8192), size_t(1) << 20}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(chunk));
      InflateStream stream(c.compressed, c.framing);
      EXPECT_EQ(ReadAll(stream, chunk), data);
      EXPECT_TRUE(stream.Ended());
      // The count covers the header and the checksum trailer of the zlib and gzip framings too,
      // not just the deflate data.
      EXPECT_EQ(stream.ConsumedBytes(), c.compressed.size());
    }
  }
}

TEST(InflateStreamTest, StopsAtTheStreamsEndAndLeavesWhatFollows) {
  ByteBuffer compressed = Deflate::CompressRaw(ToByteBuffer("hello"));
  // Taken before the four foreign bytes are appended, so it marks where the deflate data really
  // ends.
  const size_t streamLength = compressed.size();
  compressed.insert(compressed.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  InflateStream stream(compressed, InflateFraming::Raw);
  EXPECT_EQ(ToByteString(ReadAll(stream, 64)), "hello");
  EXPECT_EQ(stream.ConsumedBytes(), streamLength);
  // A read past the end gives 0 again and does not try to decode the bytes that follow.
  ByteBuffer more(8);
  EXPECT_EQ(stream.Read(more), 0u);
}

TEST(InflateStreamTest, DamagedOrShortDataRaisesWithTheInflatersMessage) {
  const ByteBuffer good = Deflate::CompressRaw(Pattern(5000));
  struct Case { const char* what; ByteBuffer data; std::string message; };
  // In ff the lowest bit marks a final block and the next two hold type 3, which deflate reserves.
  // The last case is a final stored block of length 5 whose complement field is 0 where it has to
  // be 0xFFFA.
  const Case cases[] = {
      {"nothing", {}, "unexpected end of compressed data"},
      {"cut short", ByteBuffer(good.begin(), good.begin() + 20), "unexpected end of compressed data"},
      {"reserved block type", Hex("ff ff ff"), "invalid block type"},
      {"stored block with a bad length", Hex("01 05 00 00 00"), "invalid stored block lengths"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InflateStream stream(c.data, InflateFraming::Raw);
    try {
      ReadAll(stream, 256);
      ADD_FAILURE() << "no error";
    } catch (const InvalidDataError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace nv1
