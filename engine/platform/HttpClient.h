#pragma once
// The system HTTP client: plain HTTP(S) exchanges run by one worker thread, their completions
// run on the main thread (posted to the main-thread dispatcher, so they run in a frame's
// task-continuation phase, in the order the replies ended).
//
// Rules every exchange keeps:
//   - the time-out covers the whole exchange, connection to last byte, so a body that trickles
//     in cannot outlive it;
//   - a reply body longer than maxResponseBytes ends the exchange as a failure (ResponseTooLarge);
//   - no compression is asked for unless the request says so, and redirects are not followed;
//   - a request body goes out byte for byte (no form encoding), without a 100-continue wait;
//   - connections are not kept for reuse.
// A status of 400 or more is a reply like any other here: the caller decides what it means.
//
// Headless runs wait for the exchanges in flight before each frame (WaitUntilIdle), so a reply
// lands on a fixed frame; the wait is bounded by the exchanges' own time-outs.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nv1 {

struct HttpRequest {
  static constexpr size_t kDefaultMaxResponseBytes = size_t(1) << 20;  // 1 MiB

  std::string method = "POST";  // "GET", "POST" or "HEAD" (upper case)
  std::string url;
  std::string body;  // POST only
  std::vector<std::pair<std::string, std::string>> headers;
  int timeoutMilliseconds = 7000;  // the whole exchange; 0 or less means 7000
  size_t maxResponseBytes = kDefaultMaxResponseBytes;
  bool acceptCompressedResponse = false;  // asks for gzip or deflate and inflates the reply
};

enum class HttpFailure {
  None,              // a reply came (any status)
  Timeout,           // the exchange outlived its time-out
  Connect,           // no connection (refused, unreachable, name not found)
  ResponseTooLarge,  // the body passed maxResponseBytes
  Other,             // anything else: the connection dropped, a malformed reply, a bad URL
};

struct HttpResponse {
  int status = 0;  // the reply's status; 0 when none came
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // of the final reply, in order
  HttpFailure failure = HttpFailure::Other;
  std::string error;  // the transport's text for a failure, else empty

  bool received() const { return failure == HttpFailure::None; }
  // The first header of that name, compared without regard to case.
  std::optional<std::string> Header(std::string_view name) const;
};

class HttpClient {
 public:
  using Completion = std::function<void(HttpResponse)>;

  // Starts the exchange; `completion` runs later on the main thread, exactly once, unless the
  // client is reset first. The completion (and what it holds) is destroyed on the main thread.
  static void Send(HttpRequest request, Completion completion);
  // The same exchange on the calling thread, blocking it until the reply or the time-out.
  static HttpResponse SendBlocking(const HttpRequest& request);

  // Exchanges started and not yet ended (an ended one's completion is already posted).
  static size_t InFlightCount();
  // Blocks until no exchange is in flight; each ends by its own time-out at the latest.
  static void WaitUntilIdle();

  // Stops the worker and drops every exchange in flight without running its completion.
  static void ResetForTests();
};

}  // namespace nv1
