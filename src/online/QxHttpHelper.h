#pragma once
// The byte stages of the pay-server envelope, between the JSON text and the Base64 body:
// requests go UTF-8 -> gzip -> AES, replies AES -> gunzip. Each stage runs only when its flag
// is set. "No bytes" (none) passes through as none.
//
// Below them, the raw HTTP operations the task queue and the awaitable sends use
// (QxHttpHelper_Http.cpp): asynchronous ones complete on the main thread, blocking ones block
// their caller. Every reply body is capped (HttpRequest::kDefaultMaxResponseBytes); a longer
// one fails like a lost connection.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Task.h"
#include "engine/platform/Bytes.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpStatusCode.h"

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

  // --- raw HTTP
  static constexpr const char* kDesktopUserAgent =
      "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/67.0.3396.62 Safari/537.36";

  // POST of the body's bytes (none written for an empty body) with that content type and time-out
  // (milliseconds, the whole exchange). None for every failure, an error status (400 and above)
  // included.
  static Task<std::optional<HttpResponse>> QxPostRequestAsync_RawResponse(std::string url, std::string bodyData,
                                                                          int timeout, std::string contentType);
  // GET with the desktop user agent; none as above.
  static Task<std::optional<HttpResponse>> QxGetRequestAsync_RawResponse(std::string url, int timeout,
                                                                         std::string contentType);
  // The whole body as UTF-8 text (the only encoding these replies use).
  static std::string ConvertHttpResponseToStr(const HttpResponse& response, std::string_view requestType);
  // Blocking POST; none for every failure, as the asynchronous one.
  static std::optional<HttpResponse> QxPostRequest_RawResponse(const std::string& url, const std::string& bodyData,
                                                               int timeout, const std::string& contentType);
  // Blocking GET that asks for and inflates gzip or deflate; raises IOError when no reply came.
  static HttpResponse QxGetRequest_RawResponse(const std::string& url, int timeout, const std::string& contentType);
  // GET whose body is decoded like a pay-server reply; the empty text for any failure.
  static Task<std::string> QxGetRequestAsync(std::string url, int timeout, bool isZip, bool isEncrypt,
                                             std::string aesKey);
  // The engine's web request: a POST of the body's raw bytes, or a GET; time-out timeout / 1000 s
  // (5 s under one second), polled every 100 ms. A time-out gives (408, ""), a transport error
  // (500, its text), a reply (its code, its text).
  static Task<std::pair<HttpStatusCode, std::string>> QxPostRequestAsync_RawResponseData_VireoWebRequest(
      std::string url, std::string bodyData, int timeout);
  static Task<std::pair<HttpStatusCode, std::string>> QxGetRequestAsync_RawResponseData_VireoWebRequest(
      std::string url, int timeout);
  static std::string GetAliyunCDN_AuthUrl(std::string_view /*url*/, int /*expireTime*/) { return {}; }

  // --- server time (QxHttpHelper_ServerTime.cpp); nothing in the game calls these.
  // The server's Unix time from a heartbeat to `url` (empty: QxDefine::GetURLHeartbeat()), its
  // pacing settings applied to the keeper; 0 for any failure.
  static Task<int64_t> QxAsyncGetNetworkTime_v2(std::string url, bool isNeedBackTitleUI, float heartbeatInterval);
  // The same, blocking, to the heartbeat endpoint and then its backup; 0 when both fail. A 200
  // body that does not decode raises.
  static int64_t QxSyncGetNetworkTime();
  // Sends the play-time report and ignores its reply; never raises.
  static void ReportAccGameTime(int32_t opCode, int32_t totalDiffTime);
  static void ShowNetworkError(int32_t opCode, std::string_view tip, int32_t totalDiffTime);
};

}  // namespace nv1::game
