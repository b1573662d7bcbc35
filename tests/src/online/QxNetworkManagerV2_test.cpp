// The pay-server task queue against the local pay server on loopback: one start every ten
// frames in queuing order, callbacks in the order replies come, what every server fault reaches
// the caller as, bodies arriving byte for byte, and in-flight tasks outliving the history.
#include "src/online/QxNetworkManagerV2.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Errors.h"
#include "src/online/PayQueueFixture.h"
#include "src/online/QxHttpRequest.h"

namespace nv1::game {
namespace {

using namespace std::chrono_literals;
using testing::PayQueueTest;

// Three empty frames pass first, yet the starts fall on frames 10, 20 and 30 and not 13, 23 and
// 33, because queuing a task does not restart the count.
TEST_F(PayQueueTest, TasksStartOneEveryTenFramesInTheOrderQueued) {
  StepFrames(3);  // the queue's count runs from its first frame, whatever is queued
  for (int i = 0; i < 3; ++i) LogLine("line " + std::to_string(i)).Send(Record(i), QX_HTTP_TYPE::HTTP_WEB_REQUEST);
  ASSERT_EQ(queue().taskList().size(), 3u);
  EXPECT_EQ(queue().taskList()[0]->id(), 0);
  EXPECT_EQ(queue().taskList()[2]->id(), 2);
  EXPECT_EQ(queue().taskList()[0]->contentType, "application/x-www-form-urlencoded");
  std::vector<int> startFrames;
  // Begins at 4 to carry on from the three frames already stepped. A start is recognised by the
  // waiting list getting shorter within a single frame.
  for (int frame = 4; frame <= 35; ++frame) {
    const size_t waiting = queue().taskList().size();
    StepFrames(1);
    if (queue().taskList().size() < waiting) startFrames.push_back(frame);
    // Letting each transfer end before the next start makes the replies arrive in start order,
    // which the loop over deliveries below relies on.
    HttpClient::WaitUntilIdle();
  }
  EXPECT_EQ(startFrames, (std::vector<int>{10, 20, 30}));
  ASSERT_TRUE(StepUntil([&] { return deliveries.size() == 3; }));
  Json log = server->RequestLog();
  ASSERT_EQ(log.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(log[i]["request"]["dataDic"]["log"], "line " + std::to_string(i));
    EXPECT_EQ(deliveries[i].tag, i);
    EXPECT_EQ(deliveries[i].status, HttpStatusCode::OK);
    EXPECT_EQ(Json::parse(deliveries[i].text)["errCode"], 0);
  }
  // Ids 0, 1 and 2 are taken, so the counter stands at the id the next task would get.
  EXPECT_EQ(QxNetworkManagerHelperV2::taskUid(), 3);
}

TEST_F(PayQueueTest, CallbacksRunInTheOrderRepliesArrive) {
  // The count of 1 spends the delay on the first request of type 99, which is "slow", so "quick"
  // is answered at once. The delay has to stay below the request's time-out, since "slow" must
  // still end with OK.
  server->SetFaults(Json::parse(R"([{"type": 99, "count": 1, "delayMs": 4000}])"));
  LogLine("slow").Send(Record(1), QX_HTTP_TYPE::HTTP_WEB_REQUEST);
  LogLine("quick").Send(Record(2), QX_HTTP_TYPE::HTTP_WEB_REQUEST);
  ASSERT_TRUE(StepUntil([&] { return deliveries.size() == 2; }));
  EXPECT_EQ(deliveries[0].tag, 2);
  EXPECT_EQ(deliveries[1].tag, 1);
  EXPECT_EQ(deliveries[1].status, HttpStatusCode::OK);
}

// Each server fault, and what the caller's callback receives for it.
TEST_F(PayQueueTest, EveryServerFaultReachesTheCallerAsAFailureOrAReply) {
  struct Case {
    const char* what;
    const char* fault;  // a rule for the next request, or empty
    std::string url;    // empty: the pay endpoint
    HttpStatusCode status;
    const char* text;  // "json" for a decoded reply with errCode 0
  };
  const std::string payUrl = QxDefine::GetURLPay();
  // Failed transfers, error statuses and bodies that do not decode all collapse into
  // InternalServerError with empty text, even for 503 and 404. 204 keeps its own status. A body
  // that decodes but is not JSON is passed on as OK, so parsing it is left to the caller. The
  // trickling row shows that the time-out covers the whole transfer, not just the wait for the
  // first byte.
  const Case cases[] = {
      {"no fault", "", "", HttpStatusCode::OK, "json"},
      {"server error", R"({"status": 500})", "", HttpStatusCode::InternalServerError, ""},
      {"unavailable", R"({"status": 503})", "", HttpStatusCode::InternalServerError, ""},
      {"not found", R"({"status": 404})", "", HttpStatusCode::InternalServerError, ""},
      {"no content", R"({"status": 204})", "", HttpStatusCode::NoContent, ""},
      {"a reply after the time-out", R"({"delayMs": 2500})", "", HttpStatusCode::InternalServerError, ""},
      {"a reply that trickles past the time-out", R"({"trickleMs": 40})", "", HttpStatusCode::InternalServerError, ""},
      {"the connection dropped", R"({"drop": true})", "", HttpStatusCode::InternalServerError, ""},
      {"an empty body", R"({"body": "empty"})", "", HttpStatusCode::InternalServerError, ""},
      {"a body that is not Base64", R"({"body": "not-base64"})", "", HttpStatusCode::InternalServerError, ""},
      {"a body that is not gzip", R"({"body": "not-gzip"})", "", HttpStatusCode::InternalServerError, ""},
      {"a truncated body", R"({"body": "truncated"})", "", HttpStatusCode::InternalServerError, ""},
      {"an oversized body", R"({"body": "oversized"})", "", HttpStatusCode::InternalServerError, ""},
      {"a body that is not JSON", R"({"body": "not-json"})", "", HttpStatusCode::OK, "not JSON {"},
      {"an overridden code", R"({"override": {"errCode": -3, "errMsg": "seen"}})", "", HttpStatusCode::OK,
       R"({"errCode":-3,"errMsg":"seen","dataDic":{}})"},
      {"nobody listening", "", "http://127.0.0.1:1/py3_nv1_vireo_check_iap", HttpStatusCode::InternalServerError, ""},
      {"no address", "", "-", HttpStatusCode::InternalServerError, ""},
  };
  int tag = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A rule that an earlier case left unspent must not hit this case's request.
    server->ClearFaults();
    if (*c.fault) {
      Json rule = Json::parse(c.fault);
      rule["count"] = 1;
      server->SetFaults(rule);
    }
    QxBaseRequest request = LogLine(c.what);
    // Shorter than the 2500 ms delay in the table, so that reply comes too late, and well inside
    // the 6 s the wait below allows.
    request.timeout = 1000;
    // The dash stands for a request with no address, since an empty url in the table already means
    // the pay endpoint.
    if (c.url == "-")
      request.url.clear();
    else if (!c.url.empty())
      request.url = c.url;
    deliveries.clear();
    request.Send(Record(++tag), QX_HTTP_TYPE::HTTP_WEB_REQUEST);
    ASSERT_TRUE(StepUntil([&] { return !deliveries.empty(); }, 6s));
    EXPECT_EQ(deliveries[0].status, c.status);
    if (std::string(c.text) == "json") {
      EXPECT_EQ(Json::parse(deliveries[0].text)["errCode"], 0) << deliveries[0].text;
    } else {
      EXPECT_EQ(deliveries[0].text, c.text);
    }
  }
  // Shows that the rows with an empty url were really sent to the local server.
  EXPECT_EQ(payUrl, server->mainUrl() + "py3_nv1_vireo_check_iap");
}

// Plus and slash belong to the Base64 alphabet, but the body travels under a form content type,
// where a plus would be read as a space if anything along the way applied form decoding.
TEST_F(PayQueueTest, ABodyHoldingPlusAndSlashArrivesByteForByte) {
  QxBaseRequest request = LogLine("");
  std::string body;
  // Tries new log lines until one encodes to a body with both characters in it. Send is then given
  // the request and not this body, so the comparison below also needs Encode to yield the same
  // bytes each time.
  for (int i = 0; body.find('+') == std::string::npos || body.find('/') == std::string::npos; ++i) {
    request = LogLine("line " + std::to_string(i));
    body = request.Encode();
  }
  request.Send(Record(1), QX_HTTP_TYPE::HTTP_WEB_REQUEST);
  ASSERT_TRUE(StepUntil([&] { return !deliveries.empty(); }));
  Json log = server->RequestLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0]["body"], body);
  EXPECT_EQ(log[0]["contentType"], "application/x-www-form-urlencoded");
  // Compares the request as the server unpacked it with the plain JSON the client packed.
  EXPECT_EQ(log[0]["request"].dump(), request.DebugEncode());
}

// The history keeps 15 started tasks; one dropped from it while its reply is held still runs
// its callback once, with the caller's data alive, and is freed afterwards.
TEST_F(PayQueueTest, ATaskTrimmedFromTheHistoryStillRunsItsCallbackOnce) {
  server->SetFaults(Json::parse(R"([{"type": 99, "count": 1, "delayMs": 4000}])"));
  auto data = std::make_shared<std::string>("caller's data");
  // Watches the data without owning it, so it expires as soon as the last copy held by the queue
  // or the transfer is gone.
  std::weak_ptr<std::string> watch = data;
  int firstCalls = 0;
  std::string seen;
  LogLine("held").Send(
      [&](HttpStatusCode status, const std::string&, const std::any& userData) {
        ++firstCalls;
        EXPECT_EQ(status, HttpStatusCode::OK);
        seen = *std::any_cast<std::shared_ptr<std::string>>(userData);
      },
      std::any(data), QX_HTTP_TYPE::HTTP_WEB_REQUEST);
  // Gives up the test's own share; from here on the data lives through the copy that went into the
  // task.
  data.reset();
  // With the held task this makes 20, ids 0 to 19. A history of 15 keeps ids 5 to 19, so the front
  // is 5 and the held task, id 0, has already been dropped.
  for (int i = 1; i < 20; ++i) LogLine("quick " + std::to_string(i)).Send(Record(i), QX_HTTP_TYPE::HTTP_WEB_REQUEST);
  ASSERT_TRUE(StepUntil([&] { return deliveries.size() == 19; }));
  EXPECT_EQ(firstCalls, 0) << "the first reply is still held";
  ASSERT_EQ(queue().finishTaskList().size(), 15u);
  EXPECT_EQ(queue().finishTaskList().front()->id(), 5);
  EXPECT_FALSE(watch.expired()) << "the transfer in flight keeps the caller's data";
  ASSERT_TRUE(StepUntil([&] { return firstCalls > 0; }));
  // Further frames give a second call the chance to happen before the count is checked.
  StepFrames(30);
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(seen, "caller's data");
  EXPECT_TRUE(watch.expired()) << "and lets it go once its callback has run";
}

// The callback that throws is queued first, so the second delivery proves that the exception did
// not stop later tasks from starting or being delivered.
TEST_F(PayQueueTest, ACallbackThatRaisesIsLoggedAndTheQueueGoesOn) {
  LogCapture capture;
  LogLine("first").Send([](HttpStatusCode, const std::string&) { throw InvalidOperationError("boom"); },
                        QX_HTTP_TYPE::HTTP_WEB_REQUEST);
  LogLine("second").Send(Record(2), QX_HTTP_TYPE::HTTP_WEB_REQUEST);
  ASSERT_TRUE(StepUntil([&] { return deliveries.size() == 1; }));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
}

// Both transports turn PUT away but report it differently: InternalServerError from the first,
// ServiceUnavailable from the engine's. The 3 s wait is shorter than the 7000 ms time-out, so a
// task that merely timed out would fail here, and the empty request log shows that nothing was
// sent.
TEST_F(PayQueueTest, ATaskWithAMethodNoTransportSpeaksEndsAtOnce) {
  for (QX_HTTP_TYPE type : {QX_HTTP_TYPE::HTTP_WEB_REQUEST, QX_HTTP_TYPE::VIREO_WEB_REQUEST}) {
    SCOPED_TRACE(static_cast<int>(type));
    deliveries.clear();
    auto task = QxNetworkManagerV2::AsyncCallHttp(Record(1), QxDefine::GetURLPay(), "", "PUT", 7000, "text/plain", type);
    ASSERT_TRUE(StepUntil([&] { return !deliveries.empty(); }, 3s, 17ms));
    EXPECT_EQ(deliveries[0].status, type == QX_HTTP_TYPE::HTTP_WEB_REQUEST ? HttpStatusCode::InternalServerError
                                                                           : HttpStatusCode::ServiceUnavailable);
    EXPECT_EQ(deliveries[0].text, "");
    EXPECT_EQ(task->taskStatus, HTTP_TASK_STATUS::HTTP_TASK_FINISH);
  }
  EXPECT_TRUE(server->RequestLog().empty());
}

TEST_F(PayQueueTest, QueuingBeforeTheQueueExistsIsMisuse) {
  // Takes away the queue the fixture works with; a send must then throw and not silently lose the
  // request.
  QxNetworkManagerV2::ResetForTests();
  EXPECT_THROW(LogLine("x").Send(Record(1), QX_HTTP_TYPE::HTTP_WEB_REQUEST), InvalidOperationError);
}

TEST_F(PayQueueTest, TheSaveEnvelopeIsQueuedWithItsOwnTimeOutAndGetsTheRawReply) {
  QxHttpRequest upload = QxHttpRequest::CreateUploadArchiveRequest("cuid", 2, "c2F2ZQ==", 1);
  std::string raw;
  auto task = upload.SendToUploadArchiveHasUserData(
      QxDefine::GetURLPay(), [&](HttpStatusCode status, const std::string& text, const std::any& data) {
        EXPECT_EQ(status, HttpStatusCode::OK);
        // any_cast throws unless the stored type matches exactly, so this checks the type of the
        // user data as well as its value.
        EXPECT_EQ(std::any_cast<int>(data), 7);
        raw = text;
      },
      std::any(7), QX_HTTP_TYPE::HTTP_WEB_REQUEST);
  // Much longer than the 7000 ms of the pay messages.
  EXPECT_EQ(task->timeout, 25000);
  ASSERT_TRUE(StepUntil([&] { return !raw.empty(); }));
  // The callback gets the body still encoded, and it is the caller who decodes it, with the same
  // request object that encoded the upload.
  Json reply = Json::parse(upload.Decode_forUploadAndDownload(raw));
  EXPECT_NE(reply["errCode"], 0) << "the local server does not keep saves";
  EXPECT_EQ(server->RequestLog()[0]["request"]["bindCuid"], "cuid");
}

// The engine's web request, switched on: its own headers, and every status but 200 as 503.
TEST_F(PayQueueTest, TheEngineTransportMapsEveryOtherStatusTo503) {
  // A static switch that GetHttpType consults. The type still has to be passed to Send, as the
  // loop below does.
  QxDefine::isUseVireoWebRequest = true;
  ASSERT_EQ(QxDefine::GetHttpType(), QX_HTTP_TYPE::VIREO_WEB_REQUEST);
  struct Case {
    const char* what;
    const char* fault;
    HttpStatusCode status;
    const char* text;
  };
  // 204 becomes 503 here, where the other transport reports NoContent, and a time-out carries a
  // text of its own. A reply with status 200 whose body does not decode is still
  // InternalServerError, so the 503 rule applies to the transfer and not to the decoding.
  const Case cases[] = {
      {"no fault", "", HttpStatusCode::OK, "json"},
      {"not found", R"({"status": 404})", HttpStatusCode::ServiceUnavailable, ""},
      {"no content", R"({"status": 204})", HttpStatusCode::ServiceUnavailable, ""},
      {"after the time-out", R"({"delayMs": 2500})", HttpStatusCode::ServiceUnavailable, "Request Timeout"},
      {"a body that does not decode", R"({"body": "not-gzip"})", HttpStatusCode::InternalServerError, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server->ClearFaults();
    // The loop expects exactly one logged request per case and reads it as entry 0.
    server->ClearRequestLog();
    // These rules carry no count, so it is the ClearFaults of the next round that ends them.
    if (*c.fault) server->SetFaults(Json::parse(c.fault));
    QxBaseRequest request = LogLine(c.what);
    request.timeout = 1000;
    deliveries.clear();
    request.Send(Record(1), QxDefine::GetHttpType());
    ASSERT_TRUE(StepUntil([&] { return !deliveries.empty(); }, 6s, 17ms));
    EXPECT_EQ(deliveries[0].status, c.status);
    if (std::string(c.text) == "json")
      EXPECT_EQ(Json::parse(deliveries[0].text)["errCode"], 0);
    else
      EXPECT_EQ(deliveries[0].text, c.text);
    Json log = server->RequestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["contentType"], "application/octet-stream");
    EXPECT_EQ(log[0]["headers"]["QorData-BindLoginType"], "2");
    // Header values are text, so the body's length in bytes is compared as a decimal string.
    EXPECT_EQ(log[0]["headers"]["QorData-Content-Size"], std::to_string(log[0]["body"].get<std::string>().size()));
  }
}

}  // namespace
}  // namespace nv1::game
