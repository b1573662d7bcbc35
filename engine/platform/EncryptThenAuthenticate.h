#pragma once
// The steps the game's encrypt-then-authenticate containers (tables and saves) share: a
// 256-bit key given as Base64 text, AES-256-CBC with PKCS #7 padding, a tag compared in constant
// time against the bytes that end the container, and signed 32-bit big-endian fields. Each
// container keeps its own layout, order of checks and messages.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/platform/Bytes.h"

namespace nv1 {

class EncryptThenAuthenticate {
 public:
  static constexpr size_t kKeyLength = 32;
  static constexpr size_t kKeyBase64Length = 44;

  // The key's bytes when `base64` is strict Base64 of exactly 44 characters holding 32 bytes;
  // nothing otherwise (whatever was decoded is wiped). The caller wipes the bytes.
  static std::optional<ByteBuffer> DecodeKey(std::string_view base64);

  static ByteBuffer Encrypt(ByteSpan plain, ByteSpan key, ByteSpan initializationVector);
  // Raises CryptographicError for a padding or block error.
  static ByteBuffer Decrypt(ByteSpan ciphertext, ByteSpan key, ByteSpan initializationVector);

  // Whether the bytes from `tagOffset` to the end are exactly `expectedTag` (not empty); every
  // byte is compared, without stopping at the first difference.
  static bool TrailingTagEquals(ByteSpan container, int tagOffset, ByteSpan expectedTag);

  // A negative offset, or one that leaves fewer than four bytes, raises ArgumentOutOfRangeError.
  static void WriteInt32BigEndian(MutableByteSpan bytes, int offset, int value);
  static int ReadInt32BigEndian(ByteSpan bytes, int offset);
};

}  // namespace nv1
