#pragma once
// The "NV1DAT" container around every game-data table: AES-256-CBC of the table body with an
// HMAC-SHA256 tag, both under keys derived from the file's relative path, so a table that is
// renamed or moved to another language folder no longer verifies.
//
// Layout (lengths are signed 32-bit big-endian; n = ciphertext length):
//   0  magic "NV1DAT"   6  version 1   7  IV (16)   23  plaintext length   27  n
//   31 ciphertext (n)   31+n  tag (32) over path, 0x00 and bytes 0 .. 31+n
//
// The master keys and domain labels are settings (see Nv1DataKeys); until SetKeys has been
// called, Decode and Encode raise InvalidOperationError once they need a key.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/Bytes.h"
#include "engine/platform/Hmac.h"

namespace nv1::game {

// The values every table file is written and read with. They are secrets: they come from the
// package's settings (an environment variable may override) and are never logged or shown.
struct Nv1DataKeys {
  std::string encryptionMasterKeyBase64;      // 32 bytes as 44 characters of Base64
  std::string authenticationMasterKeyBase64;  // 32 bytes as 44 characters of Base64
  std::string encryptionKeyDomain;            // ASCII label separating the encryption keys
  std::string authenticationKeyDomain;        // ASCII label, different from the one above
};

class Nv1DataCodec {
 public:
  static constexpr std::string_view ContainerFormatName = "nv1-encrypted-positional-netbytes-v1";
  static constexpr std::array<uint8_t, 6> ContainerMagic = {'N', 'V', '1', 'D', 'A', 'T'};
  static constexpr uint8_t CurrentFormatVersion = 1;
  static constexpr int InitializationVectorLength = 16;
  static constexpr int LengthFieldLength = 4;
  static constexpr int AuthenticationTagLength = 32;
  static constexpr int MaximumPlaintextLength = 67108864;   // 64 MiB
  static constexpr int MaximumCiphertextLength = 67108880;  // 64 MiB + one block of padding
  static constexpr int HeaderLength = static_cast<int>(ContainerMagic.size()) + 25;

  using Key = std::array<uint8_t, 32>;
  using Tag = HmacSha256::Tag;

  // Checks and installs the keys: each master key must be strict Base64 of 32 bytes, each
  // domain non-empty printable ASCII, the two domains different. A bad value raises
  // ArgumentError naming the setting (never its value) and leaves the previous keys.
  static void SetKeys(const Nv1DataKeys& keys);
  static bool HasKeys();
  // Forgets the keys (wiping them).
  static void ResetForTests();

  static bool HasEncryptedContainerHeader(ByteSpan storedBytes);

  // The table body of a container stored at `relativePath`; raises InvalidDataError (or
  // ArgumentError for an empty path) with the check that failed. The caller owns the
  // plaintext and wipes it once the rows are read.
  static ByteBuffer Decode(ByteSpan encodedBytes, std::string_view relativePath);
  // A container for the body, with a fresh random IV (so two encodings differ).
  static ByteBuffer Encode(ByteSpan plainBytes, std::string_view relativePath);

  static std::string NormalizeRelativePath(std::string_view relativePath);
  static Key DeriveFileKey(std::string_view masterKeyBase64, std::string_view domain,
                           std::string_view normalizedRelativePath);
  static Tag ComputeAuthenticationTag(ByteSpan encodedBytes, int authenticatedLength,
                                      std::string_view normalizedRelativePath, ByteSpan authenticationKey);
  static bool FixedTimeEquals(ByteSpan encodedBytes, int tagOffset, ByteSpan expectedTag);
  static ByteBuffer Encrypt(ByteSpan plainBytes, ByteSpan encryptionKey, ByteSpan initializationVector);
  static ByteBuffer Decrypt(ByteSpan ciphertext, ByteSpan encryptionKey, ByteSpan initializationVector);
  static void WriteInt32BigEndian(MutableByteSpan destination, int offset, int value);
  static int ReadInt32BigEndian(ByteSpan source, int offset);
};

}  // namespace nv1::game
