// The online services as start-up and quit call them: the task queue's object, the store
// catalogue and the products handed to the store, the advertising manager's start, and the
// game service's sign-in sessions.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "src/data/QxDataManager.h"
#include "src/online/QxAdManager.h"
#include "src/online/QxIapManager.h"
#include "src/online/QxIapManager_QxGame.h"
#include "src/online/QxInfoManager.h"
#include "src/online/QxNetworkManagerV2.h"
#include "src/online/QxSNSGameCenter.h"
#include "src/online/IapRows.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

// The services tested here keep their state in statics, so they are reset both before and after a
// test; a product, platform or queued report left by one test would otherwise show up in the next.
class StartupServicesTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ResetServices();
  }
  void TearDown() override {
    ResetServices();
    EngineFixture::TearDown();
  }
  static void ResetServices() {
    QxNetworkManagerV2::ResetForTests();
    QxInfoManager::ResetForTests();
    QxIapManager::ResetForTests();
    QxIapManager_QxGame::ResetForTests();
    QxAdManager::ResetForTests();
    QxAd_Corvo::ResetForTests();
    QxSNSGameCenter::ResetForTests();
    QxDataManager::ResetShareDataManager();
  }
  // Appends straight to the shared data table, so rows keep the order of the calls and may repeat
  // an id. Tests add their rows before the catalogue is first used or rebuilt.
  static void AddProduct(int32_t id, const std::string& productId, float dollars, int32_t money, int32_t cp) {
    QxDataManager::ShareDataManager()->iapArray.push_back(MakeIapRow(id, productId, dollars, money, cp));
  }
};

TEST_F(StartupServicesTest, TheTaskQueueObjectIsMadeOnceAndOutlivesSceneLoads) {
  SceneManager::RegisterScene("Next", [](Scene&) {});
  EXPECT_TRUE(QxNetworkManagerV2::Init());
  QxNetworkManagerHelperV2* helper = QxNetworkManagerV2::Instance()->networkHelper();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->sceneObject()->name(), "QxNetworkManager");
  EXPECT_TRUE(QxNetworkManagerV2::Init());
  EXPECT_EQ(QxNetworkManagerV2::Instance()->networkHelper(), helper) << "a later call makes nothing";
  SceneManager::LoadSceneAsync("Next");
  // The load is asynchronous, so frames are stepped before looking. The search by type below then
  // shows that the helper's object is still alive, which the kept pointer alone could not.
  StepFrames(2);
  EXPECT_EQ(QxNetworkManagerV2::Instance()->networkHelper(), helper);
  EXPECT_EQ(SceneManager::FindFirstObjectOfType<QxNetworkManagerHelperV2>(), helper);
}

TEST_F(StartupServicesTest, TheCatalogueTakesTheProductsThatTheStoreSellsInTableOrder) {
  AddProduct(201, "coins.small", 4.99f, 500, 0);
  AddProduct(202, "", 9.99f, 1200, 0);          // no store id: never sold
  AddProduct(203, "cp.pack", 1.5f, 0, 30);
  AddProduct(204, "nothing", 2.0f, 0, 0);       // grants nothing
  AddProduct(205, "coins.small", 19.99f, 3000, 0);
  AddProduct(201, "coins.big", 99.0f, 20000, 0);  // same id later: replaces, keeps its place
  // The first lookup builds the catalogue without an explicit call. The price loses its fraction:
  // 1.5 becomes 1, and 19.99 below becomes 19.
  EXPECT_EQ(QxInfoManager::GetIapInfoById(203)->costDollar, 1) << "built on first use";
  // Rebuilding over a catalogue that already exists must give the same three products again, not
  // add to them.
  QxInfoManager::RebuildFromDataTable();
  std::vector<int64_t> ids;
  for (const auto& [id, info] : QxInfoManager::IapInfoById()) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int64_t>{201, 203, 205}));
  EXPECT_EQ(QxInfoManager::GetIapInfoById(201)->productId, "coins.big");
  EXPECT_EQ(QxInfoManager::GetIapInfoById(205)->costDollar, 19);
  EXPECT_EQ(QxInfoManager::GetIapInfoById(202), nullptr);
  // Two rows carried this store id, but the later row for 201 changed that product to coins.big,
  // so 205 is the one left under it.
  EXPECT_EQ(QxInfoManager::GetAllIapInfoByProductId("coins.small").size(), 1u);
  EXPECT_TRUE(QxInfoManager::GetAllIapInfoByProductId("absent").empty());

  LogCapture log;
  EXPECT_TRUE(QxIapManager::Instance().Init());
  // The request follows the catalogue's order 201, 203, 205. coins.big comes first although its
  // row is the table's last, because it took over the place of the earlier 201.
  EXPECT_EQ(QxIapManager_QxGame::Instance().requestedProductIds(),
            (std::vector<std::string>{"coins.big", "cp.pack", "coins.small"}));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "InitProduct 开始初始化Product..."));
}

TEST_F(StartupServicesTest, AnEmptyCatalogueRegistersNothingWithTheStore) {
  QxInfoManager::RebuildFromDataTable();
  // Built and empty are different states: a build from an empty table still counts as done.
  EXPECT_TRUE(QxInfoManager::IsCatalogBuilt());
  LogCapture log;
  EXPECT_TRUE(QxIapManager::Instance().Init());
  EXPECT_TRUE(QxIapManager_QxGame::Instance().requestedProductIds().empty());
  EXPECT_FALSE(log.Contains(LogLevel::Info, "InitProduct"));
  auto started = QxIapManager_QxGame::Instance().Initialize_Async();
  EXPECT_TRUE(started.IsCompletedSuccessfully());
}

// An advertising service whose initialisation completes when the test says so.
class FakeAdvertisingService final : public AdvertService {
 public:
  void Initialize(std::function<void()> completed) override {
    ++starts;
    completion = std::move(completed);
  }
  // Counts the request and drops the callback, so no advert is ever reported as loaded.
  void LoadRewardedAd(const std::string&, LoadCompleted) override { ++loads; }
  int loads = 0;
  int starts = 0;
  std::function<void()> completion;
};

TEST_F(StartupServicesTest, TheAdvertisingManagerStartsItsNetworkOnceAndHearsBackOnTheMainThread) {
  auto service = std::make_shared<FakeAdvertisingService>();
  // The fake goes in before InitAd, which is what starts the network's service; the second InitAd
  // must not reach it again.
  QxAd_Corvo::SetService(service);
  QxAdManager& manager = QxAdManager::Instance();
  manager.InitAd();
  manager.InitAd();
  EXPECT_EQ(service->starts, 1);
  EXPECT_TRUE(manager.isInit);
  EXPECT_TRUE(manager.qxCorvo->hasMainThreadContext);
  // Calling an empty std::function throws, so the test stops here if the service was given no
  // callback.
  ASSERT_TRUE(service->completion);
  service->completion();  // as from the service's own thread: the work waits for the main thread
  // The completion has only been queued; the first advert is requested when the next frame runs
  // the queue.
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 1u);
  StepFrames(1);
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
  EXPECT_EQ(service->loads, 1) << "the network asks for its first advert once the service is up";
  EXPECT_FALSE(manager.IsAdReady(QX_CORVO_TYPE::AD_NONE));
}

TEST_F(StartupServicesTest, TheAdvertListKeepsEachNetworkOnceAndPlaysNothingWhenEmpty) {
  QxAdManager& manager = QxAdManager::Instance();
  bool played = false;
  int notShown = 0;
  manager.PlayAd(QX_CORVO_TYPE::AD_GOLD, [&] { played = true; }, [&](QxAdPlayEnd end) {
    // Adds one for NotShown and nothing for another ending, so the count of 1 below means that
    // this ending was reported exactly once.
    notShown += end == QxAdPlayEnd::NotShown;
  });
  EXPECT_FALSE(played);
  EXPECT_EQ(notShown, 1) << "the play ends at once rather than never";
  manager.AddIQxAd(manager.qxCorvo.get());
  manager.AddIQxAd(manager.qxCorvo.get());
  manager.AddIQxAd(nullptr);
  EXPECT_EQ(manager.qxAdList.size(), 1u);
  manager.RemoveIQxAd(nullptr);
  EXPECT_EQ(manager.qxAdList.size(), 1u);
  // Listed without an advert it can show: not ready, and taken off the list.
  EXPECT_FALSE(manager.IsAdReady(QX_CORVO_TYPE::AD_EQUIPMENT));
  EXPECT_TRUE(manager.qxAdList.empty());
  manager.AddIQxAd(manager.qxCorvo.get());
  manager.RemoveIQxAd(manager.qxCorvo.get());
  EXPECT_TRUE(manager.qxAdList.empty());
}

// A platform game service whose authentication the test completes.
class FakeGameService final : public IQxSNSPlatform {
 public:
  bool IsLocalUserAuthenticated() const override { return authenticated; }
  std::string LocalUserId() const override { return "player-1"; }
  void Authenticate(std::function<void(bool, std::string)> completed) override {
    // Throws before anything is counted or kept, so a refused start leaves no callback behind to
    // complete.
    if (refuse) throw std::runtime_error("no service");
    ++starts;
    pending = std::move(completed);
  }
  void ReportScore(int64_t, const std::string&, std::function<void(bool)>) override {}
  void ReportProgress(const std::string&, double, std::function<void(bool)>) override {}
  void ShowLeaderboardUI() override {}
  void ShowAchievementsUI() override {}
  // Needs a callback stored by Authenticate. The new state is set first, so the callback already
  // sees it, and the callback is moved out before the call, so that an Authenticate from inside it
  // could store a new one.
  void Complete(bool success) {
    authenticated = success;
    auto completed = std::move(pending);
    completed(success, success ? "" : "cancelled");
  }
  bool authenticated = false;
  bool refuse = false;
  int starts = 0;
  std::function<void(bool, std::string)> pending;
};

TEST_F(StartupServicesTest, WithoutAGameServiceSignInDoesNothingAndReportsWaitUntilShutdown) {
  QxSNSGameCenter::Login();
  EXPECT_TRUE(QxSNSGameCenter::isShutdown());
  // Of these five reports two are queued, in order: the first with its 150 percent cut to 100, and
  // the score of 30. Zero progress, an empty id and a zero score are dropped.
  QxSNSGameCenter::SubmitAchievement("title.first", 150);
  QxSNSGameCenter::SubmitAchievement("title.none", 0);
  QxSNSGameCenter::SubmitAchievement("");
  QxSNSGameCenter::SubmitScore(0, "board");
  QxSNSGameCenter::SubmitScore(30, "com.qxgames.nv.arena");
  ASSERT_EQ(QxSNSGameCenter::taskQueue().size(), 2u);
  EXPECT_EQ(std::get<QxSNSAchievementInfo>(QxSNSGameCenter::taskQueue()[0]).percentComplete, 100.0);
  EXPECT_EQ(std::get<QxSNSLeaderboardInfo>(QxSNSGameCenter::taskQueue()[1]).score, 30);
  QxSNSGameCenter::Shutdown();
  EXPECT_TRUE(QxSNSGameCenter::taskQueue().empty());
  EXPECT_EQ(QxSNSGameCenter::sessionVersion(), 1);
}

TEST_F(StartupServicesTest, SignInCallbacksOfAnEndedSessionAreIgnored) {
  auto platform = std::make_shared<FakeGameService>();
  QxSNSGameCenter::SetPlatform(platform);
  QxSNSGameCenter::Login();
  QxSNSGameCenter::Login();
  EXPECT_EQ(platform->starts, 1) << "one authentication at a time";
  EXPECT_TRUE(QxSNSGameCenter::isAuthenticating());
  QxSNSGameCenter::Shutdown();
  // The platform now counts the player as authenticated, yet the callback was made for the session
  // that Shutdown ended, so it does not sign the player in.
  platform->Complete(true);
  EXPECT_FALSE(QxSNSGameCenter::isLogin()) << "the answer belongs to the session before the shutdown";

  QxSNSGameCenter::Login();
  EXPECT_TRUE(QxSNSGameCenter::isLogin()) << "an authenticated player signs in at once";
  EXPECT_EQ(QxSNSGameCenter::GetCurrentPlayerID(), "player-1");

  QxSNSGameCenter::Shutdown();
  // Takes the player back to unauthenticated, so that the next Login has to ask the platform again
  // and a new callback waits for Complete.
  platform->authenticated = false;
  QxSNSGameCenter::Login();
  LogCapture log;
  platform->Complete(false);
  EXPECT_FALSE(QxSNSGameCenter::isLogin());
  EXPECT_FALSE(QxSNSGameCenter::isAuthenticating());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[QxSNSGameCenter] 平台玩家认证失败：cancelled"));
}

TEST_F(StartupServicesTest, ASignInThatCannotStartClearsItsFlags) {
  auto platform = std::make_shared<FakeGameService>();
  platform->refuse = true;
  QxSNSGameCenter::SetPlatform(platform);
  LogCapture log;
  QxSNSGameCenter::Login();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[QxSNSGameCenter] 启动平台认证失败：no service"));
  EXPECT_FALSE(QxSNSGameCenter::isAuthenticating());
  EXPECT_FALSE(QxSNSGameCenter::isLogin());
  // Only the authentication failed: the session itself stays open, unlike after a Login without
  // any platform.
  EXPECT_FALSE(QxSNSGameCenter::isShutdown());
}

}  // namespace
}  // namespace nv1::game
