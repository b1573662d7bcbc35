// Rewarded adverts through the advert manager on the local advert service: its answers come
// from a worker thread and are posted to the main thread, its adverts expire, and a show ends
// as the service's options say. The viewer is a scripted stand-in for the panel (the panel
// itself is tested on the real package); everything above it is the game's.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalAdvertService.h"
#include "src/app/QxMessenger.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxItemGroup.h"
#include "src/data/QxStage.h"
#include "src/online/Nv1LocalAdvertPlatform.h"
#include "src/online/Nv1PlaceholderRewardedAdService.h"
#include "src/online/Nv1QxAdManagerRewardedAdService.h"
#include "src/online/Nv1RewardedAdRewardUtility.h"
#include "src/online/QxAdManager.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

// Has to match the frame time StepFrames uses by default, or Seconds would pass a different amount
// of game time than it says.
constexpr int kFramesPerSecond = 60;

class RewardedAdvertsTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ::setenv("NV1_REWARDED_AD_UNIT_ID", "test-unit", 1);
    // The manager and QxAd_Corvo keep their state beyond a single test, so both are reset on
    // either side of it.
    QxAdManager::ResetForTests();
    QxAd_Corvo::ResetForTests();
  }
  void TearDown() override {
    // The rewarded service is destroyed before the resets, so it no longer listens when the
    // manager beneath it is cleared.
    service_.reset();
    QxAdManager::ResetForTests();
    QxAd_Corvo::ResetForTests();
    ::unsetenv("NV1_REWARDED_AD_UNIT_ID");
    EngineFixture::TearDown();
  }

  // The local service with a viewer that waits for the test to end the advert.
  void Install(LocalAdvertOptions options) {
    // The viewer shows nothing: it keeps the presentation for EndAdvert and answers whether a
    // panel opened. The presentation is kept even when that answer is false.
    advertService_ = std::make_shared<LocalAdvertService>(options, [this](LocalAdvertService::Presentation p) {
      presented_ = std::move(p);
      return presenterWorks_;
    });
    // The order matters: InitAd starts the network on the service that is set at this point, and
    // the listener is added before any frame runs so that changes_ also catches the first
    // availability.
    QxAd_Corvo::SetService(advertService_);
    QxAdManager::Instance().InitAd();
    service_ = std::make_unique<Nv1QxAdManagerRewardedAdService>();
    service_->AddAvailabilityChanged([this](bool ready) { changes_.push_back(ready); });
  }
  // Adding 0.5 rounds to the nearest frame. Without it a product just below a whole number, say
  // 125.9999 for 2.1 s, would be cut to 125 frames instead of 126.
  void Seconds(double seconds) { StepFrames(int(seconds * kFramesPerSecond + 0.5)); }
  // The viewer watches to the end (earned) or closes the panel.
  void EndAdvert(bool earned) {
    ASSERT_TRUE(presented_.has_value() && presented_->finished);
    auto finished = std::move(presented_->finished);
    // Emptied before the callback runs, so a presentation that starts from inside the callback
    // would not be wiped afterwards.
    presented_.reset();
    finished(earned);
  }

  std::shared_ptr<LocalAdvertService> advertService_;
  std::unique_ptr<Nv1QxAdManagerRewardedAdService> service_;
  std::optional<LocalAdvertService::Presentation> presented_;
  bool presenterWorks_ = true;
  std::vector<bool> changes_;
};

TEST_F(RewardedAdvertsTest, AnAdvertLoadsAfterItsLatencyFromAWorkerThreadAndIsReportedReadyOnce) {
  Install({.loadLatencySeconds = 2});
  StepFrames(2);  // the service is up and the first load starts
  EXPECT_EQ(advertService_->LoadCount(), 1);
  auto request = service_->RequestAsync(CancellationToken::None());
  EXPECT_TRUE(request.IsCompletedSuccessfully()) << "a request does not wait for the advert";
  EXPECT_EQ(advertService_->LoadCount(), 1) << "the throttle keeps a second load from starting";
  EXPECT_FALSE(service_->IsReady());
  // The 0.1 s beyond the latency leaves frames for the worker's answer to be posted to the main
  // thread and handled there.
  Seconds(2.1);
  EXPECT_TRUE(service_->IsReady());
  EXPECT_TRUE(QxAdManager::Instance().IsAdReady(QX_CORVO_TYPE::AD_NONE));
  EXPECT_EQ(changes_, std::vector<bool>{true});
  // A second load event with nothing changed says nothing.
  QxMessenger::Broadcast<QX_CORVO_TYPE>("EVENT_REWARDED_AD_LOADED", QX_CORVO_TYPE::AD_NONE);
  StepFrames(1);
  EXPECT_EQ(changes_, std::vector<bool>{true});
}

TEST_F(RewardedAdvertsTest, TheServiceAnswersFromAWorkerThreadThatIsNotTheMainThread) {
  LocalAdvertService service({.loadLatencySeconds = 0}, nullptr);
  std::thread::id loadedOn, initialisedOn;
  service.Initialize([&] { initialisedOn = std::this_thread::get_id(); });
  service.LoadRewardedAd("unit", [&](const std::string&, std::shared_ptr<RewardedAdvert>) {
    loadedOn = std::this_thread::get_id();
    EXPECT_FALSE(MainThreadDispatcher::IsMainThread());
  });
  StepFrames(2);
  // A default-made id belongs to no thread, so these two checks prove that the callbacks ran at
  // all. Without them the comparison with the main thread would also pass for a callback that
  // never came.
  EXPECT_NE(initialisedOn, std::thread::id());
  EXPECT_NE(loadedOn, std::thread::id());
  EXPECT_NE(loadedOn, std::this_thread::get_id());
}

TEST_F(RewardedAdvertsTest, LoadsAreThrottledToOneStartEveryTwentySeconds) {
  Install({.loadLatencySeconds = 0.5, .loadsSucceed = false});
  StepFrames(2);
  EXPECT_EQ(advertService_->LoadCount(), 1);
  Seconds(5);
  QxAdManager::Instance().LoadRewardedAd(QX_CORVO_TYPE::AD_NONE);
  // The first load failed after half a second, long before this call, so a failure does not
  // shorten the wait for the next start.
  EXPECT_EQ(advertService_->LoadCount(), 1) << "5 s after the first start";
  Seconds(16);
  QxAdManager::Instance().LoadRewardedAd(QX_CORVO_TYPE::AD_NONE);
  EXPECT_EQ(advertService_->LoadCount(), 2) << "21 s after the first start";
  EXPECT_FALSE(service_->IsReady());
}

TEST_F(RewardedAdvertsTest, AFailedLoadIsLoggedOnTheServiceThreadAndLeavesTheNetworkUnlisted) {
  LogCapture log;
  Install({.loadLatencySeconds = 0.5, .loadsSucceed = false});
  Seconds(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Rewarded ad failed to load an ad with error : "));
  EXPECT_TRUE(QxAdManager::Instance().qxAdList.empty());
  // With no advert loaded the returned task is already complete and carries Failed with a message.
  // The caller needs neither a frame nor an exception handler to learn of it.
  auto show = service_->ShowAsync(Nv1RewardedAdRewardType::Energy, CancellationToken::None());
  ASSERT_TRUE(show.IsCompleted());
  EXPECT_EQ(show.GetResult().Status(), Nv1RewardedAdShowStatus::Failed);
  EXPECT_EQ(show.GetResult().Message(), "激励广告尚未加载完成。");
}

// How a show ends, for each way the advert can end.
struct ShowCase {
  const char* name;
  LocalAdvertOutcome outcome;
  // What the viewer answers to the service; false plays a panel that could not be opened.
  bool presenterWorks;
  // Handed to the finished callback if there is a presentation to end.
  bool viewerWatchesToTheEnd;
  Nv1RewardedAdShowStatus status;
};

// Joins the fixture to the table of cases, so each row gets its own set-up and tear-down.
class RewardedAdvertShowTest : public RewardedAdvertsTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(RewardedAdvertShowTest, AShowAlwaysCompletesAndOnlyAWatchedAdvertIsCompleted) {
  const ShowCase& c = GetParam();
  presenterWorks_ = c.presenterWorks;
  Install({.loadLatencySeconds = 0.5, .watchSeconds = 4, .outcome = c.outcome});
  Seconds(1);
  ASSERT_TRUE(service_->IsReady());
  auto show = service_->ShowAsync(Nv1RewardedAdRewardType::Equipment, CancellationToken::None());
  // Readiness drops inside ShowAsync, before the advert has ended, so the same advert cannot be
  // offered twice while it plays.
  EXPECT_FALSE(service_->IsReady()) << "a show in progress clears the offer";
  EXPECT_EQ(changes_, (std::vector<bool>{true, false}));
  // In the NoPanel row the presentation exists although the viewer answered false. EndAdvert then
  // reports an end for a show that was already refused, and the status must remain Unavailable.
  if (presented_) {
    EXPECT_EQ(presented_->watchSeconds, 4);
    // An advert that closes itself does so 2 s into its 4 s; the other outcomes carry -1 in place
    // of a moment to close.
    EXPECT_EQ(presented_->closeAfterSeconds, c.outcome == LocalAdvertOutcome::Close ? 2 : -1);
    EndAdvert(c.viewerWatchesToTheEnd);
  }
  StepFrames(3);
  ASSERT_TRUE(show.IsCompleted()) << "the caller is never left waiting";
  EXPECT_EQ(show.GetResult().Status(), c.status) << show.GetResult().Message();
  // This is checked in all five rows, so an advert that failed to appear is used up just like a
  // watched one.
  EXPECT_FALSE(QxAdManager::Instance().IsAdReady(QX_CORVO_TYPE::AD_NONE)) << "a shown advert is not offered again";
}

// The name of each row becomes part of the test name, so it must be unique and made of letters,
// digits or underscores. ClosedByTheViewer and ClosedByTheAdvert end with the same status but
// reach it through different service outcomes.
INSTANTIATE_TEST_SUITE_P(
    Ends, RewardedAdvertShowTest,
    ::testing::Values(ShowCase{"Watched", LocalAdvertOutcome::Reward, true, true, Nv1RewardedAdShowStatus::Completed},
                      ShowCase{"ClosedByTheViewer", LocalAdvertOutcome::Reward, true, false,
                               Nv1RewardedAdShowStatus::Cancelled},
                      ShowCase{"ClosedByTheAdvert", LocalAdvertOutcome::Close, true, false,
                               Nv1RewardedAdShowStatus::Cancelled},
                      ShowCase{"FailsToShow", LocalAdvertOutcome::Fail, true, false,
                               Nv1RewardedAdShowStatus::Unavailable},
                      ShowCase{"NoPanel", LocalAdvertOutcome::Reward, false, false,
                               Nv1RewardedAdShowStatus::Unavailable}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(RewardedAdvertsTest, AnExpiredAdvertIsUnlistedSoTheOfferIsNotReadyAndARequestLoadsAgain) {
  Install({.loadLatencySeconds = 0.5, .lifetimeSeconds = 30});
  Seconds(1);
  ASSERT_TRUE(service_->IsReady());
  ASSERT_EQ(QxAdManager::Instance().qxAdList.size(), 1u);
  // The advert arrived about 0.5 s in and lives for 30 s, so at 31 s it has expired.
  Seconds(30);
  // Still listed, but it can no longer be shown: not ready, and off the list.
  EXPECT_FALSE(QxAdManager::Instance().IsAdReady(QX_CORVO_TYPE::AD_NONE));
  // The call above did the unlisting while it checked the advert, so this line has to come after
  // it.
  EXPECT_TRUE(QxAdManager::Instance().qxAdList.empty());
  auto request = service_->RequestAsync(CancellationToken::None());
  EXPECT_FALSE(service_->IsReady());
  // The first load started about 31 s ago, beyond the 20 s throttle, so the request is free to
  // start another one at once.
  EXPECT_EQ(advertService_->LoadCount(), 2);
  Seconds(1);
  EXPECT_TRUE(service_->IsReady());
  EXPECT_EQ(changes_, (std::vector<bool>{true, false, true}));
}

TEST_F(RewardedAdvertsTest, ACancelledShowStaysCancelledWhenTheRewardIsEarnedAfterwards) {
  Install({.loadLatencySeconds = 0.5});
  Seconds(1);
  CancellationTokenSource source;
  auto show = service_->ShowAsync(Nv1RewardedAdRewardType::Energy, source.Token());
  // Cancelling completes the caller's task but leaves the presentation open, so the viewer can
  // still report an end.
  source.Cancel();
  StepFrames(1);
  ASSERT_TRUE(show.IsCompleted());
  EXPECT_TRUE(show.IsCanceled());
  // The reward arrives for a task that is already final. The late result must neither replace the
  // cancelled state nor raise an error.
  EndAdvert(true);
  StepFrames(2);
  EXPECT_TRUE(show.IsCanceled());
}

TEST_F(RewardedAdvertsTest, ALoadAnsweredAfterTheServiceIsDisposedChangesNothing) {
  Install({.loadLatencySeconds = 1});
  StepFrames(2);
  service_->Dispose();
  // The repeated call is deliberate: disposing twice must do no harm.
  service_->Dispose();
  EXPECT_FALSE(service_->isMessengerSubscribed());
  Seconds(1.5);
  // The load belongs to the advert network, not to the service that was disposed, so it finishes
  // and its advert can be used by another service.
  EXPECT_TRUE(QxAdManager::Instance().IsAdReady(QX_CORVO_TYPE::AD_NONE)) << "the network has its advert";
  EXPECT_TRUE(changes_.empty()) << "the disposed service heard nothing";
  // A load event already posted for a service that is then destroyed is dropped too.
  auto other = std::make_unique<Nv1QxAdManagerRewardedAdService>();
  bool heard = false;
  other->AddAvailabilityChanged([&](bool) { heard = true; });
  MainThreadDispatcher::ResetForTests();  // the broadcast below then counts as from another thread
  // Joining the thread makes sure the event is posted before its receiver is destroyed. The next
  // frame then runs the posted event with the receiver gone, which is the case under test.
  std::thread([] {
    QxMessenger::Broadcast<QX_CORVO_TYPE>("EVENT_REWARDED_AD_LOADED", QX_CORVO_TYPE::AD_NONE);
  }).join();
  other.reset();
  StepFrames(1);
  EXPECT_FALSE(heard);
}

TEST_F(RewardedAdvertsTest, EquipmentPlaysAsAnEquipmentAdvertAndEnergyAsNone) {
  EXPECT_EQ(Nv1QxAdManagerRewardedAdService::MapRewardTypeToCorvoType(Nv1RewardedAdRewardType::Equipment),
            QX_CORVO_TYPE::AD_EQUIPMENT);
  EXPECT_EQ(Nv1QxAdManagerRewardedAdService::MapRewardTypeToCorvoType(Nv1RewardedAdRewardType::Energy),
            QX_CORVO_TYPE::AD_NONE);
}

TEST_F(RewardedAdvertsTest, ThePlaceholderReportsReadyButNeverShows) {
  Nv1PlaceholderRewardedAdService placeholder;
  int told = 0;
  placeholder.AddAvailabilityChanged([&](bool ready) { told += ready; });
  placeholder.RequestAsync(CancellationToken::None());
  placeholder.RequestAsync(CancellationToken::None());
  // Adding the bool counts the calls that said ready. Both requests are announced, whereas the
  // service on the real manager speaks up just when its availability changes.
  EXPECT_EQ(told, 2);
  auto show = placeholder.ShowAsync(Nv1RewardedAdRewardType::Equipment, CancellationToken::None());
  EXPECT_EQ(show.GetResult().Status(), Nv1RewardedAdShowStatus::Unavailable);
  EXPECT_EQ(show.GetResult().Message(), "激励广告 SDK 尚未接入，未播放 Equipment 广告。");
}

TEST_F(RewardedAdvertsTest, TheSettingsChooseNoAdvertsByDefaultAndRefuseWhatTheyDoNotUnderstand) {
  // Holds as long as NV1_ADVERTS is not set in the environment the tests are started from.
  EXPECT_EQ(Nv1LocalAdvertPlatform::CreateFromSettings(), nullptr);
  ::setenv("NV1_ADVERTS", "local", 1);
  ::setenv("NV1_LOCAL_ADVERT_OUTCOME", "close", 1);
  auto local = Nv1LocalAdvertPlatform::CreateFromSettings();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->options().outcome, LocalAdvertOutcome::Close);
  // The watch time was not set, so this is its default.
  EXPECT_EQ(local->options().watchSeconds, 5);
  LogCapture log;
  ::setenv("NV1_LOCAL_ADVERT_WATCH_SECONDS", "soon", 1);
  // A setting that is not a number gives no service at all instead of falling back to the default
  // of 5, and the logged error names the variable to correct.
  EXPECT_EQ(Nv1LocalAdvertPlatform::CreateFromSettings(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NV1_LOCAL_ADVERT_WATCH_SECONDS"));
  ::setenv("NV1_ADVERTS", "cloud", 1);
  EXPECT_EQ(Nv1LocalAdvertPlatform::CreateFromSettings(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NV1_ADVERTS"));
  // Left in place, these settings would carry over into later tests of the same process.
  for (const char* name : {"NV1_ADVERTS", "NV1_LOCAL_ADVERT_OUTCOME", "NV1_LOCAL_ADVERT_WATCH_SECONDS"}) ::unsetenv(name);
}

}  // namespace
}  // namespace nv1::game
