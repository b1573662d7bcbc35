/*
 * Recovers the JSON text of a legacy save by trying plain UTF-8 JSON first, then AES-CBC
 * decryption, padding removal, zlib inflation and a strict UTF-8 decode, ending with a check for
 * the outer braces. The decryption and inflation stages hand over output only on success and
 * otherwise leave a message, which TryDecode passes on or replaces when the input looks like
 * damaged plain text. The key sits in one static optional without a lock, and must be installed
 * before an enciphered file is decoded.
 */
#include "src/data/Nv1LegacyJsSaveCodec.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/core/Errors.h"
#include "engine/platform/Aes.h"
#include "engine/platform/Endian.h"
#include "engine/platform/InflateStream.h"
#include "engine/platform/SecureWipe.h"
#include "engine/platform/Utf8.h"
#include "src/data/Nv1JsonText.h"

namespace nv1::game {
namespace {

std::optional<Nv1LegacyJsSaveKeys>& InstalledKeys() {
  static std::optional<Nv1LegacyJsSaveKeys> keys;
  return keys;
}

bool Fail(std::string& errorMessage, std::string message) {
  errorMessage = std::move(message);
  return false;
}

// The leading-trimmed text when it is one braced object.
bool AcceptJson(std::string_view text, std::string& legacyJson) {
  if (!Nv1LegacyJsSaveCodec::LooksLikeJsonObject(text)) return false;
  // The brace check ignores trailing white space, but the result keeps it.
  legacyJson = std::string(Nv1JsonText::TrimStart(text));
  return true;
}

}  // namespace

void Nv1LegacyJsSaveCodec::SetKeys(const Nv1LegacyJsSaveKeys& keys) {
  const std::string& key = keys.legacyEncryptionKey;
  const bool ok = key.size() == LegacyEncryptionKeyLength &&
                  std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  if (!ok) throw ArgumentError("[Nv1LegacyJsSaveCodec] 旧 JS 存档密钥设置无效：LegacyEncryptionKey 必须是 16 个 ASCII 字符。");
  // Runs only after the new key has passed validation, and wipes the old characters before the
  // assignment replaces them.
  ResetForTests();
  InstalledKeys() = keys;
}

bool Nv1LegacyJsSaveCodec::HasKeys() { return InstalledKeys().has_value(); }

void Nv1LegacyJsSaveCodec::ResetForTests() {
  auto& keys = InstalledKeys();
  // Wiping must precede the reset, because destroying a string does not clear its characters.
  if (keys) SecureWipe::Wipe(keys->legacyEncryptionKey);
  keys.reset();
}

bool Nv1LegacyJsSaveCodec::TryDecode(ByteSpan legacySaveBytes, std::string& legacyJson, std::string& errorMessage) {
  legacyJson.clear();
  errorMessage.clear();
  if (legacySaveBytes.empty()) return Fail(errorMessage, "旧 JS 存档文件为空。");
  if (legacySaveBytes.size() > static_cast<size_t>(MaximumEncryptedLength)) {
    return Fail(errorMessage, "旧 JS 存档超过安全大小上限：" + std::to_string(legacySaveBytes.size()) + " 字节。");
  }
  if (TryDecodePlainJson(legacySaveBytes, legacyJson)) return true;
  // Text that opens like a JSON object but is not one was a plain file that got damaged. An
  // enciphered file may open with "{" too, but its bytes are noise: control characters show
  // within its first bytes. So this is said only once deciphering failed as well.
  auto failure = [&](std::string message) {
    std::string_view head(reinterpret_cast<const char*>(legacySaveBytes.data()),
                          std::min<size_t>(legacySaveBytes.size(), 256));
    bool text = std::none_of(head.begin(), head.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n';
    });
    // UTF-8 throughout, but for a character cut off at the end.
    bool utf8 = false;
    // A UTF-8 character has at most four bytes, so a cut-off one leaves at most three stray bytes.
    // If the 256-byte head ends with two bytes of a three-byte character, cuts 0 and 1 fail and
    // cut 2 validates the first 254 bytes.
    for (size_t cut = 0; cut < 4 && cut < head.size() && !utf8; ++cut)
      utf8 = Utf8::IsValid(legacySaveBytes.first(head.size() - cut));
    text = text && utf8;
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    // For a head of nothing but white space the search returns npos; the minimum turns that into
    // the head's size, since remove_prefix must not go past the end.
    head.remove_prefix(std::min(head.find_first_not_of(" \t\r\n"), head.size()));
    if (text && head.starts_with("{")) message = "旧 JS 存档是已损坏的明文 JSON，无法读取。";
    return Fail(errorMessage, std::move(message));
  };
  // CBC ciphertext comes in whole blocks: 4100 bytes leave a remainder of 4 and are refused before
  // a key is needed.
  if (legacySaveBytes.size() < static_cast<size_t>(AesBlockLength) || legacySaveBytes.size() % AesBlockLength != 0) {
    return failure("旧 JS 存档的 AES 密文长度无效。");
  }

  ByteBuffer compressed;
  if (!TryDecrypt(legacySaveBytes, compressed, errorMessage)) return failure(errorMessage);
  ByteBuffer content;
  if (!TryDecompressZlib(compressed, content, errorMessage)) return failure(errorMessage);
  std::string text;
  try {
    // By now the padding and checksum have matched, so the damaged-plain-text explanation no
    // longer applies and errors go straight to Fail.
    text = Utf8::DecodeStrict(content);
  } catch (const FormatError& e) {
    return Fail(errorMessage, std::string("旧 JS 存档 UTF-8 解码失败：") + e.what());
  }
  if (!AcceptJson(text, legacyJson)) return Fail(errorMessage, "旧 JS 存档解压后不是 JSON 对象。");
  return true;
}

bool Nv1LegacyJsSaveCodec::TryDecodePlainJson(ByteSpan legacySaveBytes, std::string& legacyJson) {
  legacyJson.clear();
  // Bytes that are not UTF-8 are no error here: they are what an enciphered file looks like.
  if (!Utf8::IsValid(legacySaveBytes)) return false;
  return AcceptJson(ToByteString(legacySaveBytes), legacyJson);
}

bool Nv1LegacyJsSaveCodec::TryDecrypt(ByteSpan encryptedBytes, ByteBuffer& compressedBytes, std::string& errorMessage) {
  compressedBytes.clear();
  const auto& keys = InstalledKeys();
  // A missing key is a setup error rather than a fault of the file, so it raises, and TryDecode
  // lets it through.
  if (!keys) throw InvalidOperationError("[Nv1LegacyJsSaveCodec] 旧 JS 存档密钥尚未设置。");
  ByteBuffer key = ToByteBuffer(keys->legacyEncryptionKey);
  ScopedWipe<ByteBuffer> wipeKey(key);
  ByteBuffer vector(AesBlockLength, 0);
  ScopedWipe<ByteBuffer> wipeVector(vector);

  ByteBuffer plain;
  try {
    // Padding is left in place here so that the checks below can tell a bad length from bad
    // content.
    plain = Aes::DecryptCbc(key, vector, encryptedBytes, AesPadding::None);
  } catch (const CryptographicError& e) {
    return Fail(errorMessage, std::string("旧 JS 存档 AES 解密失败：") + e.what());
  }
  const size_t n = plain.size();
  const uint8_t p = n == 0 ? 0 : plain[n - 1];
  // Empty output gives p = 0 and fails here too. The test against n also keeps the range below
  // inside the buffer. For 32 bytes ending in 5, the last five must all be 5, and 27 remain.
  if (p < 1 || p > AesBlockLength || p > n) {
    SecureWipe::Wipe(plain);
    return Fail(errorMessage, "旧 JS 存档的 PKCS7 填充长度无效。");
  }
  if (!std::all_of(plain.end() - p, plain.end(), [p](uint8_t b) { return b == p; })) {
    SecureWipe::Wipe(plain);
    return Fail(errorMessage, "旧 JS 存档的 PKCS7 填充内容无效。");
  }
  plain.resize(n - p);
  compressedBytes = std::move(plain);
  return true;
}

bool Nv1LegacyJsSaveCodec::TryDecompressZlib(ByteSpan compressedBytes, ByteBuffer& decompressedBytes,
                                             std::string& errorMessage) {
  decompressedBytes.clear();
  // 2 + 1 + 4 = 7 bytes. This minimum makes the two header reads valid and keeps the subtraction
  // for the deflate span from wrapping around.
  constexpr size_t kMinimumLength = ZlibHeaderLength + 1 + ZlibChecksumLength;
  if (compressedBytes.size() < kMinimumLength) return Fail(errorMessage, "旧 JS 存档的 zlib 数据长度不足。");
  const uint8_t cmf = compressedBytes[0];
  const uint8_t flg = compressedBytes[1];
  // The zlib header needs method 8 in the low four bits, a window of at most 32 KiB and no preset
  // dictionary, and its two bytes read as one big-endian number must divide by 31. For 0x78 0x9C
  // that is 30876 = 31 * 996.
  const bool deflate = (cmf & 0x0F) == 8;
  const bool checked = (cmf * 256 + flg) % 31 == 0;
  const bool window = cmf < 128;
  const bool noDictionary = (flg & 0x20) == 0;
  if (!deflate || !checked || !window || !noDictionary) return Fail(errorMessage, "旧 JS 存档的 zlib 头无效。");

  const ByteSpan deflated =
      compressedBytes.subspan(ZlibHeaderLength, compressedBytes.size() - ZlibHeaderLength - ZlibChecksumLength);
  ByteBuffer output;
  try {
    // Raw framing, because the header and checksum have been cut off and are checked by this
    // function itself.
    InflateStream stream(deflated, InflateFraming::Raw);
    std::array<uint8_t, InflateChunkLength> chunk;
    while (size_t n = stream.Read(chunk)) {
      if (output.size() + n > static_cast<size_t>(MaximumDecompressedLength)) {
        return Fail(errorMessage, "旧 JS 存档解压后超过 6 MiB 上限。");
      }
      output.insert(output.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
  } catch (const InvalidDataError& e) {
    return Fail(errorMessage, std::string("旧 JS 存档 zlib 解压失败：") + e.what());
  } catch (const IOError& e) {
    return Fail(errorMessage, std::string("旧 JS 存档 zlib 读取失败：") + e.what());
  }

  // The checksum covers the inflated bytes, so it can be compared only after the whole stream has
  // been read; until it matches, the caller's buffer stays empty.
  const uint32_t stored = ReadUInt32BigEndian(compressedBytes, static_cast<int>(compressedBytes.size()) - 4);
  if (stored != ComputeAdler32(output)) return Fail(errorMessage, "旧 JS 存档的 Adler-32 校验失败。");
  decompressedBytes = std::move(output);
  return true;
}

bool Nv1LegacyJsSaveCodec::LooksLikeJsonObject(std::string_view json) {
  std::string_view body = Nv1JsonText::TrimEnd(Nv1JsonText::TrimStart(json));
  // The minimum of two keeps a lone "{" or "}" from passing. Only the outer characters are tested,
  // so malformed JSON between them is still accepted.
  return body.size() >= 2 && body.front() == '{' && body.back() == '}';
}

uint32_t Nv1LegacyJsSaveCodec::ReadUInt32BigEndian(ByteSpan data, int offset) {
  // Checked before the cast, which would turn -1 into a huge unsigned offset.
  if (offset < 0) throw ArgumentOutOfRangeError("offset");
  return LoadUInt32BigEndian(data, static_cast<size_t>(offset));
}

uint32_t Nv1LegacyJsSaveCodec::ComputeAdler32(ByteSpan data) {
  // Sums may run unreduced for this many bytes before b could pass 32 bits.
  constexpr size_t kRun = 5552;
  // a starts at 1, so empty data yields 1. For the bytes 1 and 2, a goes 1, 2, 4 and b goes 0, 2,
  // 6, giving 0x00060004.
  uint32_t a = 1;
  uint32_t b = 0;
  for (size_t start = 0; start < data.size(); start += kRun) {
    const size_t end = std::min(data.size(), start + kRun);
    for (size_t i = start; i < end; ++i) {
      a += data[i];
      b += a;
    }
    // Both sums are reduced after each run, so the next one starts below the modulus and the run
    // length stays sufficient. It also leaves each below 65536, so the two halves of the result
    // cannot overlap.
    a %= AdlerModulus;
    b %= AdlerModulus;
  }
  return b << 16 | a;
}

}  // namespace nv1::game
