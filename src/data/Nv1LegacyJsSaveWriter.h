#pragma once
// Writes files in the earlier edition's save format, the reverse of Nv1LegacyJsSaveCodec: for
// tests and for tools that need such a file (the game itself never writes one). The key is
// passed in, as the tool that calls this reads it from the same setting as the game.
#include <string_view>

#include "engine/platform/Bytes.h"

namespace nv1::game {

class Nv1LegacyJsSaveWriter {
 public:
  // The enciphered form: a zlib stream of the text's bytes, PKCS #7 padded and AES-128-CBC
  // enciphered under the key with the zero vector. The plain form is the text itself.
  static ByteBuffer EncodeEnciphered(std::string_view json, std::string_view legacyEncryptionKey);

  // The layers one at a time, so damaged files can be built layer by layer.
  // A zlib stream (RFC 1950) of the content.
  static ByteBuffer ZlibStream(ByteSpan content);
  // AES-128-CBC under the key with the zero vector; with `pad` false the plaintext is taken as
  // it is and must be whole blocks (a caller's own, possibly wrong, padding).
  static ByteBuffer Encipher(ByteSpan plaintext, std::string_view legacyEncryptionKey, bool pad = true);
};

}  // namespace nv1::game
