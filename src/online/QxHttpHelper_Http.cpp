// The raw HTTP operations of QxHttpHelper, over the engine's HTTP client.
#include <memory>

#include "engine/core/Errors.h"
#include "engine/core/TaskCompletionSource.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/platform/WebRequest.h"
#include "src/online/QxHttpHelper.h"

namespace nv1::game {

namespace {

// The exchange as a task that completes on the main thread.
Task<HttpResponse> Exchange(HttpRequest request) {
  // The callback holds its own reference to the source, which keeps it alive after this function
  // has returned and until the client delivers the response.
  auto source = std::make_shared<TaskCompletionSource<HttpResponse>>();
  Task<HttpResponse> task = source->task();
  HttpClient::Send(std::move(request), [source](HttpResponse response) { source->TrySetResult(std::move(response)); });
  return task;
}

// Passes statuses 1 to 399 only, so a 302 comes through while a 404, a status of 0 or a missing
// reply becomes none.
std::optional<HttpResponse> Accepted(HttpResponse response) {
  if (!response.received() || response.status >= 400 || response.status <= 0) return std::nullopt;
  return response;
}

HttpRequest Post(std::string url, std::string body, int timeout, std::string contentType) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(body);
  r.timeoutMilliseconds = timeout;
  r.headers.emplace_back("Content-Type", std::move(contentType));
  return r;
}

// Unlike Post, this also sends the desktop User-Agent. The Content-Type header goes out although a
// GET carries no body here.
HttpRequest Get(std::string url, int timeout, std::string contentType) {
  HttpRequest r;
  r.method = "GET";
  r.url = std::move(url);
  r.timeoutMilliseconds = timeout;
  r.headers.emplace_back("User-Agent", QxHttpHelper::kDesktopUserAgent);
  r.headers.emplace_back("Content-Type", std::move(contentType));
  return r;
}

// Polls the engine's request every 100 ms until it is done or its time-out has passed in
// unscaled time.
Task<std::pair<HttpStatusCode, std::string>> PollVireo(std::shared_ptr<WebRequest> request, int timeout) {
  // Milliseconds become whole seconds, rounded down: 2500 gives 2. Anything below 1000, zero and
  // negative values included, gives 5 seconds.
  const int seconds = timeout < 1000 ? 5 : timeout / 1000;
  request->timeout = seconds;
  const double start = Time::unscaledTimeAsDouble();
  request->SendWebRequest();
  while (!request->isDone()) {
    // The test runs once per 100 ms wait, so the abort can come slightly after the limit. A
    // request that finishes during the last wait still returns its own result, because isDone() is
    // checked first.
    if (Time::unscaledTimeAsDouble() - start > seconds) {
      request->Abort();
      co_return std::pair{HttpStatusCode::RequestTimeout, std::string()};
    }
    co_await WaitForRealtimeSeconds(0.1);
  }
  // An engine error is reported as InternalServerError with the error text in the place of the
  // body, so callers must check the status before they read the string as a reply.
  if (!request->error().empty()) co_return std::pair{HttpStatusCode::InternalServerError, request->error()};
  co_return std::pair{static_cast<HttpStatusCode>(request->responseCode()), request->downloadText()};
}

}  // namespace

Task<std::optional<HttpResponse>> QxHttpHelper::QxPostRequestAsync_RawResponse(std::string url, std::string bodyData,
                                                                               int timeout, std::string contentType) {
  // The parameters are taken by value so that the coroutine owns them; the blocking variants can
  // take references because they finish before they return.
  co_return Accepted(co_await Exchange(Post(std::move(url), std::move(bodyData), timeout, std::move(contentType))));
}

Task<std::optional<HttpResponse>> QxHttpHelper::QxGetRequestAsync_RawResponse(std::string url, int timeout,
                                                                              std::string contentType) {
  co_return Accepted(co_await Exchange(Get(std::move(url), timeout, std::move(contentType))));
}

std::string QxHttpHelper::ConvertHttpResponseToStr(const HttpResponse& response, std::string_view /*requestType*/) {
  return response.body;
}

std::optional<HttpResponse> QxHttpHelper::QxPostRequest_RawResponse(const std::string& url,
                                                                    const std::string& bodyData, int timeout,
                                                                    const std::string& contentType) {
  return Accepted(HttpClient::SendBlocking(Post(url, bodyData, timeout, contentType)));
}

HttpResponse QxHttpHelper::QxGetRequest_RawResponse(const std::string& url, int timeout,
                                                    const std::string& contentType) {
  // This variant leaves the status to the caller: a 404 comes back as an ordinary response, and
  // only the lack of a reply raises. It is also the one request here that asks for a compressed
  // response.
  HttpRequest request = Get(url, timeout, contentType);
  request.acceptCompressedResponse = true;
  HttpResponse response = HttpClient::SendBlocking(request);
  if (!response.received()) throw IOError("[QxHttpHelper] GET failed: " + response.error);
  return response;
}

Task<std::string> QxHttpHelper::QxGetRequestAsync(std::string url, int timeout, bool isZip, bool isEncrypt,
                                                  std::string aesKey) {
  // No reply, a status Accepted refuses and a body that fails to decode all end as an empty
  // string, which a caller cannot tell from an empty reply. The key is held by value because it is
  // read after the wait.
  std::optional<HttpResponse> response =
      co_await QxGetRequestAsync_RawResponse(std::move(url), timeout, "text/html;charset=UTF-8");
  if (!response) co_return std::string();
  try {
    co_return _DecodeBody(response->body, isZip, isEncrypt, true, aesKey);
  } catch (const std::exception&) {
    co_return std::string();
  }
}

Task<std::pair<HttpStatusCode, std::string>> QxHttpHelper::QxPostRequestAsync_RawResponseData_VireoWebRequest(
    std::string url, std::string bodyData, int timeout) {
  // PollVireo takes the shared request by value, so its coroutine keeps the request alive while it
  // polls.
  return PollVireo(WebRequest::Post(std::move(url), std::move(bodyData)), timeout);
}

Task<std::pair<HttpStatusCode, std::string>> QxHttpHelper::QxGetRequestAsync_RawResponseData_VireoWebRequest(
    std::string url, int timeout) {
  return PollVireo(WebRequest::Get(std::move(url)), timeout);
}

}  // namespace nv1::game
