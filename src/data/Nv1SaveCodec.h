#pragma once
// The "NV1SAVE" container around the save's JSON text: AES-256-CBC with a fresh random vector,
// then an HMAC-SHA256 tag over everything before it, so a damaged or edited save is refused
// before any of it is decrypted or used. Plain JSON text, which older saves were written as,
// is still read and reported as such, so the caller can rewrite it as a container.
//
// Layout (n = ciphertext length, signed 32-bit big-endian, above 0 and a multiple of 16):
//   0 magic "NV1SAVE"   7 version 1   8 vector (16)   24 n   28 ciphertext (n)   28+n tag (32)
// The file is exactly n + 60 bytes long.
//
// The two keys are settings (see Nv1SaveKeys). They are held as their Base64 text and decoded
// for each operation only; the decoded bytes are wiped as soon as that operation ends.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/Bytes.h"
#include "engine/platform/Hmac.h"

namespace nv1::game {

// The values every save is written and read with. Secrets: they come from the settings and
// are never logged or shown.
struct Nv1SaveKeys {
  std::string encryptionKeyBase64;      // 32 bytes as 44 characters of Base64
  std::string authenticationKeyBase64;  // 32 bytes as 44 characters of Base64, another key
};

class Nv1SaveCodec {
 public:
  static constexpr std::array<uint8_t, 7> SaveMagic = {'N', 'V', '1', 'S', 'A', 'V', 'E'};
  static constexpr uint8_t CurrentFormatVersion = 1;
  static constexpr int InitializationVectorLength = 16;
  static constexpr int CiphertextLengthFieldLength = 4;
  static constexpr int AuthenticationTagLength = 32;
  // Magic, version, vector and length field.
  static constexpr int HeaderLength =
      static_cast<int>(SaveMagic.size()) + 1 + InitializationVectorLength + CiphertextLengthFieldLength;
  // One block of ciphertext, the least PKCS #7 produces.
  static constexpr int MinimumContainerLength = HeaderLength + 16 + AuthenticationTagLength;

  // The refusal of a container whose tag does not match (damage, an edit, or another key).
  static constexpr std::string_view AuthenticationFailedMessage = "存档认证失败，文件可能已损坏或被修改。";

  // Whether a refusal came after the tag had passed: the bytes are the ones written, so it is
  // the encryption key that does not fit them, not damage.
  static bool FailedAfterAuthentication(std::string_view errorMessage);

  using Tag = HmacSha256::Tag;

  // Checks and installs the keys: each must be strict Base64 text of 44 characters holding 32
  // bytes, and the two must differ. A bad value raises ArgumentError naming the setting (never
  // its value) and keeps the previous keys, so a wrong setting shows once, at start-up.
  static void SetKeys(const Nv1SaveKeys& keys);
  static bool HasKeys();
  // Forgets the keys (wiping them).
  static void ResetForTests();

  // The container for the text. Raises FormatError for text that is not valid UTF-8 and
  // InvalidOperationError while no keys are set; no container is produced then.
  static ByteBuffer Encode(std::string_view plainJson);

  // Decodes a container, or plain JSON text when the bytes do not begin with the magic. On
  // success `plainJson` holds the text and `isLegacyJson` whether it was plain; on failure
  // `errorMessage` says why. Only cryptographic and text errors become messages: a container
  // read while no keys are set raises InvalidOperationError.
  static bool TryDecode(ByteSpan saveBytes, std::string& plainJson, bool& isLegacyJson, std::string& errorMessage);
  static bool TryDecodeAuthenticatedSave(ByteSpan encodedSave, std::string& plainJson, std::string& errorMessage);
  static bool TryDecodeLegacyJson(ByteSpan saveBytes, std::string& plainJson, std::string& errorMessage);

  static bool HasSaveMagic(ByteSpan bytes);
  // Not empty and, after leading U+FEFF, space, tab, CR and LF, begins with "{".
  static bool LooksLikeJsonObject(std::string_view text);

  static Tag ComputeAuthenticationTag(ByteSpan encodedSave, int authenticatedLength, ByteSpan authenticationKey);
  // Whether the bytes from `tagOffset` to the end are exactly `expectedTag`; every byte is
  // compared, without stopping at the first difference.
  static bool FixedTimeEquals(ByteSpan encodedSave, int tagOffset, ByteSpan expectedTag);
  static ByteBuffer Encrypt(ByteSpan plain, ByteSpan key, ByteSpan initializationVector);
  // Raises CryptographicError for a padding or block error.
  static ByteBuffer Decrypt(ByteSpan ciphertext, ByteSpan key, ByteSpan initializationVector);
  static void WriteInt32BigEndian(MutableByteSpan bytes, int offset, int value);
  static int ReadInt32BigEndian(ByteSpan bytes, int offset);
};

}  // namespace nv1::game
