// The system HTTP client against a real listener on loopback: replies of every status reach the
// caller, every transport failure is a failure of its own kind, the time-out covers a body that
// trickles in, the reply cap holds at its bound, and headless waits end once nothing is in flight.
#include "engine/platform/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/core/Errors.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/platform/WebRequest.h"

namespace nv1 {
namespace {

using namespace std::chrono_literals;

// Runs a real server on its own thread for each test. The routes echo a body, return a chosen size
// or status, or send slowly, so a test selects the server's behaviour through the URL alone.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainThreadDispatcher::ResetForTests();
    server_.Post("/echo", [](const httplib::Request& rq, httplib::Response& rs) {
      rs.set_header("X-Length", std::to_string(rq.body.size()));
      // "-" stands for an absent header, so a test can tell that the client did not ask for
      // compression.
      rs.set_header("X-Accept-Encoding", rq.has_header("Accept-Encoding") ? rq.get_header_value("Accept-Encoding") : "-");
      rs.set_content(rq.body, "text/plain");
    });
    server_.Get("/size/(\\d+)", [](const httplib::Request& rq, httplib::Response& rs) {
      rs.set_content(std::string(std::stoul(rq.matches[1]), 'x'), "text/plain");
    });
    server_.Get("/status/(\\d+)", [](const httplib::Request& rq, httplib::Response& rs) {
      rs.status = std::stoi(rq.matches[1]);
      rs.set_content("status body", "text/plain");
    });
    server_.Get("/trickle", [](const httplib::Request&, httplib::Response& rs) {
      // Forty bytes at 50 ms each take about 2 s. Data keeps arriving throughout, so a limit on
      // silence alone would not fire; the time-out has to cover the whole exchange.
      rs.set_content_provider(40, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(50ms);
        return sink.write(&"0123456789012345678901234567890123456789"[offset], 1);
      });
    });
    // The system picks a free port, so no fixed number can clash. Binding before the thread starts
    // means that port_ is known when Url builds addresses.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the listener runs would be lost and TearDown's join would wait for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server_.is_running());
  }
  // The order matters. The client drops its exchanges first, stop then makes the listener return,
  // and only after that can join finish. The dispatcher is cleared last.
  void TearDown() override {
    HttpClient::ResetForTests();
    server_.stop();
    thread_.join();
    MainThreadDispatcher::ResetForTests();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Sends, waits as a headless frame does, then runs the posted completion.
  static HttpResponse Exchange(HttpRequest request) {
    // The completion captures this local by reference, so it has to run before the function
    // returns; Drain below sees to that.
    std::optional<HttpResponse> got;
    HttpClient::Send(std::move(request), [&got](HttpResponse r) { got = std::move(r); });
    HttpClient::WaitUntilIdle();
    EXPECT_FALSE(got) << "a completion runs on the main thread's turn, not on the worker";
    MainThreadDispatcher::Drain();
    EXPECT_TRUE(got);
    // EXPECT does not end the function, so a missing reply yields a default response instead of
    // reading an empty optional.
    return got ? *got : HttpResponse{};
  }

  static HttpRequest Get(std::string url, int timeout = 5000) {
    HttpRequest r;
    r.method = "GET";
    r.url = std::move(url);
    r.timeoutMilliseconds = timeout;
    return r;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

TEST_F(HttpClientTest, ABodyGoesOutByteForByteWithoutCompressionAsked) {
  HttpRequest r;
  // No method is set, so the exchange succeeds only if requests default to POST, the one method
  // /echo is registered for.
  r.url = Url("/echo");
  r.body = "a+b/c=d%20e&f\r\n\0g";
  // push_back adds a NUL, which assigning a C string cannot carry. A client that treated the body
  // as a C string would lose "tail".
  r.body.push_back('\0');
  r.body += "tail";
  r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  HttpResponse got = Exchange(r);
  ASSERT_TRUE(got.received()) << got.error;
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, r.body);
  // Header names are looked up without regard to case; the server wrote X-Length.
  EXPECT_EQ(got.Header("x-length"), std::to_string(r.body.size()));
  EXPECT_EQ(got.Header("X-ACCEPT-ENCODING"), "-");
}

TEST_F(HttpClientTest, EveryOutcomeHasItsKind) {
  struct Case {
    const char* what;
    HttpRequest request;
    HttpFailure failure;
    int status;
  };
  // The address is one the server would answer for GET, which leaves the method as the reason for
  // refusal.
  HttpRequest put = Get(Url("/size/1"));
  put.method = "PUT";
  const Case cases[] = {
      {"a reply at the cap", Get(Url("/size/" + std::to_string(HttpRequest::kDefaultMaxResponseBytes))),
       HttpFailure::None, 200},
      {"a reply past the cap", Get(Url("/size/" + std::to_string(HttpRequest::kDefaultMaxResponseBytes + 1))),
       HttpFailure::ResponseTooLarge, 0},
      {"an error status is a reply", Get(Url("/status/503")), HttpFailure::None, 503},
      {"no content", Get(Url("/status/204")), HttpFailure::None, 204},
      {"a body that trickles past the time-out", Get(Url("/trickle"), 600), HttpFailure::Timeout, 0},
      {"nobody listening", Get("http://127.0.0.1:1/"), HttpFailure::Connect, 0},
      {"no address", Get(""), HttpFailure::Other, 0},
      {"another scheme", Get("file:///etc/hostname"), HttpFailure::Other, 0},
      {"a method the client does not speak", put, HttpFailure::Other, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    HttpResponse got = Exchange(c.request);
    EXPECT_EQ(got.failure, c.failure) << got.error;
    // Failures carry status 0, even where the server had begun a valid reply, as with the one past
    // the cap. A 503 is a complete reply and counts as no failure.
    EXPECT_EQ(got.status, c.status);
    if (c.failure != HttpFailure::None) {
      EXPECT_TRUE(got.body.empty()) << "nothing of a failed reply is kept";
      EXPECT_FALSE(got.error.empty());
    }
    // Without the 600 ms time-out the trickle would take 2 s and break this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  }
}

TEST_F(HttpClientTest, SeveralExchangesRunAtOnceAndTheWaitEndsWhenAllHave) {
  // The completions run inside Drain on this thread, so the counter needs no lock.
  int done = 0;
  for (int i = 0; i < 4; ++i)
    HttpClient::Send(Get(Url("/trickle"), 5000), [&done](HttpResponse r) { done += r.received() ? 1 : 0; });
  EXPECT_EQ(HttpClient::InFlightCount(), 4u);
  const auto start = std::chrono::steady_clock::now();
  HttpClient::WaitUntilIdle();
  // Each trickle takes 2 s; run one after another they would take 8.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  // An exchange stops counting as in flight when its work ends, before its completion has run;
  // done is checked only after Drain.
  EXPECT_EQ(HttpClient::InFlightCount(), 0u);
  MainThreadDispatcher::Drain();
  EXPECT_EQ(done, 4);
}

TEST_F(HttpClientTest, AResetDropsWhatIsInFlightWithoutRunningIt) {
  // The lambda holds a copy of this pointer. Once held is reset below, that copy is the last
  // owner, so an expired watch proves that the completion was destroyed and not merely left unrun.
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  bool ran = false;
  HttpClient::Send(Get(Url("/trickle"), 5000), [held, &ran](HttpResponse) { ran = true; });
  held.reset();
  HttpClient::ResetForTests();
  MainThreadDispatcher::Drain();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(HttpClient::InFlightCount(), 0u);
}

TEST_F(HttpClientTest, TheEngineRequestIsPolledAndCanBeAborted) {
  auto request = WebRequest::Head(Url("/size/1234"));
  // A line break in a name would split the header block. The refusal leaves the request usable, as
  // the send that follows shows.
  EXPECT_THROW(request->SetRequestHeader("Bad\nName", "x"), ArgumentError);
  request->SendWebRequest();
  EXPECT_FALSE(request->isDone());
  HttpClient::WaitUntilIdle();
  // The wait alone is not enough: the result reaches the request when the main thread drains its
  // queue.
  MainThreadDispatcher::Drain();
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  // HEAD returns the headers without the body, so the size is known although nothing was
  // downloaded.
  EXPECT_EQ(request->GetResponseHeader("content-length"), "1234");
  // A request object can be sent once; a finished one refuses a second send.
  EXPECT_THROW(request->SendWebRequest(), InvalidOperationError);

  auto aborted = WebRequest::Get(Url("/trickle"));
  aborted->SendWebRequest();
  // Abort takes effect at once, with neither a wait nor a Drain, although the server would go on
  // sending for about 2 s.
  aborted->Abort();
  EXPECT_TRUE(aborted->isDone());
  EXPECT_EQ(aborted->error(), "Request aborted");
}

}  // namespace
}  // namespace nv1
