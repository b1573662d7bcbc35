#pragma once
// Inflation pulled chunk by chunk from compressed data held in memory, for callers that check
// their own bound before each chunk is kept (Inflate.h inflates a whole stream in one call).
// Reading stops at the end of the compressed stream: bytes after it are left unread, and
// ConsumedBytes tells how far the stream went.
//
// Damaged data raises InvalidDataError whose message is the inflater's own description (for
// example "invalid block type"); data that stops before the stream's end raises it with
// "unexpected end of compressed data".
#include <memory>

#include "engine/platform/Bytes.h"

namespace nv1 {

enum class InflateFraming { Raw, Zlib, Gzip };

class InflateStream {
 public:
  // The stream reads `data` in place: it must outlive the stream.
  InflateStream(ByteSpan data, InflateFraming framing);
  ~InflateStream();
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  // Inflates into `destination` and returns the number of bytes written: at least one while
  // the stream has more, 0 once its end is reached (or for an empty destination).
  size_t Read(MutableByteSpan destination);
  bool Ended() const;
  size_t ConsumedBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nv1
