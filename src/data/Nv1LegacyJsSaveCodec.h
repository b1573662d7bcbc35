#pragma once
// Reads the earlier edition's save file ("nvsd.json") into its JSON text. The file comes in
// two forms:
//  - plain: the UTF-8 text of one JSON object;
//  - enciphered: raw AES-128-CBC ciphertext (zero vector, PKCS #7) of a zlib stream whose
//    content is that UTF-8 text.
// Both the file and the inflated content are bounded before they can grow, so a hostile or
// damaged file cannot make start-up allocate without limit.
//
// The 16-character key is a setting (see Nv1LegacyJsSaveKeys): files can only be read with the
// key the earlier edition wrote them with.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/Bytes.h"

namespace nv1::game {

// A secret from the settings; never logged or shown.
struct Nv1LegacyJsSaveKeys {
  std::string legacyEncryptionKey;  // 16 ASCII characters, whose bytes are the AES-128 key
};

class Nv1LegacyJsSaveCodec {
 public:
  static constexpr size_t LegacyEncryptionKeyLength = 16;
  static constexpr int MaximumEncryptedLength = 6356992;     // 6 MiB + 64 KiB, either form
  static constexpr int MaximumDecompressedLength = 6291456;  // 6 MiB
  static constexpr int AesBlockLength = 16;
  static constexpr int ZlibHeaderLength = 2;
  static constexpr int ZlibChecksumLength = 4;
  static constexpr uint32_t AdlerModulus = 65521;
  // Inflated bytes are taken this many at a time, the bound checked before each is kept.
  static constexpr size_t InflateChunkLength = 8192;

  // Checks and installs the key: exactly 16 printable ASCII characters. A bad value raises
  // ArgumentError (never quoting it) and keeps the previous key.
  static void SetKeys(const Nv1LegacyJsSaveKeys& keys);
  static bool HasKeys();
  // Forgets the key (wiping it).
  static void ResetForTests();

  // On success `legacyJson` is the text without leading U+FEFF, space, tab, CR and LF; on
  // failure `errorMessage` says why. Nothing is logged. Deciphering a file while no key is
  // set raises InvalidOperationError (a plain file needs no key).
  static bool TryDecode(ByteSpan legacySaveBytes, std::string& legacyJson, std::string& errorMessage);

  static bool TryDecodePlainJson(ByteSpan legacySaveBytes, std::string& legacyJson);
  static bool TryDecrypt(ByteSpan encryptedBytes, ByteBuffer& compressedBytes, std::string& errorMessage);
  static bool TryDecompressZlib(ByteSpan compressedBytes, ByteBuffer& decompressedBytes, std::string& errorMessage);
  // At least two characters between leading U+FEFF/space/tab/CR/LF and trailing
  // space/tab/CR/LF, beginning with "{" and ending with "}".
  static bool LooksLikeJsonObject(std::string_view json);
  static uint32_t ReadUInt32BigEndian(ByteSpan data, int offset);
  static uint32_t ComputeAdler32(ByteSpan data);
};

}  // namespace nv1::game
