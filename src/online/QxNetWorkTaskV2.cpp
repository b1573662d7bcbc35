/*
 * Carries one HTTP call from start to callback over either of two transports. Both mark the task
 * as doing, turn the outcome into a status and a text, and hand these to Callback once. Do_old
 * awaits the system client and passes on the status it gets; Do_vireo_v2 polls an engine request
 * against its own clock and folds every result but 200 into ServiceUnavailable. Each run takes a
 * shared pointer to its task, so the task must already be owned by one.
 */
#include "src/online/QxNetWorkTaskV2.h"

#include <exception>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/platform/WebRequest.h"
#include "src/app/QxDefine.h"
#include "src/online/QxHttpHelper.h"

namespace nv1::game {

namespace {

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Length of the text in UTF-16 code units, as the server counts the body's characters.
size_t Utf16Length(std::string_view utf8) {
  // Continuation bytes add nothing, and the lead byte of a four-byte character adds two for its
  // surrogate pair. Characters of one, two and four bytes, 7 bytes together, give 1 + 1 + 2 = 4.
  size_t n = 0;
  for (unsigned char b : utf8) {
    if ((b & 0xC0) == 0x80) continue;
    n += b >= 0xF0 ? 2 : 1;
  }
  return n;
}

// "Content-Length" as a decimal number, or empty when it is missing or not a number.
std::string ContentLength(const WebRequest& request) {
  std::optional<std::string> header = request.GetResponseHeader("Content-Length");
  if (!header || header->empty()) return {};
  uint64_t value = 0;
  for (char c : *header) {
    // The bound is tested before multiplying, so value * 10 + 9 still fits in 64 bits; a larger
    // number gives the empty text instead of wrapping.
    if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) return {};
    value = value * 10 + uint64_t(c - '0');
  }
  return std::to_string(value);
}

}  // namespace

// Integer division drops the remainder: 1999 gives 1, while 999, zero or a negative value gives 7.
int32_t QxNetWorkTaskV2::_GetTimeoutForSec() const { return timeout < 1000 ? 7 : timeout / 1000; }

void QxNetWorkTaskV2::Callback(HttpStatusCode status, const std::string& text) {
  // Exceptions stop here so that the caller's code cannot keep a run from its remaining steps,
  // such as setting the finished status.
  try {
    if (callbackHasUserData)
      callbackHasUserData(status, text, userData);
    else if (action)
      action(status, text);
  } catch (const std::exception& e) {
    Log::Error("[QxNetWorkTaskV2] task " + std::to_string(_id) + " callback failed: " + e.what());
  } catch (...) {
    Log::Error("[QxNetWorkTaskV2] task " + std::to_string(_id) + " callback failed.");
  }
}

Task<bool> QxNetWorkTaskV2::Do_old() {
  // Holds the task, and with it the caller's callbacks and data, until the callback has run.
  std::shared_ptr<QxNetWorkTaskV2> self = shared_from_this();
  taskStatus = HTTP_TASK_STATUS::HTTP_TASK_DOING;
  // Stays in place when the method is neither GET nor POST, or when no response comes back.
  HttpStatusCode status = HttpStatusCode::InternalServerError;
  std::string text;
  const std::string verb = Upper(method);
  if (verb == "GET" || verb == "POST") {
    // One await per statement: a conditional of two awaits is miscompiled by some compilers.
    std::optional<HttpResponse> response;
    if (verb == "GET")
      response = co_await QxHttpHelper::QxGetRequestAsync_RawResponse(url, timeout, "text/html;charset=UTF-8");
    else
      response = co_await QxHttpHelper::QxPostRequestAsync_RawResponse(url, bodyData, timeout, contentType);
    if (response) {
      status = static_cast<HttpStatusCode>(response->status);
      if (status == HttpStatusCode::OK) text = QxHttpHelper::ConvertHttpResponseToStr(*response, verb);
    }
  }
  Callback(status, text);
  taskStatus = HTTP_TASK_STATUS::HTTP_TASK_FINISH;
  co_return true;
}

Task<void> QxNetWorkTaskV2::Do_vireo_v2() {
  std::shared_ptr<QxNetWorkTaskV2> self = shared_from_this();
  taskStatus = HTTP_TASK_STATUS::HTTP_TASK_DOING;
  int64_t code = 500;
  std::string text;
  // Taken before the first wait, so that 0.1 s counts towards the timeout.
  const double start = Time::unscaledTimeAsDouble();
  co_await WaitForRealtimeSeconds(0.1);
  const std::string verb = Upper(method);
  std::shared_ptr<WebRequest> request;
  if (verb == "GET") {
    request = WebRequest::Get(url);
  } else if (verb == "POST") {
    request = WebRequest::Post(url, bodyData);
    request->SetRequestHeader("Content-Type", "application/octet-stream");
    try {
      request->SetRequestHeader("QorData-BindLoginType", std::to_string(QxDefine::loginType));
      request->SetRequestHeader("QorData-Content-Size", std::to_string(Utf16Length(bodyData)));
    } catch (const std::exception&) {
      // The request goes out without them.
    }
  } else if (verb == "HEAD") {
    request = WebRequest::Head(url);
  } else {
    taskStatus = HTTP_TASK_STATUS::HTTP_TASK_FINISH;
    Callback(HttpStatusCode::ServiceUnavailable, "");
    co_return;
  }
  request->timeout = _GetTimeoutForSec();
  request->SendWebRequest();
  bool timedOut = false;
  for (;;) {
    co_await WaitForRealtimeSeconds(0.1);
    // Completion is tested before the clock, so a reply that arrived during the last wait still
    // counts, even past the limit.
    if (request->isDone()) break;
    if (Time::unscaledTimeAsDouble() - start > request->timeout) {
      timedOut = true;
      break;
    }
  }
  if (timedOut) {
    code = 408;
    text = "Request Timeout";
  } else if (!request->error().empty()) {
    code = 500;
    text = request->error();
  } else {
    code = request->responseCode();
    text = verb == "HEAD" ? ContentLength(*request) : request->downloadText();
  }
  // The text has been copied out by now, so the request can go. After a timeout this also ends the
  // transfer still under way.
  request->Abort();
  request.reset();
  // The codes 408 and 500 both become ServiceUnavailable here, so the callback can tell a timeout
  // from another failure by the text alone.
  Callback(code == 200 ? HttpStatusCode::OK : HttpStatusCode::ServiceUnavailable, text);
  taskStatus = HTTP_TASK_STATUS::HTTP_TASK_FINISH;
}

}  // namespace nv1::game
