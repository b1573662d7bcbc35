#pragma once
// The byte stages of the pay-server envelope, between the JSON text and the Base64 body:
// requests go UTF-8 -> gzip -> AES, replies AES -> gunzip. Each stage runs only when its flag
// is set. "No bytes" (none) passes through as none.
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Bytes.h"

namespace nv1::game {

class QxHttpHelper {
 public:
  // None for an empty text, or when encryption fails (a key of a wrong length).
  static std::optional<ByteBuffer> _HandleRequestData(std::string_view bodyData, bool isZip, bool isEncrypt,
                                                      std::string_view aesKey);
  static std::optional<ByteBuffer> _HandleRequestData_v2(std::optional<ByteSpan> byteArray, bool isZip,
                                                         bool isEncrypt, std::string_view aesKey);
  static std::optional<ByteBuffer> EncodeBytes(std::optional<ByteSpan> bytes, bool isZip, bool isEncrypt,
                                               std::string_view aesKey);
  // Decryption that fails gives none, unless gunzip is to follow: then it raises
  // (CryptographicError), as data that is not gzip does (InvalidDataError), so a reply is
  // never half-decoded.
  static std::optional<ByteBuffer> _HandleResponseByte(std::optional<ByteSpan> responseByteArray, bool isZip,
                                                       bool isEncrypt, std::string_view aesKey);

  // The body text of a request: the JSON text through the byte stages, then Base64 (or, with
  // isBase64 off, the bytes read as UTF-8). Raises CryptographicError when the cipher step
  // fails, so nothing is sent with a missing body.
  static std::string _EncodeBody(std::string_view json, bool isZip, bool isEncrypt, bool isBase64,
                                 std::string_view aesKey);
  // The JSON text of a reply body, the reverse of _EncodeBody; raises FormatError for text
  // that is not Base64, CryptographicError when decryption fails and InvalidDataError for data
  // that is not gzip or inflates past its bound.
  static std::string _DecodeBody(std::string_view body, bool isZip, bool isEncrypt, bool isBase64,
                                 std::string_view aesKey);
};

}  // namespace nv1::game
