#pragma once
// The pay server's side of the message envelope, written straight on the engine's AES, gzip and
// Base64 (not on the game's request classes, so a fault in either side shows against the other):
// a body is Base64 text of AES-ECB (PKCS #7) of gzip of UTF-8 JSON, under the shared message key.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace nv1::payserver {

class PayServerEnvelope {
 public:
  using Json = nlohmann::ordered_json;
  static constexpr size_t kMaxJsonLength = size_t(1) << 20;

  // The key's UTF-8 bytes must be 16, 24 or 32 long (ArgumentError otherwise).
  explicit PayServerEnvelope(std::string messageKey);

  // The JSON a request body carries; raises (FormatError, CryptographicError, InvalidDataError,
  // or the JSON parser's error) for a body that is not an envelope of a JSON object.
  Json Decode(std::string_view body) const;
  // The body for a JSON value, and for any text (the fault that sends text that is not JSON).
  std::string Encode(const Json& json) const;
  std::string EncodeText(std::string_view text) const;
  // AES and Base64 without gzip: a body that decrypts but does not inflate.
  std::string EncodeWithoutGzip(std::string_view text) const;

 private:
  std::string key_;
};

}  // namespace nv1::payserver
