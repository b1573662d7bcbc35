#pragma once
// A fresh engine, the pay-server task queue, the message key and the local pay server with the
// game's pay addresses pointed at it; StepUntil runs frames until a condition holds, for a bounded
// stretch of real time. Transfers still in flight are dropped at the end, before the engine goes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Time.h"
#include "engine/platform/HttpClient.h"
#include "src/app/QxDefine.h"
#include "src/online/OnlineTestKeys.h"
#include "src/online/QxBaseRequest.h"
#include "src/online/QxNetworkManagerV2.h"
#include "support/EngineFixture.h"
#include "support/LocalPayServer.h"

namespace nv1::game::testing {

class PayQueueTest : public nv1::testing::EngineFixture {
 protected:
  using Json = QxBaseRequest::Json;

  // What a callback received, and in which frame.
  struct Delivery {
    int tag = 0;
    int frame = 0;
    HttpStatusCode status = HttpStatusCode::OK;
    std::string text;
  };

  void SetUp() override {
    EngineFixture::SetUp();
    MainThreadDispatcher::ResetForTests();
    QxDefine::ResetForTests();
    QxAESHelper::SetKey(kMessageKey);
    QxNetworkManagerV2::Init();
  }
  void TearDown() override {
    HttpClient::ResetForTests();
    MainThreadDispatcher::ResetForTests();
    QxNetworkManagerV2::ResetForTests();
    QxAESHelper::ResetForTests();
    QxDefine::ResetForTests();
    EngineFixture::TearDown();
  }

  QxNetworkManagerHelperV2& queue() { return *QxNetworkManagerV2::Instance()->networkHelper(); }

  // Steps frames until `done` holds or `limit` of real time has passed; each frame waits
  // `pace` first, so frame clocks and real time stay close.
  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15),
                 std::chrono::milliseconds pace = std::chrono::milliseconds(2)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(pace);
      StepFrames(1);
    }
    return true;
  }

  // A log line, the simplest message the server answers.
  static QxBaseRequest LogLine(const std::string& text) {
    QxBaseRequest r(Json{{"log", text}});
    r.typ = 99;
    r.url = QxDefine::GetURLPay();
    return r;
  }

  // A callback that records what it gets under `tag`.
  AsyncHttpCallback_v2 Record(int tag) {
    return [this, tag](HttpStatusCode status, const std::string& text) {
      deliveries.push_back({tag, Time::frameCount(), status, text});
    };
  }

  nv1::testing::LocalPayServer server;
  std::vector<Delivery> deliveries;
};

}  // namespace nv1::game::testing
