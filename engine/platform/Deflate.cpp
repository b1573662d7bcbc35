/*
 * Compresses a buffer in one call to one of three formats, which share one zlib loop and differ
 * only in the window-bits argument. The outer loop feeds the input in pieces; the inner one drains
 * output until zlib has taken the piece or, for the last piece, ended the stream.
 */
#include "engine/platform/Deflate.h"

#include <zlib.h>

#include <algorithm>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

// windowBits: -15 raw, 15 zlib, 31 gzip.
ByteBuffer Compress(ByteSpan data, int level, int windowBits) {
  if (level < -1 || level > 9) throw ArgumentOutOfRangeError("compression level must lie in -1..9");
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw InvalidOperationError("deflate could not be initialised");
  }
  // Only a first guess, as the bound counts at most 1 GiB of input; the loop doubles the buffer
  // when it is full.
  ByteBuffer out(deflateBound(&zs, static_cast<uLong>(std::min<size_t>(data.size(), 1u << 30))) + 64);
  size_t inDone = 0;
  int rc = Z_OK;
  do {
    constexpr size_t kChunk = 1u << 30;  // zlib counts in 32-bit units
    size_t inChunk = std::min(data.size() - inDone, kChunk);
    zs.next_in = const_cast<Bytef*>(data.data() + inDone);
    zs.avail_in = static_cast<uInt>(inChunk);
    // True at once for empty input, so one pass still runs with Z_FINISH and writes a complete
    // empty stream.
    bool last = inDone + inChunk == data.size();
    do {
      if (zs.total_out >= out.size()) out.resize(out.size() * 2);
      size_t produced = zs.total_out;
      // Set anew on each pass, as a resize may move the buffer.
      zs.next_out = out.data() + produced;
      zs.avail_out = static_cast<uInt>(std::min(out.size() - produced, kChunk));
      rc = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
      if (rc == Z_STREAM_ERROR) {
        deflateEnd(&zs);
        throw InvalidOperationError("deflate failed");
      }
    } while (zs.avail_in > 0 || (last && rc != Z_STREAM_END));
    inDone += inChunk;
  } while (inDone < data.size());
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace

ByteBuffer Deflate::CompressRaw(ByteSpan data, int level) { return Compress(data, level, -15); }
ByteBuffer Deflate::CompressZlib(ByteSpan data, int level) { return Compress(data, level, 15); }
ByteBuffer Deflate::CompressGzip(ByteSpan data, int level) { return Compress(data, level, 31); }

}  // namespace nv1
