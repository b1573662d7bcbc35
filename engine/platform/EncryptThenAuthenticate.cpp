/*
 * Checks key text and trailing tags, and hands the cipher work to Aes and the integer fields to
 * Endian.h. Encrypt adds no tag and Decrypt checks none, so a container has to call
 * TrailingTagEquals itself, before Decrypt if only authenticated bytes are to be decrypted. The
 * functions share no state.
 */
#include "engine/platform/EncryptThenAuthenticate.h"

#include "engine/core/Errors.h"
#include "engine/platform/Aes.h"
#include "engine/platform/Base64.h"
#include "engine/platform/ConstantTime.h"
#include "engine/platform/Endian.h"
#include "engine/platform/SecureWipe.h"

namespace nv1 {

std::optional<ByteBuffer> EncryptThenAuthenticate::DecodeKey(std::string_view base64) {
  std::optional<ByteBuffer> decoded = base64.size() == kKeyBase64Length ? Base64::TryDecodeStrict(base64) : std::nullopt;
  // 44 characters can also decode to 31 or 33 bytes, depending on the '=' padding, so the decoded
  // size is checked too.
  if (decoded && decoded->size() == kKeyLength) return decoded;
  if (decoded) SecureWipe::Wipe(*decoded);
  return std::nullopt;
}

ByteBuffer EncryptThenAuthenticate::Encrypt(ByteSpan plain, ByteSpan key, ByteSpan initializationVector) {
  return Aes::EncryptCbc(key, initializationVector, plain, AesPadding::Pkcs7);
}

ByteBuffer EncryptThenAuthenticate::Decrypt(ByteSpan ciphertext, ByteSpan key, ByteSpan initializationVector) {
  return Aes::DecryptCbc(key, initializationVector, ciphertext, AesPadding::Pkcs7);
}

bool EncryptThenAuthenticate::TrailingTagEquals(ByteSpan container, int tagOffset, ByteSpan expectedTag) {
  // The negative test comes before the cast and the size test before the unsigned subtraction,
  // which would otherwise wrap. A 48-byte container with offset 16 matches only a 32-byte tag.
  if (tagOffset < 0 || expectedTag.empty() || static_cast<size_t>(tagOffset) > container.size() ||
      container.size() - static_cast<size_t>(tagOffset) != expectedTag.size()) {
    return false;
  }
  return ConstantTime::Equals(container.subspan(static_cast<size_t>(tagOffset)), expectedTag);
}

void EncryptThenAuthenticate::WriteInt32BigEndian(MutableByteSpan bytes, int offset, int value) {
  if (offset < 0) throw ArgumentOutOfRangeError("offset");
  StoreInt32BigEndian(bytes, static_cast<size_t>(offset), value);
}

int EncryptThenAuthenticate::ReadInt32BigEndian(ByteSpan bytes, int offset) {
  if (offset < 0) throw ArgumentOutOfRangeError("offset");
  return LoadInt32BigEndian(bytes, static_cast<size_t>(offset));
}

}  // namespace nv1
