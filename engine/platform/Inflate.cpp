/*
 * Inflates a complete in-memory stream with zlib into one buffer whose size is bounded. Each
 * public function builds a short-lived Inflater for its framing and calls Run once. Run feeds
 * input and grows the output step by step until the stream ends, the bound is passed or the data
 * proves damaged; the last two leave by exception, so no partial output is returned.
 */
#include "engine/platform/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace nv1 {
namespace {

enum class Framing { Raw, Zlib, Gzip };

class Inflater {
 public:
  explicit Inflater(Framing framing) : framing_(framing) {
    // zlib selects the framing through this number: 15 is the largest window (32 KiB) with a zlib
    // header, its negative means raw deflate, and adding 16 means gzip, hence 31.
    int windowBits = framing == Framing::Raw ? -15 : framing == Framing::Zlib ? 15 : 31;
    if (inflateInit2(&zs_, windowBits) != Z_OK) throw InvalidOperationError("inflate could not be initialised");
  }
  ~Inflater() { inflateEnd(&zs_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  ByteBuffer Run(ByteSpan data, size_t maxOutput) {
    constexpr size_t kChunk = 1u << 30;  // zlib counts in 32-bit units
    ByteBuffer out;
    // Room for one byte over the bound: producing it proves the stream is too large.
    const size_t cap = maxOutput == SIZE_MAX ? SIZE_MAX : maxOutput + 1;
    // Starts from a guess of four times the input, at least 4096 bytes and never above the cap:
    // 100 input bytes with a large bound give 4096.
    out.resize(std::min(cap, std::max<size_t>(data.size() * 4, 4096)));
    size_t produced = 0;
    size_t consumed = 0;
    bool ended = false;
    while (true) {
      size_t inChunk = std::min(data.size() - consumed, kChunk);
      zs_.next_in = const_cast<Bytef*>(data.data() + consumed);
      zs_.avail_in = static_cast<uInt>(inChunk);
      if (produced == out.size()) {
        if (out.size() >= cap) Fail(maxOutput);
        // Doubles until that would pass the cap, then jumps to it. With maxOutput 10000 the sizes
        // run 4096, 8192, 10001; comparing against half the cap also keeps the doubling from
        // overflowing.
        out.resize(std::min(cap, out.size() > cap / 2 ? cap : out.size() * 2));
      }
      zs_.next_out = out.data() + produced;
      zs_.avail_out = static_cast<uInt>(std::min(out.size() - produced, kChunk));
      uInt inBefore = zs_.avail_in;
      uInt outBefore = zs_.avail_out;
      int rc = inflate(&zs_, Z_NO_FLUSH);
      consumed += inBefore - zs_.avail_in;
      produced += outBefore - zs_.avail_out;
      // `produced` runs on across gzip members, so the bound applies to their joined contents.
      if (produced > maxOutput) Fail(maxOutput);
      if (rc == Z_STREAM_END) {
        ended = true;
        if (consumed == data.size()) break;
        if (framing_ != Framing::Gzip) Damaged("unexpected data after the end of the compressed stream");
        // Another gzip member follows; zlib checks that it starts with a gzip header.
        if (inflateReset(&zs_) != Z_OK) Damaged("inflate could not be reset");
        // The next member must reach its own end too, otherwise the input counts as cut short.
        ended = false;
        continue;
      }
      if (rc == Z_NEED_DICT) Damaged("a preset dictionary is required");
      if (rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) {
        Damaged(zs_.msg != nullptr ? zs_.msg : "inflate failed");
      }
      if (rc == Z_BUF_ERROR && zs_.avail_out != 0) {
        // No progress with output room left: the input is used up before the stream's end.
        break;
      }
    }
    if (!ended) Damaged("unexpected end of compressed data");
    out.resize(produced);
    out.shrink_to_fit();
    return out;
  }

 private:
  [[noreturn]] static void Fail(size_t maxOutput) {
    throw DecompressedSizeLimitError("decompressed data exceeds the limit of " + std::to_string(maxOutput) + " bytes");
  }
  [[noreturn]] static void Damaged(const std::string& message) { throw InvalidDataError(message); }

  Framing framing_;
  z_stream zs_{};
};

}  // namespace

ByteBuffer Inflate::Raw(ByteSpan data, size_t maxOutput) { return Inflater(Framing::Raw).Run(data, maxOutput); }
ByteBuffer Inflate::Zlib(ByteSpan data, size_t maxOutput) { return Inflater(Framing::Zlib).Run(data, maxOutput); }
ByteBuffer Inflate::Gzip(ByteSpan data, size_t maxOutput) { return Inflater(Framing::Gzip).Run(data, maxOutput); }

}  // namespace nv1
