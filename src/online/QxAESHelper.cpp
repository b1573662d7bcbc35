/*
 * Passes each encryption and decryption through Run, with the text and Base64 forms as conversions
 * around it. The default key is one string shared by the whole process: SetKey fills it, and Run
 * reads it when a call brings no key of its own.
 */
#include "src/online/QxAESHelper.h"

#include "engine/core/Errors.h"
#include "engine/platform/Aes.h"
#include "engine/platform/SecureWipe.h"
#include "engine/platform/Utf8.h"
#include "src/app/QxUtility.h"

namespace nv1::game {
namespace {

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other files.
std::string& DefaultKey() {
  static std::string key;
  return key;
}

std::optional<ByteBuffer> Run(bool encrypt, ByteSpan input, std::string_view aesKey) {
  const SecretBytes key(QxUtility::ToByteArray(aesKey.empty() ? DefaultKey() : aesKey));
  try {
    return encrypt ? Aes::EncryptEcb(key.Bytes(), input, AesPadding::Pkcs7)
                   : Aes::DecryptEcb(key.Bytes(), input, AesPadding::Pkcs7);
  } catch (const Error&) {
    // A key of another length, a ciphertext of broken blocks or a bad padding tail.
    return std::nullopt;
  }
}

}  // namespace

void QxAESHelper::SetKey(std::string_view key) {
  // The length counts bytes, not characters: 16 ASCII letters pass, and so do 8 Chinese characters
  // of 3 bytes each (24).
  if (!Utf8::IsValid(key) || !Aes::IsValidKeyLength(key.size())) {
    throw ArgumentError("[QxAESHelper] 支付服务器消息密钥设置无效：QxAESHelper.key 的 UTF-8 形式必须是 16、24 或 32 字节。");
  }
  ResetForTests();
  DefaultKey() = std::string(key);
}

bool QxAESHelper::HasKey() { return !DefaultKey().empty(); }

void QxAESHelper::ResetForTests() {
  // Wiping comes before clear, which resets the length but need not erase the characters in the
  // buffer.
  SecureWipe::Wipe(DefaultKey());
  DefaultKey().clear();
}

// Padding always adds 1 to 16 bytes: 5 bytes of input give 16 of ciphertext, and 16 give 32.
std::optional<ByteBuffer> QxAESHelper::Encrypt_byte(ByteSpan toEncryptArray, std::string_view aesKey) {
  return Run(true, toEncryptArray, aesKey);
}

std::optional<ByteBuffer> QxAESHelper::Decrypt_byte(ByteSpan encryptArray, std::string_view aesKey) {
  return Run(false, encryptArray, aesKey);
}

std::optional<ByteBuffer> QxAESHelper::Encrypt_str(std::string_view encryptStr, std::string_view aesKey) {
  return Encrypt_byte(QxUtility::ToByteArray(encryptStr), aesKey);
}

std::optional<std::string> QxAESHelper::Encrypt_return_Base64(std::string_view encryptStr, std::string_view aesKey) {
  std::optional<ByteBuffer> cipher = Encrypt_str(encryptStr, aesKey);
  if (!cipher) return std::nullopt;
  return QxUtility::Base64encode(*cipher);
}

// Bad Base64 and a failed decryption both give none, whereas an empty plaintext gives an empty
// string.
std::optional<std::string> QxAESHelper::Decrypt_Base64(std::string_view base64Str, std::string_view aesKey) {
  ByteBuffer cipher;
  try {
    cipher = QxUtility::Base64decode(base64Str);
  } catch (const FormatError&) {
    return std::nullopt;
  }
  std::optional<ByteBuffer> plain = Decrypt_byte(cipher, aesKey);
  if (!plain) return std::nullopt;
  return QxUtility::ByteToString(*plain);
}

}  // namespace nv1::game
