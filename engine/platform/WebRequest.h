#pragma once
// The engine's web request: a handle a frame-stepped routine starts and then polls (isDone)
// on later frames, on the same client and rules as the system HTTP client (HttpClient.h).
//
//   auto request = WebRequest::Post(url, body);
//   request->timeout = 7;                    // whole seconds, 0 for the client's default
//   request->SetRequestHeader("Content-Type", "application/octet-stream");
//   request->SendWebRequest();
//   while (!request->isDone()) co_await WaitForRealtimeSeconds(0.1);
//
// An exchange that got no reply has an error text (error(); "Request Timeout" when its time-out
// passed); a reply of any status is not an error here. Abort ends the wait at once with the error "Request aborted"; a reply that comes
// later is dropped.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/HttpClient.h"

namespace nv1 {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url);
  // The body goes out as its raw bytes.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body);
  static std::shared_ptr<WebRequest> Head(std::string url);

  // Raises ArgumentError for an empty name or a name or value holding a line break, and
  // InvalidOperationError once the request has been sent.
  void SetRequestHeader(std::string_view name, std::string_view value);
  // Starts the exchange; a second call is misuse (InvalidOperationError).
  void SendWebRequest();
  void Abort();

  bool isDone() const { return done_; }
  int64_t responseCode() const { return response_.status; }
  const std::string& error() const { return error_; }
  const std::string& downloadText() const { return response_.body; }
  std::optional<std::string> GetResponseHeader(std::string_view name) const { return response_.Header(name); }
  const std::string& method() const { return request_.method; }

  int timeout = 0;  // whole seconds; 0 keeps the client's default

 private:
  explicit WebRequest(HttpRequest request) : request_(std::move(request)) {}
  void Receive(HttpResponse response);

  HttpRequest request_;
  HttpResponse response_;
  std::string error_;
  bool sent_ = false;
  bool done_ = false;
};

}  // namespace nv1
