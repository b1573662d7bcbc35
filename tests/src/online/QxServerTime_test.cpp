// The heartbeat and the server time: the reply's rules, the keeper's clamps, carrying the time
// forward and forgetting it after failed heartbeats, and both fetchers against the local server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/SceneObject.h"
#include "src/online/PayQueueFixture.h"
#include "src/online/QxHttpHelper.h"
#include "src/online/QxNetworkTimeManager.h"
#include "src/online/QxReq_HeartBeat.h"

namespace nv1::game {
namespace {

using namespace std::chrono_literals;

class QxServerTimeTest : public testing::PayQueueTest {
 protected:
  void TearDown() override {
    QxNetworkTimeManager::ResetForTests();
    // The environment belongs to the whole process. Removing the addresses here, and not at the
    // end of the test that sets them, also covers a test that stops at a failed ASSERT.
    for (const char* name : {"NV1_SERVER_SET_5_URL", "NV1_SERVER_SET_5_REWARD_URL"}) unsetenv(name);
    PayQueueTest::TearDown();
  }
};

TEST_F(QxServerTimeTest, AHeartbeatReplyNeedsItsOpCodeToBeValid) {
  // The two checks are separate: opCode -1 makes the reply as a whole invalid, while its time of
  // 1700000000 can still be used.
  Json reply = Json::parse(R"({"errCode":0,"errMsg":"ok","dataDic":{"opCode":-1,"time":1700000000,"strTime":"t"}})");
  auto parsed = QxRes_HeartBeat::ParseByJsonData(&reply);
  EXPECT_FALSE(parsed->IsValid());
  EXPECT_TRUE(parsed->isOnlyTimeValid());
  EXPECT_EQ(parsed->qorHeartbeatInterval, 60) << "a member the reply lacks keeps its default";
  QxReq_HeartBeat request(QxReq_HeartBeat::CreateDataDic(), false, "http://x/");
  // The body is compared as text, so member order and spacing count. The address is not part of
  // it.
  EXPECT_EQ(request.DebugEncode(), R"({"type":1006,"dataDic":{}})");
  EXPECT_EQ(request.url, "http://x/");
}

TEST_F(QxServerTimeTest, TheKeepersSettingsAreClamped) {
  QxNetworkTimeManagerHelper& keeper = *QxNetworkTimeManager::networkTimeHelper();
  EXPECT_EQ(keeper.sceneObject()->name(), "QxNetworkTimeManager");
  // Pairs a static setter of the manager with the getter of the keeper object that shows its
  // effect, so one loop covers all three settings.
  struct Case {
    void (*set)(int32_t);
    int32_t value;
    int32_t (QxNetworkTimeManagerHelper::*get)() const;
    int32_t stored;
  };
  // Values in range pass unchanged, such as 4 failures or 9 seconds. A failure limit of 0 becomes
  // 1, an interval of 0 becomes 5 and a kick-out count of -2 becomes 3. The 5 replaces a bad value
  // and is no lower limit: a later test sets an interval of 1 and gets it.
  const Case cases[] = {
      {QxNetworkTimeManager::SetMaxHeartbeatFailedNum, 1, &QxNetworkTimeManagerHelper::maxFailedNum, 1},
      {QxNetworkTimeManager::SetMaxHeartbeatFailedNum, 0, &QxNetworkTimeManagerHelper::maxFailedNum, 1},
      {QxNetworkTimeManager::SetMaxHeartbeatFailedNum, 4, &QxNetworkTimeManagerHelper::maxFailedNum, 4},
      {QxNetworkTimeManager::SetHeartbeatInterval, 0, &QxNetworkTimeManagerHelper::heartbeatInterval, 5},
      {QxNetworkTimeManager::SetHeartbeatInterval, 9, &QxNetworkTimeManagerHelper::heartbeatInterval, 9},
      {QxNetworkTimeManager::SetKickOutCount, -2, &QxNetworkTimeManagerHelper::kickOutCount, 3},
  };
  for (const Case& c : cases) {
    c.set(c.value);
    EXPECT_EQ((keeper.*c.get)(), c.stored) << c.value;
  }
  // Zero is refused as a time and the known 42 stays. Zero is also what the time reads once it has
  // been forgotten, so storing it would look like a loss of the server time.
  QxDefine::currentServerTime = 42;
  EXPECT_FALSE(QxNetworkTimeManager::RefreshCurrentServerTime(0));
  EXPECT_EQ(QxDefine::currentServerTime, 42);
}

TEST_F(QxServerTimeTest, TheKeeperCarriesTheTimeForwardAndForgetsItAfterFailedHeartbeats) {
  QxNetworkTimeManager::SetHeartbeatInterval(1);
  QxNetworkTimeManager::SetMaxHeartbeatFailedNum(2);
  ASSERT_TRUE(QxNetworkTimeManager::RefreshCurrentServerTime(1700000000));
  EXPECT_EQ(QxDefine::currentServerTime, 1700000000);
  EXPECT_FALSE(QxDefine::currentServerTextTime.empty());
  StepFrames(60);  // one second
  EXPECT_EQ(QxDefine::currentServerTime, 1700000001);
  EXPECT_EQ(QxNetworkTimeManager::networkTimeHelper()->countFailedNum(), 0);
  StepFrames(30);  // past the next heartbeat's second
  EXPECT_EQ(QxNetworkTimeManager::networkTimeHelper()->countFailedNum(), 1) << "the heartbeat sends nothing and fails";
  EXPECT_EQ(QxDefine::currentServerTime, 1700000001);
  // Now 150 frames or 2.5 s have passed. The second failure reaches the limit of 2, and the number
  // and its text are cleared together; after the first one the time was still kept.
  StepFrames(60);
  EXPECT_EQ(QxNetworkTimeManager::networkTimeHelper()->countFailedNum(), 2);
  EXPECT_EQ(QxDefine::currentServerTime, 0);
  EXPECT_EQ(QxDefine::currentServerTextTime, "");
  EXPECT_TRUE(server->RequestLog().empty());
}

TEST_F(QxServerTimeTest, TheAwaitableFetcherTakesTheServersTimeAndPacing) {
  // The override adds three members to dataDic and leaves the server's own time in place, which
  // the check of the result relies on. With a count of 1 it is used up by the first request.
  server->SetFaults(Json::parse(
      R"({"type": 1006, "count": 1, "override": {"dataDic": {"qorHeartbeatInterval": 17, "qorKickOutCount": 4, "qorIsKickOut": true}}})"));
  Task<int64_t> fetch = QxHttpHelper::QxAsyncGetNetworkTime_v2(server->mainUrl() + "py3_nv1_vireo_check_iap", false, 0);
  ASSERT_TRUE(StepUntil([&] { return fetch.IsCompleted(); }));
  EXPECT_GT(fetch.GetResult(), 1700000000);
  QxNetworkTimeManagerHelper& keeper = *QxNetworkTimeManager::networkTimeHelper();
  // The task returns just the time; the pacing reaches the keeper as a side effect of the same
  // reply.
  EXPECT_EQ(keeper.heartbeatInterval(), 17);
  EXPECT_EQ(keeper.kickOutCount(), 4);
  EXPECT_TRUE(keeper.isKickOut());

  server->SetFaults(Json::parse(R"({"type": 1006, "count": 1, "status": 503})"));
  Task<int64_t> failed = QxHttpHelper::QxAsyncGetNetworkTime_v2(server->mainUrl() + "py3_nv1_vireo_check_iap", false, 0);
  ASSERT_TRUE(StepUntil([&] { return failed.IsCompleted(); }));
  // A failed request ends as the value 0, not as an exception from GetResult, so a caller has to
  // test for 0.
  EXPECT_EQ(failed.GetResult(), 0);
}

TEST_F(QxServerTimeTest, TheBlockingFetcherFallsBackToTheBackupHeartbeat) {
  QxDefine::urlType = QxDefine::URL_TYPE::烬岭_hk正式_url;
  // The reward address leads to the main listener and the other one to the fallback listener, so
  // the request log tells first attempts from backups.
  setenv("NV1_SERVER_SET_5_REWARD_URL", server->mainUrl().c_str(), 1);
  setenv("NV1_SERVER_SET_5_URL", server->fallbackUrl().c_str(), 1);
  EXPECT_GT(QxHttpHelper::QxSyncGetNetworkTime(), 1700000000);
  server->SetFaults(Json::parse(R"({"listener": "main", "status": 500})"));
  EXPECT_GT(QxHttpHelper::QxSyncGetNetworkTime(), 1700000000);
  server->SetFaults(Json::parse(R"({"status": 500})"));
  EXPECT_EQ(QxHttpHelper::QxSyncGetNetworkTime(), 0);
  Json log = server->RequestLog();
  // The first call needs one request. The second gets a 500 from the main listener and asks the
  // backup, and the third fails at both, which makes 1 + 2 + 2 = 5. Entry 2 is therefore the
  // backup request of the second call.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0]["path"], "/py3_dustmere_reward");
  EXPECT_EQ(log[2]["listener"], "fallback");
  EXPECT_EQ(log[2]["path"], "/prod/dustmere_heartbeat");
}

}  // namespace
}  // namespace nv1::game
