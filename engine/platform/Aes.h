#pragma once
// AES block cipher in CBC and ECB modes, with PKCS #7 padding or none. Key length picks the
// variant: 16, 24 or 32 bytes for AES-128, -192 or -256.
//
// Errors: a key of another length or an initialisation vector that is not 16 bytes is misuse
// (ArgumentError); input the cipher cannot process (not whole blocks without padding, an empty
// or partial ciphertext, a PKCS #7 tail that does not check) is a CryptographicError. On any
// failure no partial output escapes: what was produced is wiped.
#include "engine/platform/Bytes.h"

namespace nv1 {

enum class AesPadding { Pkcs7, None };

class Aes {
 public:
  static constexpr size_t kBlockLength = 16;

  static bool IsValidKeyLength(size_t length) { return length == 16 || length == 24 || length == 32; }

  static ByteBuffer EncryptCbc(ByteSpan key, ByteSpan initializationVector, ByteSpan plain,
                               AesPadding padding = AesPadding::Pkcs7);
  static ByteBuffer DecryptCbc(ByteSpan key, ByteSpan initializationVector, ByteSpan cipher,
                               AesPadding padding = AesPadding::Pkcs7);
  static ByteBuffer EncryptEcb(ByteSpan key, ByteSpan plain, AesPadding padding = AesPadding::Pkcs7);
  static ByteBuffer DecryptEcb(ByteSpan key, ByteSpan cipher, AesPadding padding = AesPadding::Pkcs7);

  // Length of the ciphertext of `plainLength` bytes under PKCS #7 (always at least one block).
  static size_t Pkcs7CipherLength(size_t plainLength) { return (plainLength / kBlockLength + 1) * kBlockLength; }
};

}  // namespace nv1
