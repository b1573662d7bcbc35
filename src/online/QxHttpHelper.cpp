/*
 * Turns JSON text into a request body and a reply body back into text, through gzip, AES and
 * Base64 stages that can each be switched off. _EncodeBody and _DecodeBody are the text ends, and
 * the byte functions between them run the stages in opposite orders. Both directions therefore
 * need the same flags and key. A failed cipher step travels as none until it is raised as an
 * error.
 */
#include "src/online/QxHttpHelper.h"

#include "engine/core/Errors.h"
#include "src/app/QxUtility.h"
#include "src/online/QxAESHelper.h"
#include "src/online/QxZipHelper.h"

namespace nv1::game {
namespace {

constexpr const char* kDecryptionFailed = "[QxHttpHelper] 回复解密失败：消息密钥不符或密文已损坏。";

std::optional<ByteBuffer> RequestStages(ByteSpan bytes, bool isZip, bool isEncrypt, std::string_view aesKey) {
  // Compression has to come before encryption, since ciphertext has no patterns left for gzip to
  // shrink.
  ByteBuffer stage = isZip ? QxZipHelper::Compress(bytes) : ByteBuffer(bytes.begin(), bytes.end());
  if (!isEncrypt) return stage;
  return QxAESHelper::Encrypt_byte(stage, aesKey);
}

}  // namespace

std::optional<ByteBuffer> QxHttpHelper::_HandleRequestData(std::string_view bodyData, bool isZip, bool isEncrypt,
                                                           std::string_view aesKey) {
  if (bodyData.empty()) return std::nullopt;
  return RequestStages(QxUtility::ToByteArray(bodyData), isZip, isEncrypt, aesKey);
}

std::optional<ByteBuffer> QxHttpHelper::_HandleRequestData_v2(std::optional<ByteSpan> byteArray, bool isZip,
                                                              bool isEncrypt, std::string_view aesKey) {
  // Only an absent span gives none; an empty one still runs through the stages, unlike the empty
  // text in _HandleRequestData.
  if (!byteArray) return std::nullopt;
  return RequestStages(*byteArray, isZip, isEncrypt, aesKey);
}

std::optional<ByteBuffer> QxHttpHelper::EncodeBytes(std::optional<ByteSpan> bytes, bool isZip, bool isEncrypt,
                                                    std::string_view aesKey) {
  return _HandleRequestData_v2(bytes, isZip, isEncrypt, aesKey);
}

std::optional<ByteBuffer> QxHttpHelper::_HandleResponseByte(std::optional<ByteSpan> responseByteArray, bool isZip,
                                                            bool isEncrypt, std::string_view aesKey) {
  if (!responseByteArray) return std::nullopt;
  std::optional<ByteBuffer> stage = ByteBuffer(responseByteArray->begin(), responseByteArray->end());
  if (isEncrypt) stage = QxAESHelper::Decrypt_byte(*stage, aesKey);
  // Without gunzip a failed decryption leaves here as none, and the caller has to check for it.
  if (!isZip) return stage;
  if (!stage) throw CryptographicError(kDecryptionFailed);
  return QxZipHelper::Decompress(*stage);
}

std::string QxHttpHelper::_EncodeBody(std::string_view json, bool isZip, bool isEncrypt, bool isBase64,
                                      std::string_view aesKey) {
  std::optional<ByteBuffer> bytes = _HandleRequestData(json, isZip, isEncrypt, aesKey);
  if (!bytes) {
    // Only the cipher step gives none for a non-empty text.
    if (!json.empty()) throw CryptographicError("[QxHttpHelper] 请求加密失败：消息密钥无效或尚未设置。");
    // An empty text gives an empty body even with encryption on, and is not an error.
    return "";
  }
  return isBase64 ? QxUtility::Base64encode(*bytes) : QxUtility::ByteToString(*bytes);
}

std::string QxHttpHelper::_DecodeBody(std::string_view body, bool isZip, bool isEncrypt, bool isBase64,
                                      std::string_view aesKey) {
  ByteBuffer bytes = isBase64 ? QxUtility::Base64decode(body) : QxUtility::ToByteArray(body);
  std::optional<ByteBuffer> plain = _HandleResponseByte(bytes, isZip, isEncrypt, aesKey);
  // Reached with none only when encryption is on and gzip off; with gzip on, _HandleResponseByte
  // has already raised.
  if (!plain) throw CryptographicError(kDecryptionFailed);
  return QxUtility::ByteToString(*plain);
}

}  // namespace nv1::game
