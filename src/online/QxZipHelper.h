#pragma once
// The compression step of the pay-server envelope: gzip streams (RFC 1952), and raw deflate
// (RFC 1951) for the forms nothing sends yet.
//
// Decompression is bounded: a reply is a small JSON object, so one that inflates past
// MaximumDecompressedLength is refused rather than allowed to exhaust memory.
#include <cstddef>

#include "engine/platform/Bytes.h"

namespace nv1::game {

class QxZipHelper {
 public:
  static constexpr size_t MaximumDecompressedLength = size_t(4) << 20;  // 4 MiB

  static ByteBuffer Compress(ByteSpan inputBytes);
  // Raises InvalidDataError for data that is not gzip or is damaged (no input included), and
  // DecompressedSizeLimitError (an InvalidDataError) past the bound.
  static ByteBuffer Decompress(ByteSpan inputBytes);

  // Raw deflate without a zlib header, same errors and bound.
  static ByteBuffer CompressZlib(ByteSpan inputBytes);
  static ByteBuffer DecompressZlib(ByteSpan inputBytes);
  // The same gzip format as Compress and Decompress.
  static ByteBuffer CompressGZip(ByteSpan inputBytes) { return Compress(inputBytes); }
  static ByteBuffer DecompressGZip(ByteSpan inputBytes) { return Decompress(inputBytes); }
};

}  // namespace nv1::game
