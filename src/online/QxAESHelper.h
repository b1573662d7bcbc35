#pragma once
// AES-ECB with PKCS #7 under the message key shared with the pay server: the cipher step of
// the pay-server envelope. The key's UTF-8 bytes are the AES key, so its length picks the
// variant (16, 24 or 32 bytes for AES-128, -192 or -256).
//
// The default key is a setting (SetKey, once at start-up); a request's own key text, when not
// empty, is used instead. Nothing here raises: a failure of any kind gives none.
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Bytes.h"

namespace nv1::game {

class QxAESHelper {
 public:
  // Checks and installs the default key: its UTF-8 form must be 16, 24 or 32 bytes. A bad
  // value raises ArgumentError (never quoting it) and keeps the previous key, so a wrong
  // setting is reported once, at start-up, and not at the first purchase.
  static void SetKey(std::string_view key);
  static bool HasKey();
  // Forgets the key (wiping it).
  static void ResetForTests();

  // With an empty `aesKey` the default key is used.
  static std::optional<ByteBuffer> Encrypt_byte(ByteSpan toEncryptArray, std::string_view aesKey);
  static std::optional<ByteBuffer> Decrypt_byte(ByteSpan encryptArray, std::string_view aesKey);
  static std::optional<ByteBuffer> Encrypt_str(std::string_view encryptStr, std::string_view aesKey);
  static std::optional<std::string> Encrypt_return_Base64(std::string_view encryptStr, std::string_view aesKey);
  static std::optional<std::string> Decrypt_Base64(std::string_view base64Str, std::string_view aesKey);
};

}  // namespace nv1::game
