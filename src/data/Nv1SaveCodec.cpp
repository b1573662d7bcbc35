/*
 * Turns save JSON into an encrypted, authenticated container and back, and also accepts older
 * saves that are plain JSON text. Encode encrypts first and then computes the tag over header and
 * ciphertext; decoding runs the other way, checking structure, then the tag, and only then
 * decrypting. The leading magic bytes decide which path TryDecode takes. Both container paths
 * share one installed key pair, so SetKeys must have run before either needs it, while plain JSON
 * decodes without keys.
 */
#include "src/data/Nv1SaveCodec.h"

#include <algorithm>
#include <optional>

#include "engine/core/Errors.h"
#include "engine/platform/Aes.h"
#include "engine/platform/Base64.h"
#include "engine/platform/ConstantTime.h"
#include "engine/platform/EncryptThenAuthenticate.h"
#include "engine/platform/SecureRandom.h"
#include "engine/platform/SecureWipe.h"
#include "engine/platform/Utf8.h"
#include "src/data/Nv1JsonText.h"

namespace nv1::game {
namespace {

// Header layout: magic from byte 0, the version in byte 7, the initialization vector in bytes 8 to
// 23 and the ciphertext length as four bytes from 24. Existing saves depend on these positions.
constexpr int kVersionOffset = 7;
constexpr int kVectorOffset = 8;
constexpr int kLengthOffset = 24;

std::optional<Nv1SaveKeys>& InstalledKeys() {
  static std::optional<Nv1SaveKeys> keys;
  return keys;
}

// The reference points into the installed pair, so it must not be kept across SetKeys or
// ResetForTests.
const Nv1SaveKeys& RequireKeys() {
  const auto& keys = InstalledKeys();
  if (!keys) throw InvalidOperationError("[Nv1SaveCodec] 存档密钥尚未设置。");
  return *keys;
}

// The key's bytes when the setting is well-formed; the caller wipes them.
std::optional<ByteBuffer> CheckKey(std::string_view value, const char* settingName) {
  // The result is never empty, because a malformed key throws below; SetKeys relies on this when
  // it dereferences without a test.
  std::optional<ByteBuffer> decoded = EncryptThenAuthenticate::DecodeKey(value);
  if (decoded) return decoded;
  throw ArgumentError(std::string("[Nv1SaveCodec] 存档密钥设置无效：") + settingName +
                      " 必须是 32 字节密钥的 44 字符 Base64 文本。");
}

void WipeKeys(Nv1SaveKeys& keys) {
  SecureWipe::Wipe(keys.encryptionKeyBase64);
  SecureWipe::Wipe(keys.authenticationKeyBase64);
}

bool Fail(std::string& errorMessage, std::string message) {
  errorMessage = std::move(message);
  return false;
}

}  // namespace

// Both keys are validated and compared before the installed pair is touched, so a rejected setting
// leaves the earlier keys in use.
void Nv1SaveCodec::SetKeys(const Nv1SaveKeys& keys) {
  ByteBuffer encryption = *CheckKey(keys.encryptionKeyBase64, "EncryptionKeyBase64");
  ScopedWipe<ByteBuffer> wipeEncryption(encryption);
  ByteBuffer authentication = *CheckKey(keys.authenticationKeyBase64, "AuthenticationKeyBase64");
  ScopedWipe<ByteBuffer> wipeAuthentication(authentication);
  // One key for both jobs would let a tag double as something the cipher produced.
  if (ConstantTime::Equals(encryption, authentication)) {
    throw ArgumentError("[Nv1SaveCodec] 存档密钥设置无效：EncryptionKeyBase64 与 AuthenticationKeyBase64 必须不同。");
  }
  ResetForTests();
  InstalledKeys() = keys;
}

// Matches the starts of the messages that TryDecodeAuthenticatedSave sets once the tag has
// matched. The texts in both places must change together, or such a failure is no longer
// recognised here.
bool Nv1SaveCodec::FailedAfterAuthentication(std::string_view errorMessage) {
  return errorMessage.starts_with("认证存档解密失败") || errorMessage.starts_with("认证存档 UTF-8 解码失败") ||
         errorMessage.starts_with("认证存档解密后不是 JSON 对象");
}

bool Nv1SaveCodec::HasKeys() { return InstalledKeys().has_value(); }

void Nv1SaveCodec::ResetForTests() {
  // The strings are wiped in place before reset, because destroying them would free their memory
  // without clearing it.
  auto& keys = InstalledKeys();
  if (keys) WipeKeys(*keys);
  keys.reset();
}

ByteBuffer Nv1SaveCodec::Encode(std::string_view plainJson) {
  const Nv1SaveKeys& keys = RequireKeys();
  ByteBuffer plain = Utf8::EncodeStrict(plainJson);
  ScopedWipe<ByteBuffer> wipePlain(plain);
  // A new vector for each call makes two saves of the same JSON differ; it is stored unencrypted
  // in the header because decryption needs it.
  ByteBuffer vector = SecureRandom::Bytes(InitializationVectorLength);
  ByteBuffer ciphertext;
  {
    const SecretBytes key(Base64::DecodeStrict(keys.encryptionKeyBase64));
    ciphertext = Encrypt(plain, key.Bytes(), vector);
  }

  ByteBuffer container(HeaderLength + ciphertext.size() + AuthenticationTagLength);
  std::copy(SaveMagic.begin(), SaveMagic.end(), container.begin());
  container[kVersionOffset] = CurrentFormatVersion;
  std::copy(vector.begin(), vector.end(), container.begin() + kVectorOffset);
  WriteInt32BigEndian(container, kLengthOffset, static_cast<int>(ciphertext.size()));
  std::copy(ciphertext.begin(), ciphertext.end(), container.begin() + HeaderLength);

  // The tag covers the header as well as the ciphertext, so a changed version, vector or length
  // fails authentication too. With 32 bytes of ciphertext it covers HeaderLength + 32 bytes and is
  // written directly after them.
  const int authenticatedLength = HeaderLength + static_cast<int>(ciphertext.size());
  const SecretBytes key(Base64::DecodeStrict(keys.authenticationKeyBase64));
  Tag tag = ComputeAuthenticationTag(container, authenticatedLength, key.Bytes());
  std::copy(tag.begin(), tag.end(), container.begin() + authenticatedLength);
  return container;
}

// The outputs are cleared first, and isLegacyJson becomes true only when plain text was accepted.
// Bad input returns false with a message, but a well-formed container throws InvalidOperationError
// if no keys are installed.
bool Nv1SaveCodec::TryDecode(ByteSpan saveBytes, std::string& plainJson, bool& isLegacyJson,
                             std::string& errorMessage) {
  plainJson.clear();
  isLegacyJson = false;
  errorMessage.clear();
  if (saveBytes.empty()) return Fail(errorMessage, "存档文件为空。");
  // A container that fails is final: trying it as plain text would only hide the damage.
  if (HasSaveMagic(saveBytes)) return TryDecodeAuthenticatedSave(saveBytes, plainJson, errorMessage);
  if (!TryDecodeLegacyJson(saveBytes, plainJson, errorMessage)) return false;
  isLegacyJson = true;
  return true;
}

bool Nv1SaveCodec::TryDecodeAuthenticatedSave(ByteSpan encodedSave, std::string& plainJson,
                                              std::string& errorMessage) {
  plainJson.clear();
  errorMessage.clear();
  // This has to precede the reads at fixed header offsets below, which would otherwise run past a
  // short file.
  if (encodedSave.size() < static_cast<size_t>(MinimumContainerLength)) return Fail(errorMessage, "认证存档长度不足。");
  const uint8_t version = encodedSave[kVersionOffset];
  if (version != CurrentFormatVersion) {
    return Fail(errorMessage, "不支持的存档格式版本：" + std::to_string(version) + "。");
  }
  const int cipherLength = ReadInt32BigEndian(encodedSave, kLengthOffset);
  // AES blocks are 16 bytes, so 32 passes while 0, 20 and negative lengths are refused.
  if (cipherLength <= 0 || cipherLength % static_cast<int>(Aes::kBlockLength) != 0) {
    return Fail(errorMessage, "认证存档中的密文长度无效。");
  }
  // The sum is 64-bit because a declared length near the int32_t maximum would overflow. Requiring
  // equality rejects both truncated files and trailing bytes, and keeps tagOffset and the subspans
  // below within the buffer.
  const int64_t declaredLength = int64_t(cipherLength) + HeaderLength + AuthenticationTagLength;
  if (declaredLength != static_cast<int64_t>(encodedSave.size())) {
    return Fail(errorMessage, "认证存档的声明长度与文件长度不一致。");
  }

  const Nv1SaveKeys& keys = RequireKeys();
  const int tagOffset = HeaderLength + cipherLength;
  {
    const SecretBytes key(Base64::DecodeStrict(keys.authenticationKeyBase64));
    Tag expected = ComputeAuthenticationTag(encodedSave, tagOffset, key.Bytes());
    // Nothing is decrypted until the tag matches, so a wrong key or altered bytes end here with
    // one fixed message.
    if (!FixedTimeEquals(encodedSave, tagOffset, expected)) {
      return Fail(errorMessage, std::string(AuthenticationFailedMessage));
    }
  }

  ByteBuffer plain;
  // Bound while the buffer is still empty, so the wipe also covers the early returns that follow
  // decryption.
  ScopedWipe<ByteBuffer> wipePlain(plain);
  try {
    const SecretBytes key(Base64::DecodeStrict(keys.encryptionKeyBase64));
    plain = Decrypt(encodedSave.subspan(HeaderLength, static_cast<size_t>(cipherLength)), key.Bytes(),
                    encodedSave.subspan(kVectorOffset, InitializationVectorLength));
  } catch (const CryptographicError& e) {
    return Fail(errorMessage, std::string("认证存档解密失败：") + e.what());
  }
  std::string text;
  try {
    text = Utf8::DecodeStrict(plain);
  } catch (const FormatError& e) {
    return Fail(errorMessage, std::string("认证存档 UTF-8 解码失败：") + e.what());
  }
  // Looks only at the first character after leading blanks; malformed JSON beyond the opening
  // brace still passes and is left to the caller's parser.
  if (!LooksLikeJsonObject(text)) return Fail(errorMessage, "认证存档解密后不是 JSON 对象。");
  plainJson = std::move(text);
  return true;
}

bool Nv1SaveCodec::TryDecodeLegacyJson(ByteSpan saveBytes, std::string& plainJson, std::string& errorMessage) {
  plainJson.clear();
  errorMessage.clear();
  std::string text;
  try {
    text = Utf8::DecodeStrict(saveBytes);
  } catch (const FormatError& e) {
    return Fail(errorMessage, std::string("旧版存档 UTF-8 解码失败：") + e.what());
  }
  std::string_view trimmed = Nv1JsonText::TrimStart(text);
  if (!trimmed.starts_with('{')) return Fail(errorMessage, "文件既不是 Nv1 认证存档，也不是旧版 JSON 对象。");
  // The view points into the local text, so it is copied out. Leading blanks are dropped here,
  // whereas the container path returns its text unchanged.
  plainJson = std::string(trimmed);
  return true;
}

bool Nv1SaveCodec::HasSaveMagic(ByteSpan bytes) {
  // The size test comes first because std::equal reads as many bytes as the magic has; a shorter
  // file is therefore tried as plain JSON.
  return bytes.size() >= SaveMagic.size() && std::equal(SaveMagic.begin(), SaveMagic.end(), bytes.begin());
}

bool Nv1SaveCodec::LooksLikeJsonObject(std::string_view text) {
  return !text.empty() && Nv1JsonText::TrimStart(text).starts_with('{');
}

Nv1SaveCodec::Tag Nv1SaveCodec::ComputeAuthenticationTag(ByteSpan encodedSave, int authenticatedLength,
                                                         ByteSpan authenticationKey) {
  // The negative test must come before the cast, which would turn -1 into a huge size.
  if (authenticatedLength < 0 || static_cast<size_t>(authenticatedLength) > encodedSave.size()) {
    throw ArgumentOutOfRangeError("authenticatedLength");
  }
  // Hashes only the leading part, so Encode can pass a container whose tag bytes are still
  // unfilled and decoding can pass the whole file, and both cover the same bytes.
  return HmacSha256::Compute(authenticationKey, encodedSave.first(static_cast<size_t>(authenticatedLength)));
}

bool Nv1SaveCodec::FixedTimeEquals(ByteSpan encodedSave, int tagOffset, ByteSpan expectedTag) {
  return EncryptThenAuthenticate::TrailingTagEquals(encodedSave, tagOffset, expectedTag);
}

ByteBuffer Nv1SaveCodec::Encrypt(ByteSpan plain, ByteSpan key, ByteSpan initializationVector) {
  return EncryptThenAuthenticate::Encrypt(plain, key, initializationVector);
}

ByteBuffer Nv1SaveCodec::Decrypt(ByteSpan ciphertext, ByteSpan key, ByteSpan initializationVector) {
  return EncryptThenAuthenticate::Decrypt(ciphertext, key, initializationVector);
}

void Nv1SaveCodec::WriteInt32BigEndian(MutableByteSpan bytes, int offset, int value) {
  EncryptThenAuthenticate::WriteInt32BigEndian(bytes, offset, value);
}

int Nv1SaveCodec::ReadInt32BigEndian(ByteSpan bytes, int offset) {
  return EncryptThenAuthenticate::ReadInt32BigEndian(bytes, offset);
}

}  // namespace nv1::game
