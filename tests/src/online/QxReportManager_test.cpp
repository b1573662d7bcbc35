// The report queue of credited purchases against the local pay server: pacing, the alternating
// addresses, the attempt cap, the time-out and its late reply, and "already credited" as done.
#include <gtest/gtest.h>

#include "src/online/PayQueueFixture.h"
#include "src/online/QxReportManager_ForIapExchangeSuccess.h"

namespace nv1::game::testing {
namespace {

class ReportQueueTest : public PayQueueTest {
 protected:
  void SetUp() override {
    PayQueueTest::SetUp();
    QxReportManager_ForIapExchangeSuccess::ResetForTests();
    manager = QxReportManager_ForIapExchangeSuccess::Instance();
    StepFrames(1);  // it starts: the two addresses
  }
  void TearDown() override {
    QxReportManager_ForIapExchangeSuccess::ResetForTests();
    PayQueueTest::TearDown();
  }

  // A receipt of an order the server has verified, so that its report is accepted.
  std::string VerifiedReceipt(const std::string& orderId) {
    Json state = server->State();
    state["orders"].push_back({{"orderId", orderId}, {"productId", "lanternside.money.1"}, {"iapId", 201},
                               {"billNo", 1}, {"num", 1}, {"reported", false}});
    server->SetState(state);
    return Json{{"orderId", orderId}, {"productId", "lanternside.money.1"}}.dump();
  }
  // The listener of each report the server got, in order.
  std::vector<std::string> ReportListeners() {
    std::vector<std::string> out;
    for (const auto& e : server->RequestLog())
      if (e.value("type", -1) == 20002) out.push_back(e.value("listener", ""));
    return out;
  }

  // One frame of game time, then zero-time frames until no report waits for its reply (the
  // server answers in real time, the queue counts game time).
  void Frame() {
    StepFrames(1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto waiting = [&] {
      for (const auto& r : manager->queue())
        if (r->reportStatus == IAP_REPORT_STATUS::REPORTING) return true;
      return false;
    };
    while (waiting() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      StepFrames(1, 0.0);
    }
  }
  // Frames until `done` holds, at most `seconds` of game time.
  bool FramesUntil(const std::function<bool()>& done, double seconds = 40) {
    const double end = Time::realtimeSinceStartupAsDouble() + seconds;
    while (!done()) {
      if (Time::realtimeSinceStartupAsDouble() > end) return false;
      Frame();
    }
    return true;
  }

  QxReportManager_ForIapExchangeSuccess* manager = nullptr;
};

TEST_F(ReportQueueTest, AFailingReportIsSentFiveTimesOnePerTickAlternatingTheAddresses) {
  ASSERT_EQ(manager->reportUrls(), (std::vector<std::string>{QxDefine::GetURLPay(), QxDefine::GetURLPay_origin_IP()}));
  server->SetFaults(Json::parse(R"([{"type": 20002, "status": 500}])"));
  manager->GoogleBill_ReportExchangeSuccess(VerifiedReceipt("GPA.r1"), false);
  ASSERT_EQ(manager->queue().size(), 1u);
  EXPECT_EQ(manager->queue()[0]->reportTaskId, 1);
  // The game time of each send.
  std::vector<double> sends;
  int lastCount = 0;
  FramesUntil([&] {
    const int count = manager->queue()[0]->reportCount;
    if (count != lastCount) sends.push_back(Time::realtimeSinceStartupAsDouble());
    lastCount = count;
    return false;
  });
  ASSERT_EQ(sends.size(), 5u) << "five attempts, then none in this run";
  for (size_t i = 1; i < sends.size(); ++i) EXPECT_NEAR(sends[i] - sends[i - 1], 5.0, 0.05);
  EXPECT_EQ(ReportListeners(), (std::vector<std::string>{"main", "fallback", "main", "fallback", "main"}));
  EXPECT_EQ(manager->queue()[0]->reportStatus, IAP_REPORT_STATUS::REPORT_FAIL);
}

TEST_F(ReportQueueTest, AnUnansweredReportTimesOutIsResentAndItsLateSuccessStillCounts) {
  // The first reply is held for longer than the frames below take to pass ten seconds of game time.
  server->SetFaults(Json::parse(R"([{"type": 20002, "count": 1, "delayMs": 2500}, {"type": 20002, "status": 500}])"));
  manager->GoogleBill_ReportExchangeSuccess(VerifiedReceipt("GPA.r2"), false);
  const auto report = manager->queue()[0];
  double first = -1, second = -1;
  while (second < 0 && Time::realtimeSinceStartupAsDouble() < 30) {
    StepFrames(1);
    if (report->reportCount == 1 && first < 0) first = Time::realtimeSinceStartupAsDouble();
    if (report->reportCount == 2) second = Time::realtimeSinceStartupAsDouble();
  }
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0) << "resent once the time-out passed";
  EXPECT_GT(second - first, QxReportManager_ForIapExchangeSuccess::REPORT_TIMEOUT);
  EXPECT_LT(second - first, QxReportManager_ForIapExchangeSuccess::REPORT_TIMEOUT + 5.1);
  EXPECT_EQ(report->url, QxDefine::GetURLPay_origin_IP()) << "the retry goes to the other address";
  // The held reply (a success) lands after the resend and still removes the report.
  ASSERT_TRUE(StepUntil([&] { return manager->queue().empty(); }, std::chrono::seconds(10)));
}

TEST_F(ReportQueueTest, AReportAnsweredAlreadyCreditedIsDoneAndNewReportsGoFirst) {
  server->SetFaults(Json::parse(R"([{"type": 20002, "count": 1, "override": {"errCode": -3}},
                                     {"type": 20002, "count": 1, "status": 500}])"));
  const std::string a = VerifiedReceipt("GPA.r3"), b = VerifiedReceipt("GPA.r4");
  manager->GoogleBill_ReportExchangeSuccess(a, false);
  ASSERT_TRUE(FramesUntil([&] { return manager->queue().empty(); })) << "-3 ends the report";
  // A failed report waits while a new one is sent first; both end.
  manager->GoogleBill_ReportExchangeSuccess(b, false);
  ASSERT_TRUE(FramesUntil([&] { return manager->queue()[0]->reportStatus == IAP_REPORT_STATUS::REPORT_FAIL; }));
  manager->GoogleBill_ReportExchangeSuccess(a, false);
  ASSERT_TRUE(FramesUntil([&] { return manager->queue().size() == 1; }));
  EXPECT_EQ(manager->queue()[0]->reportTaskId, 2) << "the new report (3) went before the retry of 2";
  ASSERT_TRUE(FramesUntil([&] { return manager->queue().empty(); }));
  manager->GoogleBill_ReportExchangeSuccess("", false);
  manager->AppleBill_ReportExchangeSuccess({}, false);
  EXPECT_TRUE(manager->queue().empty()) << "nothing to report queues nothing";
}

}  // namespace
}  // namespace nv1::game::testing
