/*
 * Runs HTTP exchanges through libcurl, either on one shared worker thread or directly on the
 * caller's thread. Send queues a Transfer under the mutex, starts the worker if none is running,
 * and wakes it. The worker configures the transfer, drives it through the multi handle, turns
 * curl's result into a response and posts the completion to the main thread. SendBlocking uses the
 * same configuring and finishing steps without the worker or the in-flight count. Each entry point
 * that starts an exchange must get the library loaded first, because Curl() dereferences the table
 * unchecked.
 */
#include "engine/platform/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/platform/CurlLibrary.h"

namespace nv1 {
namespace {

constexpr int kDefaultTimeoutMilliseconds = 7000;

// The library's table, once an exchange has loaded it (everything below runs after that).
const CurlFunctions& Curl() { return *CurlLibrary::Get(); }

// One exchange. Its completion never runs or ends on the worker thread: it is moved into the
// main thread's post, or, when the client is reset, handed back to the thread that resets it.
struct Transfer {
  CURL* easy = nullptr;
  // Curl keeps a pointer to this list rather than a copy, so it has to live as long as the easy
  // handle may use it.
  curl_slist* headerList = nullptr;
  // Configure hands curl a pointer into request.body, so the request must not be changed or moved
  // once the transfer is configured.
  HttpRequest request;
  HttpResponse response;
  HttpClient::Completion completion;
  // Curl writes its message here during the exchange. If it is still empty after a failure, Finish
  // falls back to curl's general text for the code.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // Tells a write error raised by WriteBody's size check from one with another cause, since curl
  // reports both with the same code.
  bool tooLarge = false;

  Transfer() = default;
  // Not copyable: the easy handle holds raw pointers to this object and to its error buffer.
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) Curl().easy_cleanup(easy);
    if (headerList) Curl().slist_free_all(headerList);
  }
};

// Curl calls this for each piece of the body. The bound is checked before appending, so the stored
// body never exceeds it: with a limit of 10 and 8 bytes held, a piece of 3 is refused whole, while
// a piece of 2 is kept.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->response.body.size() + n > t->request.maxResponseBytes) {
    t->tooLarge = true;
    return 0;  // any other count than n ends the exchange with a write error
  }
  t->response.body.append(data, n);
  return n;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Curl passes one header line per call, with its line ending and no terminating zero. Only the
// first colon splits it, so "X-Time: 12:30" gives "X-Time" and "12:30"; the blank line that closes
// the headers has no colon and is skipped.
size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  // A status line starts the headers of a new reply (after a 100 Continue, say).
  if (line.starts_with("HTTP/")) {
    t->response.headers.clear();
    return n;
  }
  const size_t colon = line.find(':');
  if (colon != std::string_view::npos)
    t->response.headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  return n;
}

// False for a method the client does not speak.
bool Configure(Transfer& t) {
  const CurlFunctions& curl = Curl();
  t.easy = curl.easy_init();
  if (!t.easy) return false;
  CURL* e = t.easy;
  const HttpRequest& r = t.request;
  curl.easy_setopt(e, CURLOPT_URL, r.url.c_str());
  // Keeps curl from using signals for its time-outs, which would be unsafe in a process with
  // several threads.
  curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMilliseconds > 0 ? r.timeoutMilliseconds
                                                                                       : kDefaultTimeoutMilliseconds));
  curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, &WriteHeader);
  curl.easy_setopt(e, CURLOPT_HEADERDATA, &t);
  // Lets curl refuse a reply whose announced length is already too large. WriteBody still has to
  // count, because a length may be absent, or smaller than the body after decompression.
  curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxResponseBytes));
  if (r.acceptCompressedResponse) curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  if (r.method == "GET") {
    curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (r.method == "POST") {
    curl.easy_setopt(e, CURLOPT_POST, 1L);
    // Curl does not copy this buffer. The size is given explicitly, so a body containing zero
    // bytes is sent in full.
    curl.easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
  } else if (r.method == "HEAD") {
    curl.easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    return false;
  }
  // No 100-continue round trip before a larger body.
  t.headerList = curl.slist_append(t.headerList, "Expect:");
  // Appending copies the string, so the temporary may go at once; the returned pointer is the
  // list's head and must be kept.
  for (const auto& [name, value] : r.headers)
    t.headerList = curl.slist_append(t.headerList, (name + ": " + value).c_str());
  curl.easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
  return true;
}

// Fills in the response from curl's result. It needs the easy handle still alive, because the
// status is read from it.
void Finish(Transfer& t, CURLcode result) {
  HttpResponse& r = t.response;
  if (result == CURLE_OK) {
    long status = 0;
    Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    r.failure = HttpFailure::None;
    r.error.clear();
    return;
  }
  // A failed exchange keeps nothing of a partial reply.
  r.status = 0;
  r.body.clear();
  r.headers.clear();
  r.error = t.errorBuffer[0] ? t.errorBuffer : Curl().easy_strerror(result);
  switch (result) {
    case CURLE_OPERATION_TIMEDOUT: r.failure = HttpFailure::Timeout; break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: r.failure = HttpFailure::Connect; break;
    case CURLE_FILESIZE_EXCEEDED: r.failure = HttpFailure::ResponseTooLarge; break;
    // WriteBody stops an oversized body by causing a write error, so the flag decides which
    // failure the caller sees.
    case CURLE_WRITE_ERROR: r.failure = t.tooLarge ? HttpFailure::ResponseTooLarge : HttpFailure::Other; break;
    default: r.failure = HttpFailure::Other; break;
  }
  if (r.failure == HttpFailure::ResponseTooLarge) r.error = "reply body larger than " + std::to_string(t.request.maxResponseBytes) + " bytes";
}

void RefuseMethod(Transfer& t) {
  t.response = HttpResponse{};
  t.response.failure = HttpFailure::Other;
  t.response.error = "unsupported method " + t.request.method;
}

// A reply that never came because the library is not there.
HttpResponse NoLibrary(const std::string& error) {
  HttpResponse response;
  response.failure = HttpFailure::Other;
  response.error = error;
  return response;
}

// State shared by the callers and the worker. The mutex guards the two lists, the count and the
// stop flag; the worker drives the multi handle without the lock, and other threads only wake it
// while it runs.
struct ClientState {
  std::mutex mutex;
  std::condition_variable idle;
  std::vector<std::unique_ptr<Transfer>> incoming;
  std::vector<std::unique_ptr<Transfer>> abandoned;  // handed back by a stopping worker
  // Covers transfers still waiting in `incoming` as well as those the worker is running.
  size_t inFlight = 0;
  bool stop = false;
  CURLM* multi = nullptr;
  std::thread worker;
};

ClientState& State() {
  // Never destroyed: a worker may still be parked in its poll when the process ends.
  static ClientState* state = new ClientState;
  return *state;
}

// Posts the completion with its reply, then counts the exchange as ended, so that a waiter
// that sees nothing in flight finds every completion posted.
void Complete(ClientState& s, std::unique_ptr<Transfer> t) {
  // The completion and response are taken out first, so that resetting the transfer frees its curl
  // handles here on the worker while the completion travels on to the main thread.
  HttpClient::Completion completion = std::move(t->completion);
  HttpResponse response = std::move(t->response);
  t.reset();
  MainThreadDispatcher::Post([completion = std::move(completion), response = std::move(response)]() mutable {
    if (completion) completion(std::move(response));
  });
  std::lock_guard lock(s.mutex);
  --s.inFlight;
  s.idle.notify_all();
}

void RunWorker(ClientState& s) {
  // Finds the owner of the easy handle named in a curl message. Moving the unique_ptr leaves the
  // Transfer at its address, which the curl callbacks rely on.
  std::map<CURL*, std::unique_ptr<Transfer>> running;
  for (;;) {
    std::vector<std::unique_ptr<Transfer>> fresh;
    {
      // The lock is held just long enough to take the queue, so Send never waits for network work.
      // On a stop, queued transfers stay in `incoming` for ResetForTests to collect.
      std::lock_guard lock(s.mutex);
      if (s.stop) break;
      fresh.swap(s.incoming);
    }
    for (std::unique_ptr<Transfer>& t : fresh) {
      if (!Configure(*t)) {
        RefuseMethod(*t);
        Complete(s, std::move(t));
        continue;
      }
      CURL* easy = t->easy;
      Curl().multi_add_handle(s.multi, easy);
      running.emplace(easy, std::move(t));
    }
    int stillRunning = 0;
    Curl().multi_perform(s.multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = Curl().multi_info_read(s.multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      // Both values are copied out before the handle is removed, because removal invalidates the
      // message.
      CURL* easy = message->easy_handle;
      const CURLcode result = message->data.result;
      Curl().multi_remove_handle(s.multi, easy);
      auto it = running.find(easy);
      if (it == running.end()) continue;
      std::unique_ptr<Transfer> t = std::move(it->second);
      running.erase(it);
      Finish(*t, result);
      Complete(s, std::move(t));
    }
    // Sleeps until there is socket activity, a curl timer is due, a wakeup arrives or a second has
    // passed. A wakeup sent just before this call is remembered, so a new request is not left
    // waiting.
    Curl().multi_poll(s.multi, nullptr, 0, 1000, nullptr);
  }
  std::lock_guard lock(s.mutex);
  for (auto& [easy, t] : running) {
    Curl().multi_remove_handle(s.multi, easy);
    s.abandoned.push_back(std::move(t));
  }
}

}  // namespace

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  auto same = [](std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes its length from `a` alone and would
    // otherwise read past a shorter `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const auto& [key, value] : headers)
    if (same(key, name)) return value;
  return std::nullopt;
}

void HttpClient::Send(HttpRequest request, Completion completion) {
  std::string error;
  if (!CurlLibrary::Get(&error)) {
    // Even without the library the completion is posted rather than called here, so callers see
    // the same ordering. Such a request never enters the in-flight count.
    MainThreadDispatcher::Post([completion = std::move(completion), error] {
      if (completion) completion(NoLibrary(error));
    });
    return;
  }
  ClientState& s = State();
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->completion = std::move(completion);
  {
    std::lock_guard lock(s.mutex);
    // True on first use and again after a reset, so the worker and its multi handle are created on
    // demand.
    if (!s.worker.joinable()) {
      s.multi = Curl().multi_init();
      s.worker = std::thread([&s] { RunWorker(s); });
    }
    // Counted under the same lock that queues the transfer, so the worker cannot finish it before
    // it has been counted.
    ++s.inFlight;
    s.incoming.push_back(std::move(t));
  }
  Curl().multi_wakeup(s.multi);
}

HttpResponse HttpClient::SendBlocking(const HttpRequest& request) {
  std::string error;
  if (!CurlLibrary::Get(&error)) return NoLibrary(error);
  Transfer t;
  t.request = request;
  if (!Configure(t)) {
    RefuseMethod(t);
    return std::move(t.response);
  }
  Finish(t, Curl().easy_perform(t.easy));
  return std::move(t.response);
}

size_t HttpClient::InFlightCount() {
  ClientState& s = State();
  std::lock_guard lock(s.mutex);
  return s.inFlight;
}

// On return the completions have been posted but not necessarily run; the dispatcher still has to
// run them.
void HttpClient::WaitUntilIdle() {
  ClientState& s = State();
  std::unique_lock lock(s.mutex);
  s.idle.wait(lock, [&s] { return s.inFlight == 0; });
}

void HttpClient::ResetForTests() {
  ClientState& s = State();
  std::vector<std::unique_ptr<Transfer>> dropped;
  {
    std::unique_lock lock(s.mutex);
    if (!s.worker.joinable()) return;
    s.stop = true;
  }
  Curl().multi_wakeup(s.multi);
  // Joined with the mutex released, because the worker takes it on its way out to hand back what
  // was running.
  s.worker.join();
  {
    std::lock_guard lock(s.mutex);
    dropped.swap(s.abandoned);
    for (auto& t : s.incoming) dropped.push_back(std::move(t));
    s.incoming.clear();
    s.inFlight = 0;
    s.stop = false;
  }
  // Comes after the join, when the worker has already detached every running easy handle from the
  // multi handle.
  Curl().multi_cleanup(s.multi);
  s.multi = nullptr;
  s.worker = std::thread();
  s.idle.notify_all();
  // `dropped` goes here, on the resetting thread, with the completions it holds.
}

}  // namespace nv1
