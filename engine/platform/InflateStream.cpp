/*
 * Inflates an in-memory stream in pieces sized by the caller, keeping zlib's state between calls.
 * Each Read resumes at the consumed offset, writes into the caller's buffer and records the end of
 * the stream once zlib reports it. Input is never copied.
 */
#include "engine/platform/InflateStream.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "engine/core/Errors.h"

namespace nv1 {

struct InflateStream::Impl {
  z_stream zs{};
  ByteSpan data;
  size_t consumed = 0;
  bool ended = false;
};

InflateStream::InflateStream(ByteSpan data, InflateFraming framing) : impl_(std::make_unique<Impl>()) {
  int windowBits = framing == InflateFraming::Raw ? -15 : framing == InflateFraming::Zlib ? 15 : 31;
  if (inflateInit2(&impl_->zs, windowBits) != Z_OK) throw InvalidOperationError("inflate could not be initialised");
  // Only the view is stored; zlib's input pointer is set afresh from it on each step of Read.
  impl_->data = data;
}

InflateStream::~InflateStream() { inflateEnd(&impl_->zs); }

size_t InflateStream::Read(MutableByteSpan destination) {
  Impl& s = *impl_;
  if (s.ended || destination.empty()) return 0;
  // zlib counts in 32-bit units; a caller's chunk is far smaller, the input may not be.
  constexpr size_t kMaxStep = 1u << 30;
  size_t produced = 0;
  // One inflate call may consume input, such as a header, without writing anything, so it repeats
  // until bytes appear or the stream ends. Repeating implies nothing was written, which is why
  // each step can start at the front of the destination.
  while (produced == 0) {
    size_t inStep = std::min(s.data.size() - s.consumed, kMaxStep);
    size_t outStep = std::min(destination.size(), kMaxStep);
    s.zs.next_in = const_cast<Bytef*>(s.data.data() + s.consumed);
    s.zs.avail_in = static_cast<uInt>(inStep);
    s.zs.next_out = destination.data();
    s.zs.avail_out = static_cast<uInt>(outStep);
    int rc = inflate(&s.zs, Z_NO_FLUSH);
    s.consumed += inStep - s.zs.avail_in;
    produced = outStep - s.zs.avail_out;
    if (rc == Z_STREAM_END) {
      s.ended = true;
      break;
    }
    if (rc == Z_NEED_DICT) throw InvalidDataError("a preset dictionary is required");
    if (rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) {
      throw InvalidDataError(s.zs.msg != nullptr ? s.zs.msg : "inflate failed");
    }
    // No progress with room left to write: the input is used up before the stream's end.
    if (produced == 0 && s.consumed == s.data.size()) throw InvalidDataError("unexpected end of compressed data");
  }
  return produced;
}

bool InflateStream::Ended() const { return impl_->ended; }

size_t InflateStream::ConsumedBytes() const { return impl_->consumed; }

}  // namespace nv1
