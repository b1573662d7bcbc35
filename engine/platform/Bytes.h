#pragma once
// The byte-buffer vocabulary of the platform layer: owned buffers are vectors of uint8_t,
// borrowed input is a span, so callers pass a vector, an array or a slice alike.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nv1 {

using ByteBuffer = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;
using MutableByteSpan = std::span<uint8_t>;

// The bytes of a text, without copying (UTF-8 text stays UTF-8).
inline ByteSpan AsBytes(std::string_view text) {
  return ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

inline ByteBuffer ToByteBuffer(std::string_view text) {
  ByteSpan bytes = AsBytes(text);
  return ByteBuffer(bytes.begin(), bytes.end());
}

// The bytes as a std::string holding the same octets (no decoding is done).
inline std::string ToByteString(ByteSpan bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace nv1
