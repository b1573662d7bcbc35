/*
 * Packs a data table into an encrypted, authenticated container and unpacks it again. Both
 * directions normalise the relative path and derive two keys from it, one for encryption and one
 * for the tag, so a container opens only under the path it was encoded for. SetKeys must come
 * before either. Decode checks the layout, then the tag, and decrypts last; it caches derived keys
 * per path under a mutex, while Encode derives them on each call.
 */
#include "src/data/Nv1DataCodec.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/core/Errors.h"
#include "engine/platform/EncryptThenAuthenticate.h"
#include "engine/platform/SecureRandom.h"
#include "engine/platform/SecureWipe.h"
#include "engine/platform/Utf8.h"

namespace nv1::game {
namespace {

// The version byte sits at 6, just before the IV. The IV fills the 16 bytes from 7 to 22, and two
// big-endian int32 lengths follow at 23 and 27. Encode and Decode share these offsets, so changing
// one makes existing containers unreadable.
constexpr int kIvOffset = 7;
constexpr int kPlainLengthOffset = 23;
constexpr int kCipherLengthOffset = 27;

// Empty until SetKeys succeeds, and empty again after ResetForTests.
std::optional<Nv1DataKeys>& InstalledKeys() {
  static std::optional<Nv1DataKeys> keys;
  return keys;
}

// The two keys of every path decoded so far: a table read again (the tips at every loading
// screen, the talent tables of every new player state) is not derived again. The
// authentication key is kept as an HMAC already keyed with it, so a check costs no key set-up
// either. Secrets like the master keys they come from: wiped with them (freeing the HMAC
// clears its state), never logged.
struct FileKeys {
  Nv1DataCodec::Key encryption{};
  std::unique_ptr<HmacSha256> authentication;

  FileKeys() = default;
  FileKeys(FileKeys&&) = default;
  FileKeys& operator=(FileKeys&&) = default;
  // Runs on moved-from objects too, so the local entry built in Decode is wiped after its contents
  // went into the cache.
  ~FileKeys() { SecureWipe::Wipe(encryption); }
};
// Bounds the secrets held in memory; Decode empties the whole cache when a new path would exceed
// this.
constexpr size_t kMaximumCachedPaths = 1024;

// The mutex guards the map and also the HMAC contexts inside it, which change while a tag is
// computed.
struct DerivedKeyCache {
  std::mutex mutex;
  std::unordered_map<std::string, FileKeys> keys;

  void WipeAll() {
    // Clearing is enough to wipe, since each entry's destructor does it.
    keys.clear();
  }
};

DerivedKeyCache& DerivedKeys() {
  static DerivedKeyCache cache;
  return cache;
}

void WipeKeys(Nv1DataKeys& keys) {
  SecureWipe::Wipe(keys.encryptionMasterKeyBase64);
  SecureWipe::Wipe(keys.authenticationMasterKeyBase64);
  SecureWipe::Wipe(keys.encryptionKeyDomain);
  SecureWipe::Wipe(keys.authenticationKeyDomain);
}

// The reference points into the installed slot, so SetKeys and ResetForTests must not run while a
// caller still uses it.
const Nv1DataKeys& RequireKeys() {
  auto& keys = InstalledKeys();
  if (!keys) throw InvalidOperationError("[Nv1Data] 数据表密钥尚未设置。");
  return *keys;
}

// Decodes the key just to see whether it is valid and wipes that copy before any throw. The
// message names the setting, never its value.
void CheckMasterKey(std::string_view value, const char* settingName) {
  std::optional<ByteBuffer> decoded = EncryptThenAuthenticate::DecodeKey(value);
  const bool ok = decoded.has_value();
  if (decoded) SecureWipe::Wipe(*decoded);
  if (!ok) {
    throw ArgumentError(std::string("[Nv1Data] 数据表密钥设置无效：") + settingName +
                        " 必须是 32 字节密钥的 44 字符 Base64 文本。");
  }
}

void CheckDomain(std::string_view value, const char* settingName) {
  // Allows 0x20 to 0x7E. This keeps line breaks out of a domain, and DeriveFileKey relies on a
  // line break to mark where the domain ends and the path begins.
  bool ok = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  if (!ok) throw ArgumentError(std::string("[Nv1Data] 数据表密钥设置无效：") + settingName + " 必须是非空 ASCII 文本。");
}

// White space as the platform's text facilities define it (Unicode White_Space).
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

[[noreturn]] void Fail(const std::string& message) { throw InvalidDataError(message); }

// What the tag covers: the path, a separator, then the container up to the tag.
void FeedAuthenticatedBytes(HmacSha256& mac, ByteSpan encodedBytes, int authenticatedLength,
                            std::string_view normalizedRelativePath) {
  static constexpr uint8_t kSeparator[1] = {0x00};
  // Decode and ComputeAuthenticationTag both feed the HMAC here, so writing and checking cover the
  // same byte sequence. Hashing the path is what ties a container to its place.
  mac.Update(AsBytes(normalizedRelativePath));
  mac.Update(kSeparator);
  mac.Update(encodedBytes.first(static_cast<size_t>(authenticatedLength)));
}

}  // namespace

// All checks come before the first change, so a rejected set leaves the previous keys installed.
void Nv1DataCodec::SetKeys(const Nv1DataKeys& keys) {
  CheckMasterKey(keys.encryptionMasterKeyBase64, "EncryptionMasterKeyBase64");
  CheckMasterKey(keys.authenticationMasterKeyBase64, "AuthenticationMasterKeyBase64");
  CheckDomain(keys.encryptionKeyDomain, "EncryptionKeyDomain");
  CheckDomain(keys.authenticationKeyDomain, "AuthenticationKeyDomain");
  // With equal domains and equal master keys, a path would get the same key for encryption and for
  // authentication.
  if (keys.encryptionKeyDomain == keys.authenticationKeyDomain) {
    throw ArgumentError("[Nv1Data] 数据表密钥设置无效：EncryptionKeyDomain 与 AuthenticationKeyDomain 必须不同。");
  }
  // Drops the keys derived from the old masters as well; otherwise Decode would go on using them
  // for paths it has already seen.
  ResetForTests();
  InstalledKeys() = keys;
}

bool Nv1DataCodec::HasKeys() { return InstalledKeys().has_value(); }

void Nv1DataCodec::ResetForTests() {
  {
    DerivedKeyCache& cache = DerivedKeys();
    std::lock_guard lock(cache.mutex);
    cache.WipeAll();
  }
  auto& keys = InstalledKeys();
  // Wiped before the reset, because destroying the strings alone would leave their characters in
  // memory.
  if (keys) WipeKeys(*keys);
  keys.reset();
}

bool Nv1DataCodec::HasEncryptedContainerHeader(ByteSpan storedBytes) {
  // The size test comes first, so input shorter than the magic is never compared past its end.
  return storedBytes.size() >= ContainerMagic.size() &&
         std::equal(ContainerMagic.begin(), ContainerMagic.end(), storedBytes.begin());
}

std::string Nv1DataCodec::NormalizeRelativePath(std::string_view relativePath) {
  // Decoded to code points because white space such as U+3000 takes several bytes in UTF-8.
  std::u32string codePoints = Utf8::ToCodePoints(relativePath);
  // Also true for an empty path, so empty and blank input fail alike.
  if (std::all_of(codePoints.begin(), codePoints.end(), IsWhiteSpace)) {
    throw ArgumentError("[Nv1Data] 数据表相对路径不能为空。");
  }
  std::string normalized(relativePath);
  // Done before the checks below, so "a\..\b" is seen as "a/../b" and refused.
  std::replace(normalized.begin(), normalized.end(), '\\', '/');
  std::string_view p = normalized;
  // Plain substring tests, stricter than path segments: "a/..b" is refused too, while "a..b"
  // passes. Letter case is kept, so "A/b" and "a/b" get different keys.
  if (p.starts_with('/') || p.find(':') != std::string_view::npos || p.find("../") != std::string_view::npos ||
      p.find("/..") != std::string_view::npos || p == "..") {
    Fail("[Nv1Data] 数据表相对路径非法，path=" + std::string(relativePath));
  }
  return normalized;
}

// The file key is the HMAC-SHA256, under the master key, of the domain, a line break and the path.
// The same inputs give the same key, so nothing per file has to be stored.
Nv1DataCodec::Key Nv1DataCodec::DeriveFileKey(std::string_view masterKeyBase64, std::string_view domain,
                                              std::string_view normalizedRelativePath) {
  std::optional<ByteBuffer> master = EncryptThenAuthenticate::DecodeKey(masterKeyBase64);
  if (!master) {
    throw ArgumentError("[Nv1Data] 数据表主密钥必须是 32 字节密钥的 Base64 文本。");
  }
  ScopedWipe<ByteBuffer> wipeMaster(*master);
  HmacSha256 mac(*master);
  mac.Update(AsBytes(domain));
  mac.Update(AsBytes("\n"));
  mac.Update(AsBytes(normalizedRelativePath));
  return mac.Final();
}

Nv1DataCodec::Tag Nv1DataCodec::ComputeAuthenticationTag(ByteSpan encodedBytes, int authenticatedLength,
                                                         std::string_view normalizedRelativePath,
                                                         ByteSpan authenticationKey) {
  // Checked here because the length is later used to cut the span, which must not reach past its
  // end.
  if (authenticatedLength < 0 || static_cast<size_t>(authenticatedLength) > encodedBytes.size()) {
    throw ArgumentOutOfRangeError("authenticatedLength");
  }
  HmacSha256 mac(authenticationKey);
  FeedAuthenticatedBytes(mac, encodedBytes, authenticatedLength, normalizedRelativePath);
  return mac.Final();
}

bool Nv1DataCodec::FixedTimeEquals(ByteSpan encodedBytes, int tagOffset, ByteSpan expectedTag) {
  // A tag of another length counts as a mismatch instead of being compared in part.
  if (expectedTag.size() != static_cast<size_t>(AuthenticationTagLength)) return false;
  return EncryptThenAuthenticate::TrailingTagEquals(encodedBytes, tagOffset, expectedTag);
}

ByteBuffer Nv1DataCodec::Encrypt(ByteSpan plainBytes, ByteSpan encryptionKey, ByteSpan initializationVector) {
  return EncryptThenAuthenticate::Encrypt(plainBytes, encryptionKey, initializationVector);
}

ByteBuffer Nv1DataCodec::Decrypt(ByteSpan ciphertext, ByteSpan encryptionKey, ByteSpan initializationVector) {
  return EncryptThenAuthenticate::Decrypt(ciphertext, encryptionKey, initializationVector);
}

void Nv1DataCodec::WriteInt32BigEndian(MutableByteSpan destination, int offset, int value) {
  EncryptThenAuthenticate::WriteInt32BigEndian(destination, offset, value);
}

int Nv1DataCodec::ReadInt32BigEndian(ByteSpan source, int offset) {
  return EncryptThenAuthenticate::ReadInt32BigEndian(source, offset);
}

ByteBuffer Nv1DataCodec::Decode(ByteSpan encodedBytes, std::string_view relativePath) {
  const std::string p = NormalizeRelativePath(relativePath);
  if (!HasEncryptedContainerHeader(encodedBytes)) Fail("[Nv1Data] 正式数据表缺少加密容器头，path=" + p);
  const size_t length = encodedBytes.size();
  // The 48 bytes are the smallest possible rest: one 16-byte cipher block and the 32-byte tag.
  // Passing this also makes the fixed header offsets below readable.
  if (length < static_cast<size_t>(HeaderLength) + 48) {
    Fail("[Nv1Data] 加密数据表长度不足，path=" + p + ", length=" + std::to_string(length));
  }
  const uint8_t version = encodedBytes[6];
  if (version != CurrentFormatVersion) {
    Fail("[Nv1Data] 加密数据表版本不支持，path=" + p + ", actual=" + std::to_string(version) +
         ", expected=" + std::to_string(CurrentFormatVersion));
  }
  const int32_t plainLength = ReadInt32BigEndian(encodedBytes, kPlainLengthOffset);
  // The unsigned comparison covers negative values as well: -1 becomes 4294967295 and exceeds the
  // limit.
  if (static_cast<uint32_t>(plainLength) > static_cast<uint32_t>(MaximumPlaintextLength)) {
    Fail("[Nv1Data] 加密数据表明文长度非法，path=" + p + ", length=" + std::to_string(plainLength));
  }
  const int32_t cipherLength = ReadInt32BigEndian(encodedBytes, kCipherLengthOffset);
  const uint32_t n = static_cast<uint32_t>(cipherLength);
  // Whole 16-byte blocks are required: 32 passes, 20 leaves a remainder of 4 and fails, and 0
  // fails the first test.
  if (n < 1 || n > static_cast<uint32_t>(MaximumCiphertextLength) || n % 16 != 0) {
    Fail("[Nv1Data] 加密数据表密文长度非法，path=" + p + ", length=" + std::to_string(cipherLength));
  }
  // Header, ciphertext and tag must fill the input exactly, so neither a cut file nor trailing
  // bytes pass. From here on the subspans below are in range.
  const int64_t expectedLength = int64_t(HeaderLength) + n + AuthenticationTagLength;
  if (expectedLength != static_cast<int64_t>(length)) {
    Fail("[Nv1Data] 加密数据表声明长度与文件长度不一致，path=" + p + ", actual=" + std::to_string(length) +
         ", expected=" + std::to_string(expectedLength));
  }
  const int tagOffset = HeaderLength + static_cast<int>(n);

  // Asked for after the layout checks, so a malformed container is reported as such even when no
  // keys are set.
  const Nv1DataKeys& keys = RequireKeys();
  Key encryptionKey{};
  ScopedWipe<Key> wipeEncryptionKey(encryptionKey);
  Tag computed{};
  ScopedWipe<Tag> wipeComputed(computed);
  {
    // The path's keyed HMAC is used under the lock: it is one context for every caller.
    DerivedKeyCache& cache = DerivedKeys();
    std::lock_guard lock(cache.mutex);
    auto found = cache.keys.find(p);
    if (found == cache.keys.end()) {
      FileKeys fresh;
      fresh.encryption = DeriveFileKey(keys.encryptionMasterKeyBase64, keys.encryptionKeyDomain, p);
      Key authenticationKey = DeriveFileKey(keys.authenticationMasterKeyBase64, keys.authenticationKeyDomain, p);
      // The HMAC is already keyed when this scope ends, so the raw key is no longer needed.
      ScopedWipe<Key> wipeAuthenticationKey(authenticationKey);
      fresh.authentication = std::make_unique<HmacSha256>(authenticationKey);
      // Emptied before the insertion; doing it afterwards would destroy the entry that found
      // points to.
      if (cache.keys.size() >= kMaximumCachedPaths) cache.WipeAll();
      found = cache.keys.emplace(p, std::move(fresh)).first;
    }
    // Copied out so that decryption can run without the lock, even if another caller empties the
    // cache meanwhile.
    encryptionKey = found->second.encryption;
    HmacSha256& mac = *found->second.authentication;
    // The context has served earlier checks of this path, so it must return to its keyed start
    // before new bytes go in.
    mac.Restart();
    FeedAuthenticatedBytes(mac, encodedBytes, tagOffset, p);
    computed = mac.Final();
  }
  {
    // Compared before anything is decrypted, so altered data never reaches the cipher. The
    // computed tag is wiped before a possible throw.
    bool authentic = FixedTimeEquals(encodedBytes, tagOffset, computed);
    SecureWipe::Wipe(computed);
    if (!authentic) Fail("[Nv1Data] 加密数据表认证失败，文件可能损坏、被修改或放错路径，path=" + p);
  }

  // The IV gets a copy of its own; the ciphertext is decrypted where it lies, since the
  // authenticated bytes are not changed by decrypting them.
  std::array<uint8_t, InitializationVectorLength> iv;
  std::copy_n(encodedBytes.begin() + kIvOffset, iv.size(), iv.begin());
  ScopedWipe<decltype(iv)> wipeIv(iv);
  ByteBuffer plain;
  // The tag already matched here, so a failure means the ciphertext does not decrypt under the
  // derived key. The cipher's own error stays nested inside.
  try {
    plain = Decrypt(encodedBytes.subspan(HeaderLength, n), encryptionKey, iv);
  } catch (const CryptographicError&) {
    std::throw_with_nested(InvalidDataError("[Nv1Data] 加密数据表解密失败，path=" + p));
  }
  // The header's length is compared with what decryption really produced. On a mismatch the size
  // is noted for the message first, then the plaintext is wiped.
  if (plain.size() != static_cast<size_t>(plainLength)) {
    size_t actual = plain.size();
    SecureWipe::Wipe(plain);
    Fail("[Nv1Data] 加密数据表解密长度不一致，path=" + p + ", actual=" + std::to_string(actual) +
         ", expected=" + std::to_string(plainLength));
  }
  // The caller owns the plaintext, which is not wiped here.
  return plain;
}

ByteBuffer Nv1DataCodec::Encode(ByteSpan plainBytes, std::string_view relativePath) {
  // Runs before the path is normalised, hence the raw path in the message. It also guarantees that
  // the size fits the int32 header field.
  if (plainBytes.size() > static_cast<size_t>(MaximumPlaintextLength)) {
    Fail("[Nv1Data] 数据表明文超过允许上限，path=" + std::string(relativePath) + ", length=" +
         std::to_string(plainBytes.size()) + ", max=" + std::to_string(MaximumPlaintextLength));
  }
  const std::string p = NormalizeRelativePath(relativePath);
  const Nv1DataKeys& keys = RequireKeys();

  std::array<uint8_t, InitializationVectorLength> iv;
  // A fresh random IV per call makes two encodings of the same table differ. It is no secret: it
  // is stored in the header for Decode.
  SecureRandom::Fill(iv);
  Key encryptionKey = DeriveFileKey(keys.encryptionMasterKeyBase64, keys.encryptionKeyDomain, p);
  ScopedWipe<Key> wipeEncryptionKey(encryptionKey);
  Key authenticationKey = DeriveFileKey(keys.authenticationMasterKeyBase64, keys.authenticationKeyDomain, p);
  ScopedWipe<Key> wipeAuthenticationKey(authenticationKey);

  ByteBuffer ciphertext = Encrypt(plainBytes, encryptionKey, iv);
  ScopedWipe<ByteBuffer> wipeCiphertext(ciphertext);
  const size_t n = ciphertext.size();

  // Exactly the three parts, matching the length equation that Decode enforces.
  ByteBuffer container(HeaderLength + n + AuthenticationTagLength);
  std::copy(ContainerMagic.begin(), ContainerMagic.end(), container.begin());
  container[6] = CurrentFormatVersion;
  std::copy(iv.begin(), iv.end(), container.begin() + kIvOffset);
  WriteInt32BigEndian(container, kPlainLengthOffset, static_cast<int>(plainBytes.size()));
  WriteInt32BigEndian(container, kCipherLengthOffset, static_cast<int>(n));
  std::copy(ciphertext.begin(), ciphertext.end(), container.begin() + HeaderLength);

  // Computed last because it covers the header and the ciphertext; any byte written before the tag
  // after this point would make Decode reject the container.
  Tag tag = ComputeAuthenticationTag(container, HeaderLength + static_cast<int>(n), p, authenticationKey);
  ScopedWipe<Tag> wipeTag(tag);
  std::copy(tag.begin(), tag.end(), container.begin() + HeaderLength + static_cast<long>(n));
  return container;
}

}  // namespace nv1::game
