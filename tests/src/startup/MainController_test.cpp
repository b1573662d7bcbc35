/*
 * Drives the main controller through start-up, scene changes, pausing, quitting and failures by
 * stepping frames. A test usually writes a package, builds the controller's objects as the
 * start-up scene would, and steps frames until the captured log reports the end of start-up; the
 * log also shows the order of the steps and the reason for a failure. Controller, services and
 * scene flags are static and shared, so they are reset around each test. The package and the
 * controller's references must be in place before the first frame is stepped.
 */
#include "src/startup/MainController.h"

#include <gtest/gtest.h>
#include <link.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "engine/assets/PackageFixture.h"
#include "engine/audio/AudioTestSounds.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/TaskScheduler.h"
#include "engine/platform/SdlLibrary.h"
#include "engine/platform/TextLibraries.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/data/MusicManager.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/Nv1QuillboxService.h"
#include "src/startup/Nv1RunFailureView.h"
#include "src/startup/Nv1StartupView.h"
#include "src/app/QxDefine.h"
#include "src/startup/QxMainController.h"
#include "src/app/QxUtility.h"
#include "src/battle/Nv1BattleTargetingSettings.h"
#include "src/data/DataTestKeys.h"
#include "src/data/GameData.h"
#include "src/data/Nv1SaveCodec.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxDataManager.h"
#include "src/online/QxAdManager.h"
#include "src/online/QxIapManager.h"
#include "src/online/QxIapManager_QxGame.h"
#include "src/online/QxInfoManager.h"
#include "src/online/QxNetworkManagerV2.h"
#include "src/online/QxSNSGameCenter.h"
#include "src/ui/CloudReview.h"
#include "support/EngineFixture.h"
#include "support/StartupStatics.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

// Must be installed on the machine that runs the tests; ReadFile gives an empty string for a file
// it cannot open, so a missing font shows only later, in the start-up that uses it.
constexpr const char* kLatinFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives a test its own data folder for settings and saves, the registered scenes, a built-in
// settings file and a running log capture. It makes no controller and writes no package: a test
// does these itself and may leave either out to arrange its case.
class MainControllerTest : public nv1::testing::PackageFixtureOn<nv1::testing::EngineFixture> {
 protected:
  void SetUp() override {
    PackageFixtureOn::SetUp();
    // The reset comes before the settings, paths, scenes and keys below, so that it cannot clear
    // what this test sets up.
    ResetGame();
    StoredSettings::Open(data_.path().string());
    Application::SetPersistentDataPath(data_.path().string());
    Screen::SetSize(1334, 750);
    SceneManager::RegisterScene("GameScene", [](Scene&) { SceneObject::Create("Battle"); });
    // SetUp runs after the object is fully constructed, so this virtual call reaches a derived
    // fixture's answer; from a constructor it would not.
    if (RegistersCity()) SceneManager::RegisterScene("MainScene", [](Scene&) { SceneObject::Create("City"); });
    // Keep the engine's log on after the start-up configuration, so the test sees every line.
    folder_.Write("builtin/index.json", BuiltinIndex());
    folder_.Write("builtin/res/QxSO_InitInfo_1", kInitInfo);
    log_ = std::make_unique<LogCapture>();
    Nv1SaveCodec::SetKeys(game::testing::TestSaveKeys());
  }
  void TearDown() override {
    log_.reset();
    ResetGame();
    PackageFixtureOn::TearDown();
  }

  virtual bool RegistersCity() const { return true; }

  static constexpr std::string_view kInitInfo = R"({"$type": "QxSO_InitInfo", "isVireoDebugLog": true})";
  // Size and hash are computed from kInitInfo itself, so a change of the settings text needs no
  // change here; the entry's file must name the place where SetUp writes that text.
  static std::string BuiltinIndex() {
    AssetManifest index{std::string(AssetManifest::kBuiltinFormat)};
    AssetEntry entry;
    entry.path = "QxSO_InitInfo_1";
    entry.kind = "settings";
    entry.file = "builtin/res/QxSO_InitInfo_1";
    entry.size = kInitInfo.size();
    entry.hash = AssetManifest::HashBytes(kInitInfo);
    index.Add(entry);
    return index.ToJson();
  }

  static void ResetGame() { nv1::testing::ResetStartupStatics(); }

  // What the saves left on disk: 0 without a save, 1 with a save and no backup (one save), 2
  // with both (two or more).
  static int SavesOnDisk() {
    if (!std::filesystem::exists(GameData::GetGameDataSavePath())) return 0;
    return std::filesystem::exists(GameData::GetGameDataBackupPath()) ? 2 : 1;
  }


 public:
  // A package with the Latin font, the one every language without its own uses.
  void WriteGoodPackage() {
    Add("Assets/QxRes/Font/LiberationSans.ttf", "font", ReadFile(kLatinFont));
    const std::vector<uint8_t> music = nv1::testing::WavBytes(2.0);
    Add("Assets/QxRes/Audio/bgm1.wav", "audio", std::string(music.begin(), music.end()));
    WriteEmptyPackage();
  }
  // Writes whatever was added so far, so the package is empty only if nothing was added. Files
  // must be added before this call, which also makes the written folder the one in use.
  void WriteEmptyPackage() {
    WritePackage();
    PackageManager::UsePackageFolder(folder_.path());
  }
  // A public way to Add for the FailingStep functions, which are not members of the class.
  void AddPackageFile(const std::string& path, const std::string& kind, std::string_view bytes) {
    Add(path, kind, bytes);
  }

 protected:

  // The start-up scene as the package holds it: the controller, and under it the splash view
  // (inactive until it shows) with its image and failure line, and the run's failure cover.
  MainController* MakeController(bool withView = true, bool completeView = true) {
    SceneObject* root = SceneObject::Create("MainController");
    SceneObject* canvas = SceneObject::Create("StartupCanvas", root, TransformKind::Rect);
    canvas->SetActive(false);
    auto* view = canvas->AddComponent<Nv1StartupView>();
    view->launchImage = SceneObject::Create("LaunchImage", canvas, TransformKind::Rect)->AddComponent<Image>();
    SceneObject* failure = SceneObject::Create("FailureText", canvas, TransformKind::Rect);
    failure->SetActive(false);
    view->failureText = failure->AddComponent<Text>();
    // Two different sprites, so that a test can tell which one was chosen. Leaving out the tablet
    // sprite is what makes the view incomplete.
    view->phoneSprite = Sprite::Create(std::make_shared<Texture>(16, 9, Color32{1, 2, 3, 255}));
    if (completeView) view->tabletSprite = Sprite::Create(std::make_shared<Texture>(4, 3, Color32{4, 5, 6, 255}));
    // The references are assigned after the component is added, so no frame may be stepped until
    // this function returns; the controller uses them in the frames that follow.
    auto* controller = root->AddComponent<MainController>();
    if (withView) controller->startupView = view;
    SceneObject* cover = SceneObject::Create("RunFailureCanvas", root, TransformKind::Rect);
    cover->SetActive(false);
    controller->runFailureView = cover->AddComponent<Nv1RunFailureView>();
    controller->runFailureView->messageText =
        SceneObject::Create("Message", cover, TransformKind::Rect)->AddComponent<Text>();
    controller->quillboxPlayMode = static_cast<int32_t>(PackagePlayMode::Offline);
    return controller;
  }

  // Frames until start-up logged its end, either way.
  void RunStartup(int maxFrames = 3000) {
    // Running out of frames is not a failure here: the loop just ends, and the caller's checks on
    // the log have to notice it.
    for (int i = 0; i < maxFrames; ++i) {
      if (log_->Contains(LogLevel::Info, "Nv1 启动完成") || log_->Contains(LogLevel::Error, "Nv1 启动失败")) break;
      StepFrames(1);
    }
  }

  // Steps frames only while the task is open, so a switch refused at once costs none. The task
  // must finish within the limit, since its result is read in either case.
  template <class T>
  T Await(const Task<T>& task, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) StepFrames(1);
    return task.GetResult();
  }

  // Index of the first record holding the text, or -1.
  int IndexOf(std::string_view text) const {
    auto records = log_->Records();
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].message.find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

  nv1::testing::TempDirectory data_;
  std::unique_ptr<LogCapture> log_;
};

TEST_F(MainControllerTest, StartUpBringsTheServicesUpInOrderAndOpensTheCity) {
  WriteGoodPackage();
  MainController* controller = MakeController();
  // A Ref turns false when its object is destroyed, so the test can still ask about the splash and
  // the controller's object afterwards; a raw pointer could not be asked.
  Ref<Nv1StartupView> view = controller->startupView;
  Ref<SceneObject> root = controller->sceneObject();
  RunStartup();

  EXPECT_TRUE(log_->Contains(LogLevel::Info, "Nv1 启动完成: language=EN, money=0, cp=0, joinHero=0"))
      << (log_->Messages(LogLevel::Error).empty() ? "" : log_->Messages(LogLevel::Error).front());
  const int configuration = IndexOf("----QxDefine.ApplyInitInfo----");
  const int language = IndexOf("[Nv1Language] 启动语言来源=");
  const int font = IndexOf("[Nv1Font] 当前语言主字体已初始化");
  const int done = IndexOf("Nv1 启动完成");
  // A missing line gives -1. Checking the first index against 0 and then comparing each with the
  // next proves both that the four lines exist and that they came in this order.
  EXPECT_GE(configuration, 0);
  EXPECT_LT(configuration, language);
  EXPECT_LT(language, font);
  EXPECT_LT(font, done);

  EXPECT_EQ(MainController::Controller(), controller);
  ASSERT_TRUE(root) << "the controller's object survives the city's load";
  EXPECT_EQ(root->scene(), &SceneManager::KeptScene());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainScene");
  EXPECT_FALSE(controller->startupView) << "the splash is removed once the city is up";
  EXPECT_FALSE(view);
  EXPECT_NE(MainController::GameData(), nullptr);
  EXPECT_TRUE(QxUtility::IsReady());
  EXPECT_NE(QxNetworkManagerV2::Instance(), nullptr);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(Application::vSyncCount(), 0);
  EXPECT_TRUE(QxInfoManager::IsCatalogBuilt());
  EXPECT_TRUE(QxAdManager::Instance().isInit);
  EXPECT_TRUE(CloudReview::isInitialized);
  EXPECT_FALSE(MainController::isSceneTransitioning);
  EXPECT_FALSE(MainController::ConsumeMainMenuIsToNormalState()) << "the first city opens at its title";
  // Without a window or a sound device SDL is never loaded, nor anything it would pull in; and
  // text that is measured, never shaped nor drawn, loads no shaper and no bidirectional library.
  EXPECT_FALSE(SdlLibrary::LoadStarted());
  EXPECT_FALSE(HarfBuzzLibrary().LoadStarted());
  EXPECT_FALSE(FriBidiLibrary().LoadStarted());
  // Asks the loader itself instead of the library's own flag. dl_iterate_phdr calls the function
  // for each loaded object until one returns non-zero, and returns that last value, so 0 means no
  // loaded name holds libSDL2.
  const int sdlMapped = dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        return info->dlpi_name && std::string_view(info->dlpi_name).find("libSDL2") != std::string_view::npos ? 1 : 0;
      },
      nullptr);
  EXPECT_EQ(sdlMapped, 0);
}

TEST_F(MainControllerTest, TheSplashPicksItsPictureByTheScreensLongerSideOverItsShorter) {
  struct Case {
    int width, height;
    bool tablet;
  };
  // The cases sit on both sides of a ratio of 1.5, which itself takes the phone picture: 1500 /
  // 1000 = 1.5 is phone, 1490 / 1000 = 1.49 is tablet. The portrait sizes give the same answers,
  // as the longer side is divided by the shorter. 1334 / 750 is about 1.78 and 2048 / 1536 about
  // 1.33.
  for (const Case& c : {Case{1334, 750, false}, Case{1490, 1000, true}, Case{1500, 1000, false},
                        Case{1000, 1500, false}, Case{1000, 1490, true}, Case{2048, 1536, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Screen::SetSize(c.width, c.height);
    MainController* controller = MakeController();
    Nv1StartupView* view = controller->startupView.get();
    // Initialize is called directly and no frame is stepped, so only the view is tested, not the
    // start-up around it.
    ASSERT_TRUE(view->Initialize());
    EXPECT_EQ(view->launchImage->sprite(), c.tablet ? view->tabletSprite : view->phoneSprite);
    EXPECT_FALSE(view->launchImage->preserveAspect());
    EXPECT_TRUE(view->sceneObject()->activeSelf());
    Object::DestroyImmediate(controller->sceneObject());
  }
}

TEST_F(MainControllerTest, WithoutACompleteSplashTheControllerStopsBeforeTheServices) {
  struct Case {
    bool withView, completeView;
    const char* error;
  };
  for (const Case& c : {Case{false, true, "[MainController] InitScene 缺少 Nv1StartupView 静态引用。"},
                        Case{true, false, "[Nv1StartupView] prefab 静态引用不完整。"}}) {
    SCOPED_TRACE(c.error);
    // Both cases run in one test, so the static controller, the advertising state and the log are
    // cleared by hand; otherwise the second case would see the first one's.
    MainController::ResetForTests();
    QxAdManager::ResetForTests();
    log_->Clear();
    MainController* controller = MakeController(c.withView, c.completeView);
    StepFrames(3);
    ASSERT_EQ(log_->Count(LogLevel::Error), 1u);
    // The only error is also the last record of any level, which shows that nothing was logged
    // after the controller stopped.
    const LogRecord error = log_->Records().back();
    EXPECT_EQ(error.message, c.error);
    EXPECT_FALSE(error.context.empty()) << "the error names its object";
    EXPECT_FALSE(controller->enabled());
    EXPECT_EQ(MainController::Controller(), controller);
    EXPECT_NE(QxNetworkManagerV2::Instance(), nullptr) << "the queue's object comes before the splash";
    EXPECT_FALSE(QxAdManager::Instance().isInit) << "nothing after the splash runs";
    Object::DestroyImmediate(controller->sceneObject());
  }
}

TEST_F(MainControllerTest, ASecondControllerDestroysItsOwnObjectAndTheFirstKeepsItsState) {
  WriteGoodPackage();
  MainController* first = MakeController();
  RunStartup();
  std::shared_ptr<GameData> state = MainController::GameData();
  ASSERT_NE(state, nullptr);
  log_->Clear();
  Ref<SceneObject> second = MakeController()->sceneObject();
  StepFrames(2);
  EXPECT_FALSE(second) << "the copy destroyed its own object";
  EXPECT_EQ(MainController::Controller(), first);
  EXPECT_EQ(MainController::GameData(), state);
  EXPECT_FALSE(log_->Contains(LogLevel::Info, "----QxDefine.ApplyInitInfo----")) << "start-up does not run twice";
}

TEST_F(MainControllerTest, OneSceneTransitionRunsAtATimeAndHandsOverThePendingStage) {
  WriteGoodPackage();
  MakeController();
  RunStartup();
  Task<bool> first = MainController::SwitchToGameSceneAsync(101, true);
  // No frame has passed since the first call, so that switch still holds the claim. The refusal
  // comes back as an already completed task with the value false.
  Task<bool> second = MainController::SwitchToGameSceneAsync(202, false);
  ASSERT_TRUE(second.IsCompleted());
  EXPECT_FALSE(second.GetResult());
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[MainController] 忽略重复场景切换请求：GameScene。"));
  EXPECT_FALSE(Await(MainController::SwitchToMainSceneAsync())) << "the return waits its turn too";
  EXPECT_FALSE(MainController::pendingMainMenuIsToNormalState) << "a refused switch leaves the flag alone";
  EXPECT_TRUE(Await(first));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "GameScene");
  // 101, not 202: a refused switch must not overwrite the stage handed over by the one that runs.
  EXPECT_EQ(MainController::PendingStageId(), 101);
  EXPECT_TRUE(MainController::PendingIsTutorial());
  EXPECT_FALSE(MainController::isSceneTransitioning);

  EXPECT_TRUE(Await(MainController::SwitchToMainSceneAsync()));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainScene");
  EXPECT_EQ(MainController::PendingStageId(), 101) << "the pending stage keeps its value";
  // Reading the flag also clears it, so the second read gives false; one return to the city is
  // good for one reading.
  EXPECT_TRUE(MainController::ConsumeMainMenuIsToNormalState());
  EXPECT_FALSE(MainController::ConsumeMainMenuIsToNormalState());
}

// Leaves MainScene unregistered, so that loading it fails; the test can register it later to try
// again.
class MainControllerWithoutCityTest : public MainControllerTest {
 protected:
  bool RegistersCity() const override { return false; }
};

TEST_F(MainControllerWithoutCityTest, AFailedReturnToTheCityClearsTheMapFlagAndReleasesTheClaim) {
  EXPECT_FALSE(Await(MainController::SwitchToMainSceneAsync()));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[MainController] 无法启动场景加载：MainScene。"));
  EXPECT_FALSE(MainController::pendingMainMenuIsToNormalState);
  EXPECT_FALSE(MainController::isSceneTransitioning);
  SceneManager::RegisterScene("MainScene", [](Scene&) {});
  EXPECT_TRUE(Await(MainController::SwitchToMainSceneAsync()));
  EXPECT_TRUE(MainController::pendingMainMenuIsToNormalState);
}

TEST_F(MainControllerTest, PauseSavesOnceAndResumeRaisesItsEventBeforeThePauseEnds) {
  WriteGoodPackage();
  MainController* controller = MakeController();
  RunStartup();
  // Keeps what IsPaused answered at the moment of the event. A single true shows both that the
  // event came once and that the pause had not ended yet.
  std::vector<bool> pausedWhenRaised;
  auto listener = QxCallback<>::Bind([&] { pausedWhenRaised.push_back(controller->IsPaused()); });
  MainController::AddApplicationResumedListener(listener);

  controller->ResumeApplication();
  EXPECT_TRUE(pausedWhenRaised.empty()) << "a resume without a pause raises nothing";
  Application::SetPaused(true);
  // The platform's pause has already reached the controller, so this is a second request for the
  // same pause. A second save would have made a backup, and SavesOnDisk would give 2.
  controller->PauseApplication();
  EXPECT_EQ(SavesOnDisk(), 1);
  EXPECT_EQ(MusicManager::ExistingMusicManager(), nullptr) << "pausing never makes the music manager";
  EXPECT_TRUE(controller->IsPaused());
  Application::SetPaused(false);
  EXPECT_EQ(pausedWhenRaised, std::vector<bool>{true});
  EXPECT_FALSE(controller->IsPaused());

  MainController::RemoveApplicationResumedListener(listener);
  MusicManager::ShareMusicManager()->PlayMusic("bgm1", -1);
  ASSERT_NE(MusicManager::ExistingMusicManager()->MusicPlayer("bgm1"), nullptr);
  Application::SetPaused(true);
  EXPECT_EQ(MusicManager::ExistingMusicManager()->MusicPlayer("bgm1"), nullptr) << "the music stops in the background";
  Application::SetPaused(false);
  EXPECT_EQ(pausedWhenRaised.size(), 1u);
  // The second pause saved again, which left a backup beside the save.
  EXPECT_EQ(SavesOnDisk(), 2);
}

TEST_F(MainControllerTest, QuitBeforeThePlayerStateLoadedSavesNothingAndStillDisposesTheService) {
  WriteEmptyPackage();  // the font is missing: start-up stops after the asset service is up
  MainController* controller = MakeController();
  RunStartup();
  ASSERT_TRUE(controller->QuillboxService()->IsInitialized());
  ASSERT_EQ(MainController::GameData(), nullptr);
  const int32_t session = QxSNSGameCenter::sessionVersion();
  Application::DeliverQuit();
  EXPECT_EQ(SavesOnDisk(), 0);
  EXPECT_FALSE(controller->QuillboxService()->IsInitialized());
  EXPECT_EQ(QxSNSGameCenter::sessionVersion(), session + 1) << "the game service was shut down";
}

TEST_F(MainControllerTest, QuitAfterStartUpSaves) {
  WriteGoodPackage();
  MainController* controller = MakeController();
  RunStartup();
  Application::DeliverQuit();
  EXPECT_EQ(SavesOnDisk(), 1);
  EXPECT_FALSE(controller->QuillboxService()->IsInitialized());
}

// A screen ends the run: its reason shows over everything, the first one stays, and neither
// going to the background nor quitting saves what the failed screen may have left half done.
TEST_F(MainControllerTest, ARunThatCannotGoOnShowsItsReasonAndSavesNoMore) {
  WriteGoodPackage();
  MainController* controller = MakeController();
  RunStartup();
  ASSERT_NE(MainController::GameData(), nullptr);
  Nv1RunFailureView* cover = controller->runFailureView.get();
  EXPECT_FALSE(cover->sceneObject()->activeSelf());
  MainController::FailRun("the screen lacks its picture a.png");
  MainController::FailRun("a later failure");
  EXPECT_EQ(MainController::RunFailure(), "the screen lacks its picture a.png");
  EXPECT_TRUE(cover->sceneObject()->activeSelf());
  // rfind with position 0 gives 0 only if the text starts with the given words; what follows them
  // is left open.
  EXPECT_EQ(cover->messageText->text().rfind("The game cannot go on: the screen lacks its picture a.png", 0), 0u)
      << cover->messageText->text();
  EXPECT_NE(cover->messageText->font(), nullptr) << "the language's font";
  // Three occasions to save follow: the platform's pause, a direct pause request and the quit.
  // None may write a file.
  Application::SetPaused(true);
  controller->PauseApplication();
  Application::SetPaused(false);
  Application::DeliverQuit();
  EXPECT_EQ(SavesOnDisk(), 0);
}

TEST_F(MainControllerTest, TheExtraHeroSlotIsPaidOnceFromMoney) {
  EXPECT_FALSE(MainController::TryPurchaseExtraHeroSlot()) << "no player state";
  // Without a splash the controller stops before it loads a player state, so the test can put its
  // own in place.
  MainController* controller = MakeController(false);
  StepFrames(1);  // a controller without its splash stays live, disabled
  struct Case {
    const char* name;
    int32_t money;
    bool bought;
    bool result;
    int32_t moneyAfter;
    bool boughtAfter;
    int saves;
  };
  // The slot costs 2499: with 2498 the purchase is refused and the money stays, with 2499 it
  // leaves 0. A slot already bought gives true without a payment or a save.
  for (const Case& c : {Case{"already bought", 100, true, true, 100, true, 0},
                        Case{"one short", 2498, false, false, 2498, false, 0},
                        Case{"exactly enough", 2499, false, true, 0, true, 1}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(GameData::GetGameDataSaveDirectory());
    controller->gameData = std::make_shared<GameData>();
    controller->gameData->GrantMoney(c.money);
    controller->gameData->isBuySlot = c.bought;
    EXPECT_EQ(MainController::TryPurchaseExtraHeroSlot(), c.result);
    EXPECT_EQ(controller->gameData->money(), c.moneyAfter);
    EXPECT_EQ(controller->gameData->isBuySlot, c.boughtAfter);
    EXPECT_EQ(SavesOnDisk(), c.saves);
  }
}

TEST_F(MainControllerTest, TimesComeFromTheWallClockUnlessTheServerGaveOne) {
  // The clock is set in milliseconds: 1704067200123 becomes 1704067200.123 seconds for the current
  // time, and the server time falls back to the whole seconds, 1704067200.
  wallClock().Set(1704067200123);
  EXPECT_DOUBLE_EQ(MainController::GetCurrentTime(), 1704067200.123);
  EXPECT_FALSE(QxMainController::IsCurrentServerTimeValid());
  EXPECT_EQ(QxMainController::GetCurrentServerTime(), 1704067200);
  QxDefine::currentServerTime = 1800000000;
  EXPECT_TRUE(QxMainController::IsCurrentServerTimeValid());
  EXPECT_EQ(QxMainController::GetCurrentServerTime(), 1800000000);
}

TEST_F(MainControllerTest, ResumeListenersSubscribeSafelyFromManyThreads) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 100;
  std::atomic<int> calls{0};
  std::vector<std::vector<QxCallback<>>> handlers(kThreads);
  // The callbacks are all made before the threads start, so the threads only read these lists and
  // the listener registry is what they change together.
  for (auto& list : handlers)
    for (int i = 0; i < kPerThread; ++i) list.push_back(QxCallback<>::Bind([&calls] { ++calls; }));
  std::vector<std::thread> threads;
  // t is captured by value because the loop changes it while earlier threads are already running.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (const auto& h : handlers[t]) MainController::AddApplicationResumedListener(h);
      for (int i = 0; i < kPerThread; i += 2) MainController::RemoveApplicationResumedListener(handlers[t][i]);
    });
  for (auto& thread : threads) thread.join();
  // Each thread adds 100 and removes those at even places, 50 of them, so 8 x 50 = 400 stay.
  EXPECT_EQ(MainController::ApplicationResumedListenerCount(), size_t(kThreads * kPerThread / 2));

  // Through the controller: a resume after a pause calls each remaining handler once.
  MainController* controller = MakeController(false);
  StepFrames(1);
  controller->PauseApplication();
  controller->ResumeApplication();
  EXPECT_EQ(calls.load(), kThreads * kPerThread / 2);
}

TEST_F(MainControllerTest, TheFacadeRunsRoutinesOnTheControllerAcrossSceneLoads) {
  int started = 0;
  int finished = 0;
  // Runs up to the first NextFrame as soon as it is started, which is why started is 1 below
  // before any frame is stepped. It holds the counters by reference, so they must live until it
  // ends.
  auto routine = [&]() -> Task<> {
    ++started;
    co_await NextFrame();
    co_await NextFrame();
    ++finished;
  };
  QxMainControllerFacade::Shared().StartCoroutine(routine);
  EXPECT_EQ(started, 0) << "no controller: the routine never starts";
  EXPECT_FALSE(QxMainController::IsExistInstance());

  MakeController(false);
  StepFrames(1);
  QxMainControllerFacade::Shared().StartCoroutine({});
  QxMainController::Instance().StartCoroutine(routine);
  EXPECT_EQ(started, 1);
  SceneManager::LoadSceneAsync("GameScene");
  StepFrames(4);
  EXPECT_EQ(finished, 1) << "the controller's object is kept across the load, and so is the routine";
  EXPECT_FALSE(QxMainController::IsGameDataNotNull());
  EXPECT_EQ(QxMainControllerFacade::Shared().gameData(), nullptr);
  EXPECT_FALSE(QxMainControllerFacade::Shared().deviceModel().empty());
}

// Each step of StartGame that can fail, with how the test arranges it.
struct FailingStep {
  const char* name;
  // A plain function pointer, so the lambdas given for it cannot capture anything; they work
  // through the fixture passed in or through statics.
  void (*arrange)(MainControllerTest&);
  // Compared with the start of the last error, so a case may give only the part that is fixed.
  const char* failure;
  bool withCity = true;
};

class MainControllerFailingStepTest : public MainControllerTest, public ::testing::WithParamInterface<FailingStep> {
 protected:
  // Read during SetUp, so the parameter decides whether the city exists before arrange is called.
  bool RegistersCity() const override { return GetParam().withCity; }
};

TEST_P(MainControllerFailingStepTest, LogsItsReasonAndLeavesTheControllerAndTheSplashUp) {
  // The failure is arranged before the controller exists, because start-up uses the package and
  // the scene claim in the frames after it.
  GetParam().arrange(*this);
  MainController* controller = MakeController();
  Nv1StartupView* view = controller->startupView.get();
  RunStartup();
  const auto errors = log_->Messages(LogLevel::Error);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().rfind(GetParam().failure, 0), 0u) << errors.back();
  EXPECT_FALSE(log_->Contains(LogLevel::Info, "Nv1 启动完成"));
  EXPECT_TRUE(controller->enabled()) << "a failed start-up leaves the controller live and enabled";
  EXPECT_EQ(MainController::Controller(), controller);
  EXPECT_EQ(controller->startupView.get(), view) << "the splash stays";
  EXPECT_TRUE(view->failureText->sceneObject()->activeSelf());
  EXPECT_EQ(view->failureText->text().rfind("Start-up failed: ", 0), 0u);
  StepFrames(30);
  EXPECT_FALSE(log_->Contains(LogLevel::Info, "Nv1 启动完成")) << "nothing retries it";
}

// Each name becomes the end of a test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    StartGame, MainControllerFailingStepTest,
    ::testing::Values(
        FailingStep{"NoPackage",
                    [](MainControllerTest&) { PackageManager::UsePackageFolder("/nonexistent/nv1-package"); },
                    "Nv1 启动失败: "},
        FailingStep{"NoFont",
                    [](MainControllerTest& t) { t.WriteEmptyPackage(); },
                    "Nv1 启动失败: 当前语言主字体初始化失败。"},
        FailingStep{"ClaimRefused",
                    [](MainControllerTest& t) {
                      t.WriteGoodPackage();
                      // Set by hand, this looks like a scene change already under way, so start-up
                      // is refused the claim it needs to open the city.
                      MainController::isSceneTransitioning = true;
                    },
                    "Nv1 启动失败: Nv1 启动阶段无法取得主城场景切换所有权。"},
        FailingStep{"DamagedTable",
                    [](MainControllerTest& t) {
                      // A table in the package that is no table container stops the data step.
                      t.AddPackageFile("Assets/QxRes/GameData/Common/region.dat.bytes", "text", R"([{"regionId": 1}])");
                      // Comes after the damaged table is added, because this call also writes the
                      // package.
                      t.WriteGoodPackage();
                    },
                    "Nv1 启动失败: [Nv1Data] 正式数据表不是认证加密格式，path=Common/region.dat.bytes"},
        FailingStep{"NoCity", [](MainControllerTest& t) { t.WriteGoodPackage(); },
                    "Nv1 启动失败: Nv1 启动阶段加载 MainScene 失败。", false}),
    [](const ::testing::TestParamInfo<FailingStep>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nv1::game
