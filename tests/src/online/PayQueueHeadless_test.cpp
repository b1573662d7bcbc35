// Headless runs wait for the pay server's replies before each frame, so a reply lands on the
// same frame in every run of the same scripted input, however long the server takes.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Input.h"
#include "src/online/PayQueueFixture.h"

namespace nv1::game {
namespace {

// Sends a log line when the pointer goes down and notes the frames of the tap and the reply.
class SendOnTap final : public Component {
  NV1_COMPONENT(SendOnTap)

 public:
  int tapFrame = -1;
  int replyFrame = -1;

 protected:
  void Update() override {
    if (!Input::GetPointerDown()) return;
    tapFrame = Time::frameCount();
    QxBaseRequest request(QxBaseRequest::Json{{"log", "tap"}});
    request.typ = 99;
    request.url = QxDefine::GetURLPay();
    Ref<SendOnTap> self(this);
    request.Send(
        [self](HttpStatusCode status, const std::string&) {
          if (self && status == HttpStatusCode::OK) self->replyFrame = Time::frameCount();
        },
        QX_HTTP_TYPE::HTTP_WEB_REQUEST);
  }
};

class PayQueueHeadlessTest : public testing::PayQueueTest {
 protected:
  struct Run {
    int tapFrame;
    int replyFrame;
  };
  Run PlayScript() {
    Engine::ResetForTests();
    Input::ResetForTests();
    QxNetworkManagerV2::ResetForTests();
    QxNetworkManagerV2::Init();
    SendOnTap* tapper = SceneObject::Create("Tapper")->AddComponent<SendOnTap>();
    HeadlessDriver::Options options;
    options.startUtcMilliseconds = kStartUtcMilliseconds;
    options.script = InputScript::Parse(
        R"([{"frame": 13, "kind": "down", "x": 40, "y": 40}, {"frame": 14, "kind": "up", "x": 40, "y": 40}])",
        "tap.json");
    HeadlessDriver driver(std::move(options));
    driver.Run(60);
    return {tapper->tapFrame, tapper->replyFrame};
  }
};

TEST_F(PayQueueHeadlessTest, AReplyLandsOnTheSameFrameInEveryRun) {
  // Long enough that, without the wait, the reply would come many frames later.
  server->SetFaults(QxBaseRequest::Json::parse(R"({"type": 99, "delayMs": 150})"));
  const Run first = PlayScript();
  const Run second = PlayScript();
  ASSERT_GT(first.tapFrame, 0);
  ASSERT_GT(first.replyFrame, first.tapFrame);
  EXPECT_EQ(second.tapFrame, first.tapFrame);
  EXPECT_EQ(second.replyFrame, first.replyFrame);
  // Started on the queue's next tenth frame, answered in the frame after it.
  EXPECT_EQ(first.replyFrame % QxNetworkManagerHelperV2::INTERVAL_CHECK_FROM, 1);
  EXPECT_EQ(server->RequestLog().size(), 2u);
}

}  // namespace
}  // namespace nv1::game
