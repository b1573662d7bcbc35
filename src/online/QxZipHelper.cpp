/*
 * Forwards to the engine's gzip and raw deflate codecs, giving both decompression paths the same
 * output limit.
 */
#include "src/online/QxZipHelper.h"

#include "engine/platform/Deflate.h"
#include "engine/platform/Inflate.h"

namespace nv1::game {

ByteBuffer QxZipHelper::Compress(ByteSpan inputBytes) { return Deflate::CompressGzip(inputBytes); }

ByteBuffer QxZipHelper::Decompress(ByteSpan inputBytes) {
  return Inflate::Gzip(inputBytes, MaximumDecompressedLength);
}

// Read the result back with DecompressZlib; Decompress expects a gzip stream.
ByteBuffer QxZipHelper::CompressZlib(ByteSpan inputBytes) { return Deflate::CompressRaw(inputBytes); }

ByteBuffer QxZipHelper::DecompressZlib(ByteSpan inputBytes) {
  return Inflate::Raw(inputBytes, MaximumDecompressedLength);
}

}  // namespace nv1::game
