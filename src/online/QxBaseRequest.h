#pragma once
// Base of every pay-server request: a message type, an endpoint and a payload map, written as
// the body {"type": typ, "dataDic": payload} -> compact JSON -> UTF-8 -> gzip -> AES-ECB ->
// Base64, the one form the pay server reads. Replies come back the same way and Decode turns
// them into JSON text for a response class (QxBaseResponse) to read.
//
// The Base64 text is the whole HTTP body: it is neither URL-encoded nor a key=value pair,
// although the content type says "application/x-www-form-urlencoded".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace nv1::game {

class QxBaseRequest {
 public:
  using Json = nlohmann::ordered_json;

  // `dataDic` is the payload object, or none for a request without one; `isNeedLoadQxSO` has
  // no effect. Subclass constructors set `typ` and `url`.
  explicit QxBaseRequest(std::optional<Json> dataDic, bool isNeedLoadQxSO = false);
  virtual ~QxBaseRequest() = default;

  // The JSON text of the outer object, without compression, encryption or Base64.
  virtual std::string DebugEncode();
  // The request body. Raises CryptographicError when the message key cannot encrypt (a
  // per-request key of a wrong length, or no default key), so nothing is sent without a body.
  virtual std::string Encode();
  // The JSON text of a reply body. Raises for every body it cannot turn back into text:
  // FormatError for text that is not Base64, CryptographicError for ciphertext under another
  // key or of a wrong length, InvalidDataError for data that is not gzip or that inflates past
  // the reply bound.
  virtual std::string Decode(std::string_view responseData);

  int32_t typ = 0;
  std::string url;
  // The outer object; Encode fills it, keeping "type" before "dataDic".
  Json requestDataDic = Json::object();
  std::optional<Json> dataDic;
  // Set only by the awaitable sends.
  std::optional<std::string> originResponseData;
  std::optional<std::string> decodeResponseData;
  std::optional<Json> jsonData;
  std::string contentType = "application/x-www-form-urlencoded";
  int32_t timeout = 7000;  // milliseconds
  std::string method = "POST";
  bool isZip = true;
  bool isEncrypt = true;
  bool isBase64 = true;
  // Empty: the default message key of QxAESHelper.
  std::string aesKey;
  // A diagnostic flag some requests set; sending does not look at it.
  bool isShowLog = false;

 private:
  std::string OuterJsonText();
};

}  // namespace nv1::game
