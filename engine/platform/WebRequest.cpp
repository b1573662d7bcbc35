/*
 * Builds an HTTP request, hands a copy of it to HttpClient once, and keeps the outcome for a
 * caller that polls. SetRequestHeader edits the stored request until SendWebRequest sets sent_.
 * After that, Receive or Abort sets done_, and whichever comes second changes nothing.
 */
#include "engine/platform/WebRequest.h"

#include "engine/core/Errors.h"

namespace nv1 {

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  HttpRequest r;
  r.method = "GET";
  r.url = std::move(url);
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(r)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(body);
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(r)));
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
  HttpRequest r;
  r.method = "HEAD";
  r.url = std::move(url);
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(r)));
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (sent_) throw InvalidOperationError("WebRequest: headers cannot change once the request is sent.");
  auto breaks = [](std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; };
  // A line break would end the header line early and a colon would end the name early, so "X:Y" is
  // refused as a name while a value may hold colons.
  if (name.empty() || breaks(name) || name.find(':') != std::string_view::npos || breaks(value))
    throw ArgumentError("WebRequest: a header name must be a single word and its value a single line.");
  for (auto& [key, old] : request_.headers)
    if (key == name) {
      old = std::string(value);
      return;
    }
  request_.headers.emplace_back(std::string(name), std::string(value));
}

void WebRequest::SendWebRequest() {
  if (sent_) throw InvalidOperationError("WebRequest: a request is sent once.");
  sent_ = true;
  HttpRequest r = request_;
  // A timeout of 7 becomes 7000 ms; zero or a negative number leaves the default of HttpRequest in
  // place.
  if (timeout > 0) r.timeoutMilliseconds = timeout * 1000;
  // The callback holds a weak pointer, so a pending exchange does not keep the request alive, and
  // a reply that finds no owner left is dropped.
  std::weak_ptr<WebRequest> weak = weak_from_this();
  HttpClient::Send(std::move(r), [weak](HttpResponse response) {
    if (std::shared_ptr<WebRequest> self = weak.lock()) self->Receive(std::move(response));
  });
}

void WebRequest::Receive(HttpResponse response) {
  if (done_) return;
  done_ = true;
  if (!response.received())
    error_ = response.failure == HttpFailure::Timeout ? "Request Timeout"
             : response.error.empty()                 ? "Request failed"
                                                      : response.error;
  response_ = std::move(response);
}

void WebRequest::Abort() {
  if (done_) return;
  done_ = true;
  error_ = "Request aborted";
}

}  // namespace nv1
