#pragma once
// Compression with zlib's deflate in its three framings: raw (RFC 1951), zlib (RFC 1950:
// two-byte header, Adler-32 trailer) and gzip (RFC 1952). Level -1 is zlib's default (6).
#include "engine/platform/Bytes.h"

namespace nv1 {

class Deflate {
 public:
  static constexpr int kDefaultLevel = -1;

  static ByteBuffer CompressRaw(ByteSpan data, int level = kDefaultLevel);
  static ByteBuffer CompressZlib(ByteSpan data, int level = kDefaultLevel);
  static ByteBuffer CompressGzip(ByteSpan data, int level = kDefaultLevel);
};

}  // namespace nv1
