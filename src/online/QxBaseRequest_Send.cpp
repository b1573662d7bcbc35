// The sends of QxBaseRequest: queued on the pay-server task queue, or awaited directly.
#include <exception>

#include "engine/core/Waits.h"
#include "src/app/QxDefine.h"
#include "src/online/QxBaseRequest.h"
#include "src/online/QxHttpHelper.h"
#include "src/online/QxNetworkManagerV2.h"

namespace nv1::game {

namespace {

// A zero or negative delay continues at once without suspending; 1500 waits 1.5 real seconds.
Task<void> Delay(int milliseconds) {
  if (milliseconds > 0) co_await WaitForRealtimeSeconds(milliseconds / 1000.0);
}

// Parsing runs with exceptions off, so malformed text comes back as a discarded value and becomes
// none. The text "null" is valid JSON and gives a present optional holding a JSON null, not none.
std::optional<QxBaseRequest::Json> ParseJson(const std::string& text) {
  QxBaseRequest::Json json = QxBaseRequest::Json::parse(text, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

}  // namespace

void QxBaseRequest::Queue(std::function<void(HttpStatusCode, const std::string&)> deliver, QX_HTTP_TYPE httpType) {
  // Encoding comes first, on the caller's stack: if it raises, nothing has been queued and the
  // callback is never called.
  std::string body = Encode();
  // The wrapper decodes with this request's stages but does not hold the request, which the
  // caller may drop as soon as Send returns.
  auto wrapper = [deliver = std::move(deliver), isZip = isZip, isEncrypt = isEncrypt, isBase64 = isBase64,
                  aesKey = aesKey](HttpStatusCode status, const std::string& text) {
    // Only a 200 body is in the encoded form, so any other status goes on with its text untouched.
    if (status != HttpStatusCode::OK) {
      deliver(status, text);
      return;
    }
    std::string decoded;
    try {
      decoded = QxHttpHelper::_DecodeBody(text, isZip, isEncrypt, isBase64, aesKey);
    } catch (const std::exception&) {
      // A reply that cannot be decoded is reported as a failed request, so the caller still gets
      // its one callback instead of an exception escaping into the queue.
      deliver(HttpStatusCode::InternalServerError, "");
      return;
    }
    // Delivery stays outside the try block: an exception thrown by the caller's callback must not
    // be taken for a decoding failure, which would call it a second time.
    deliver(HttpStatusCode::OK, decoded);
  };
  QxNetworkManagerV2::AsyncCallHttp(std::move(wrapper), url, std::move(body), method, timeout, kQueuedContentType,
                                    httpType);
}

void QxBaseRequest::Send(AsyncHttpCallback_v2 callback, QX_HTTP_TYPE httpType) {
  Queue(
      [callback = std::move(callback)](HttpStatusCode status, const std::string& text) {
        if (callback) callback(status, text);
      },
      httpType);
}

void QxBaseRequest::Send(AsyncHttpCallback2_v2 callback, std::any userData, QX_HTTP_TYPE httpType) {
  Queue(
      [callback = std::move(callback), userData = std::move(userData)](HttpStatusCode status, const std::string& text) {
        if (callback) callback(status, text, userData);
      },
      httpType);
}

Task<std::optional<HttpResponse>> QxBaseRequest::SendAsync() {
  // This is not a coroutine, so Encode runs during the call itself and its exception reaches the
  // awaiting sender directly rather than becoming none. The comparison is case-sensitive: "post"
  // would go out as a GET without a body.
  if (method == "POST") return QxHttpHelper::QxPostRequestAsync_RawResponse(url, Encode(), timeout, contentType);
  return QxHttpHelper::QxGetRequestAsync_RawResponse(url, timeout, contentType);
}

Task<std::pair<HttpStatusCode, std::string>> QxBaseRequest::SendAsync_ResponseText(int millisecondsDelay) {
  co_await Delay(millisecondsDelay);
  std::optional<HttpResponse> response = co_await SendAsync();
  if (!response) co_return std::pair{HttpStatusCode::InternalServerError, std::string("Server Error!")};
  const auto status = static_cast<HttpStatusCode>(response->status);
  if (status != HttpStatusCode::OK) co_return std::pair{status, std::string()};
  // The raw text is stored before decoding, so it can still be inspected when Decode raises. After
  // a failed send both fields keep what an earlier send left in them.
  originResponseData = response->body;
  decodeResponseData = Decode(*originResponseData);
  co_return std::pair{status, *decodeResponseData};
}

Task<std::pair<HttpStatusCode, std::optional<QxBaseRequest::Json>>> QxBaseRequest::SendAsync_ResponseJsonData(
    int millisecondsDelay) {
  co_await Delay(millisecondsDelay);
  // The delay has already been waited here, so 0 is passed on; passing 500 again would wait a full
  // second in total.
  auto [status, text] = co_await SendAsync_ResponseText(0);
  if (status != HttpStatusCode::OK) co_return std::pair{status, std::optional<Json>()};
  jsonData = ParseJson(text);
  co_return std::pair{status, jsonData};
}

Task<std::pair<HttpStatusCode, std::string>> QxBaseRequest::SendAsync_ResponseJsonData_VireoWebRequest(
    int millisecondsDelay) {
  co_await Delay(millisecondsDelay);
  // Set before anything can fail, because the return at the end dereferences this optional on
  // every path.
  decodeResponseData = std::string();
  HttpStatusCode status = HttpStatusCode::InternalServerError;
  try {
    std::pair<HttpStatusCode, std::string> reply;
    if (method == "POST")
      reply = co_await QxHttpHelper::QxPostRequestAsync_RawResponseData_VireoWebRequest(url, Encode(), timeout);
    else
      reply = co_await QxHttpHelper::QxGetRequestAsync_RawResponseData_VireoWebRequest(url, timeout);
    if (reply.first == HttpStatusCode::OK) {
      originResponseData = reply.second;
      decodeResponseData = Decode(reply.second);
      // The status turns to 200 only after Decode has returned. If it raises, the status is still
      // 500 and the text still empty, which is what the caller then gets.
      status = HttpStatusCode::OK;
    } else {
      status = reply.first;
      decodeResponseData = reply.second;
    }
  } catch (const std::exception&) {
    // Keeps what was set: a reply that does not decode gives (500, "").
  }
  co_return std::pair{status, *decodeResponseData};
}

Task<std::pair<HttpStatusCode, std::string>> QxBaseRequest::SendAsync_AutoSelectApi(int millisecondsDelay) {
  // The chosen send's task is handed back as it is, so the delay is passed on whole and waited
  // only once, there.
  if (QxDefine::GetHttpType() == QX_HTTP_TYPE::HTTP_WEB_REQUEST) return SendAsync_ResponseText(millisecondsDelay);
  return SendAsync_ResponseJsonData_VireoWebRequest(millisecondsDelay);
}

Task<std::pair<HttpStatusCode, std::optional<QxBaseRequest::Json>>> QxBaseRequest::SendAsync_AutoSelectApi_JsonData(
    int millisecondsDelay) {
  if (QxDefine::GetHttpType() == QX_HTTP_TYPE::HTTP_WEB_REQUEST) co_return co_await SendAsync_ResponseJsonData(millisecondsDelay);
  auto [status, text] = co_await SendAsync_ResponseJsonData_VireoWebRequest(millisecondsDelay);
  // On this transport an error reply carries its raw text; it is dropped here so that an error
  // page is never parsed as a reply.
  if (status != HttpStatusCode::OK) co_return std::pair{status, std::optional<Json>()};
  jsonData = ParseJson(text);
  co_return std::pair{status, jsonData};
}

}  // namespace nv1::game
