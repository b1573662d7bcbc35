#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
//
// Two decoders: the strict one accepts only canonical text (no white space, padding to a
// multiple of four, zero bits after the last byte) and is used for keys and settings, where
// anything else is a typo worth reporting; the tolerant one skips ASCII white space anywhere
// (as bodies wrapped by mail or a server may contain) and ignores the unused low bits of the
// last character. Both raise FormatError for text that is not Base64; neither reads beyond
// the text it is given.
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Bytes.h"

namespace nv1 {

class Base64 {
 public:
  static std::string Encode(ByteSpan bytes);

  static ByteBuffer DecodeStrict(std::string_view text);
  static ByteBuffer DecodeTolerant(std::string_view text);

  // The same decoders without an exception: none for text that is not Base64.
  static std::optional<ByteBuffer> TryDecodeStrict(std::string_view text);
  static std::optional<ByteBuffer> TryDecodeTolerant(std::string_view text);

  // Number of bytes that `length` characters of padded text decode to at most.
  static size_t MaxDecodedLength(size_t length) { return length / 4 * 3; }
};

}  // namespace nv1
