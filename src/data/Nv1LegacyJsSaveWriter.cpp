/*
 * Builds an enciphered save by compressing the text and then enciphering the stream, with each
 * step also callable by itself.
 */
#include "src/data/Nv1LegacyJsSaveWriter.h"

#include "engine/core/Errors.h"
#include "engine/platform/Aes.h"
#include "engine/platform/Deflate.h"
#include "src/data/Nv1LegacyJsSaveCodec.h"

namespace nv1::game {

ByteBuffer Nv1LegacyJsSaveWriter::EncodeEnciphered(std::string_view json, std::string_view legacyEncryptionKey) {
  // Compression comes first because enciphered bytes hardly compress.
  return Encipher(ZlibStream(AsBytes(json)), legacyEncryptionKey);
}

ByteBuffer Nv1LegacyJsSaveWriter::ZlibStream(ByteSpan content) { return Deflate::CompressZlib(content); }

ByteBuffer Nv1LegacyJsSaveWriter::Encipher(ByteSpan plaintext, std::string_view legacyEncryptionKey, bool pad) {
  // AES-128 takes a 16-byte key, so other lengths are refused before any work.
  if (legacyEncryptionKey.size() != Nv1LegacyJsSaveCodec::LegacyEncryptionKeyLength) {
    throw ArgumentError("legacyEncryptionKey must be 16 characters long");
  }
  const ByteBuffer zeroVector(Aes::kBlockLength, 0);
  // PKCS #7 adds 1 to 16 bytes, so 32 bytes become 48.
  return Aes::EncryptCbc(AsBytes(legacyEncryptionKey), zeroVector, plaintext, pad ? AesPadding::Pkcs7 : AesPadding::None);
}

}  // namespace nv1::game
