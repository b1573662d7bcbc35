#pragma once
// Decompression of deflate data in its three framings (see Deflate.h), always with a bound
// on the output, so that a hostile or damaged stream cannot make us allocate without limit.
//
// Output of exactly `maxOutput` bytes is accepted; more raises DecompressedSizeLimitError.
// Damaged data raises InvalidDataError whose message is the inflater's own description (for
// example "invalid block type"): a stream that stops before its end ("unexpected end of
// compressed data"), bytes after its end ("unexpected data after the end of the compressed
// stream"), a wrong header or a failed checksum. Gzip input may hold several members one
// after the other, as gzip itself allows; their contents are joined.
#include "engine/core/Errors.h"
#include "engine/platform/Bytes.h"

namespace nv1 {

class DecompressedSizeLimitError : public InvalidDataError {
 public:
  using InvalidDataError::InvalidDataError;
};

class Inflate {
 public:
  static ByteBuffer Raw(ByteSpan data, size_t maxOutput);
  static ByteBuffer Zlib(ByteSpan data, size_t maxOutput);
  static ByteBuffer Gzip(ByteSpan data, size_t maxOutput);
};

}  // namespace nv1
