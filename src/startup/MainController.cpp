/*
 * Runs start-up, scene switches, and the saves made on pause and quit. Start claims the place of
 * the one live controller, connects the player state to the services it calls, and launches a
 * routine that prepares assets, font and player data before loading the first scene. Other code
 * reaches the player state through the live controller. A scene switch must first win a claim,
 * which the load releases when it ends. A failure in start-up or later in the run is recorded, and
 * that record stops the automatic saves.
 */
#include "src/startup/MainController.h"

#include <exception>

#include "engine/assets/PackageSettings.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Waits.h"
#include "src/anim/Nv1FlashAvatarRuntimeUtility.h"
#include "src/data/MusicManager.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/Nv1QuillboxService.h"
#include "src/startup/Nv1RunFailureView.h"
#include "src/startup/Nv1StartupView.h"
#include "src/startup/QxMainController.h"
#include "src/app/QxCSharpSingleton.h"
#include "src/app/QxDefine.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/battle/Nv1BattleTargetingSettings.h"
#include "src/data/GameData.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxDataManager.h"
#include "src/online/Nv1LocalAdvertPlatform.h"
#include "src/online/QxAdManager.h"
#include "src/online/QxIapManager.h"
#include "src/online/QxIapManager_QxGame.h"
#include "src/online/QxReportManager_ForIapExchangeSuccess.h"
#include "src/online/QxInfoManager.h"
#include "src/online/QxNetworkManagerV2.h"
#include "src/online/Nv1LocalGameServicePlatform.h"
#include "src/online/QxSNSGameCenter.h"
#include "src/ui/CloudReview.h"

namespace nv1::game {

namespace {

// Charged in the player state's own money, through TrySpendMoney.
constexpr int32_t kExtraHeroSlotPrice = 2499;

// The catalogue product as the player state's bookkeeping reads it.
std::optional<Nv1IapProduct> ToIapProduct(const std::shared_ptr<QxIapInfo>& info) {
  // A lookup that found nothing arrives as a null pointer and leaves as nullopt, so the player
  // state never handles the catalogue's pointers.
  if (!info) return std::nullopt;
  return Nv1IapProduct{info->iapId,    info->productId, info->costDollar, info->gotMoney, info->gotCp,
                       info->isOnceTimeBuy, info->isFirstPurchaseDouble, info->firstPurchaseBonusMoney,
                       info->firstPurchaseBonusCp};
}

}  // namespace

MainController::MainController() : quillboxService(std::make_shared<Nv1QuillboxService>()) {}

MainController::~MainController() = default;

// ---- static members -----------------------------------------------------------------------

std::shared_ptr<GameData> MainController::GameData() {
  MainController* live = Controller();
  // Callers must expect null: there is no live controller before Start, and its gameData is empty
  // until InitData has loaded the save.
  return live ? live->gameData : nullptr;
}

bool MainController::SaveGameData() {
  MainController* live = Controller();
  // False also when there is nothing to save yet, not only when the write fails.
  return live && live->gameData && game::GameData::SaveGameData(live->gameData);
}

// Seconds with a fraction: 1500 ms gives 1.5.
double MainController::GetCurrentTime() { return static_cast<double>(Clock::NowUtcMilliseconds()) / 1000.0; }

// A published list is never changed. Each addition builds a new list and swaps it in, so a raise
// already walking the old one is not disturbed. Adding the same handler twice makes it run twice.
void MainController::AddApplicationResumedListener(const QxCallback<>& handler) {
  if (!handler) return;
  std::shared_ptr<const Handlers> current = applicationResumed.load();
  std::shared_ptr<const Handlers> next;
  do {
    // If another thread swapped the list first, the exchange loads that newer list into current
    // and the loop copies again, so neither change is lost.
    auto combined = std::make_shared<Handlers>(current ? *current : Handlers{});
    combined->push_back(handler);
    next = std::move(combined);
  } while (!applicationResumed.compare_exchange_weak(current, next));
}

void MainController::RemoveApplicationResumedListener(const QxCallback<>& handler) {
  std::shared_ptr<const Handlers> current = applicationResumed.load();
  std::shared_ptr<const Handlers> next;
  do {
    if (!current) return;
    auto remaining = std::make_shared<Handlers>(*current);
    // As a delegate removes: the last handler with the same target.
    auto it = std::find_if(remaining->rbegin(), remaining->rend(),
                           [&](const QxCallback<>& h) { return h.SameTarget(handler); });
    if (it == remaining->rend()) return;
    // A reverse iterator's base() is one past its element, so the step forward is needed to erase
    // the element itself. Removing A from [A, B, A] erases index 2 and leaves [A, B].
    remaining->erase(std::next(it).base());
    // An empty list is published as null, which the count and the raise both read as no listeners.
    next = remaining->empty() ? nullptr : std::shared_ptr<const Handlers>(std::move(remaining));
  } while (!applicationResumed.compare_exchange_weak(current, next));
}

size_t MainController::ApplicationResumedListenerCount() {
  std::shared_ptr<const Handlers> current = applicationResumed.load();
  return current ? current->size() : 0;
}

void MainController::RaiseApplicationResumed() {
  // One read of the list: handlers that subscribe meanwhile wait for the next time.
  std::shared_ptr<const Handlers> current = applicationResumed.load();
  if (!current) return;
  // A handler removed during this pass is still called, because the pass walks the list as it was
  // at the start.
  for (const QxCallback<>& handler : *current) handler();
}

// Whoever gets true must go on to LoadOwnedSceneAsync, whose guard gives the claim back. A claim
// without that load would make every later switch return false.
bool MainController::TryBeginSceneTransition(std::string_view targetSceneName) {
  if (isSceneTransitioning) {
    Log::Warning("[MainController] 忽略重复场景切换请求：" + std::string(targetSceneName) + "。");
    return false;
  }
  isSceneTransitioning = true;
  return true;
}

Task<bool> MainController::LoadOwnedSceneAsync(std::string sceneName) {
  // The claim is released however this ends, cancellation included.
  struct ReleaseClaim {
    ~ReleaseClaim() { isSceneTransitioning = false; }
  } releaseClaim;
  std::string failure;
  try {
    std::shared_ptr<AsyncOperation> operation = SceneManager::LoadSceneAsync(sceneName);
    if (!operation) {
      Log::Error("[MainController] 无法启动场景加载：" + sceneName + "。");
      co_return false;
    }
    while (!operation->isDone()) co_await NextFrame();
    // Looked up only now, because the controller may have gone during the frames spent waiting.
    // Without one the load still counts as a success and the release is skipped.
    if (MainController* live = Controller()) {
      std::shared_ptr<Nv1QuillboxService> service = live->quillboxService;
      if (service) co_await service->ReleaseUnloadedSceneAssetsAsync();
    }
    co_return true;
  } catch (const OperationCanceledError&) {
    // Passed on rather than turned into false, so that RunStartGame can end quietly instead of
    // recording a failed start.
    throw;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  Log::Error("[MainController] 场景加载失败：" + sceneName + "，" + failure);
  co_return false;
}

Task<bool> MainController::SwitchToGameSceneAsync(int32_t stageId, bool isTutorialStage) {
  if (!TryBeginSceneTransition(GameSceneName)) co_return false;
  // Written only once the claim is won, so a refused second request cannot change the stage of the
  // load already under way.
  pendingStageId = stageId;
  pendingIsTutorial = isTutorialStage;
  co_return co_await LoadOwnedSceneAsync(std::string(GameSceneName));
}

Task<bool> MainController::SwitchToMainSceneAsync() {
  if (!TryBeginSceneTransition(MainSceneName)) co_return false;
  // Set before the load so that the new scene can already consume it while coming up.
  pendingMainMenuIsToNormalState = true;
  const bool loaded = co_await LoadOwnedSceneAsync(std::string(MainSceneName));
  // Withdrawn on failure, or a main scene loaded later would consume a request that was not meant
  // for it.
  if (!loaded) pendingMainMenuIsToNormalState = false;
  co_return loaded;
}

// Reading clears the flag, so one switch yields true at most once. The first load at start-up does
// not set it and gives false.
bool MainController::ConsumeMainMenuIsToNormalState() {
  const bool value = pendingMainMenuIsToNormalState;
  pendingMainMenuIsToNormalState = false;
  return value;
}

bool MainController::TryPurchaseExtraHeroSlot() {
  std::shared_ptr<game::GameData> state = GameData();
  if (!state) return false;
  // Owning the slot already counts as success and costs nothing, so a repeated call does not
  // charge twice.
  if (state->isBuySlot) return true;
  if (!state->TrySpendMoney(kExtraHeroSlotPrice)) return false;
  state->isBuySlot = true;
  // The return value speaks for the purchase in memory; a failed save does not undo it or change
  // the result.
  SaveGameData();
  return true;
}

bool MainController::CanSaveOnItsOwn() {
  // After a failed start-up nothing was played, and after a run failure the screen that failed
  // may have left its work half done: a save would only push the backup out.
  return startupState != StartupState::Failed && runFailure.empty();
}

void MainController::FailRun(const std::string& reason) {
  // The first reason stays, both on record and on screen; later calls change nothing.
  if (!runFailure.empty()) return;
  // Recorded before the view is looked for, so CanSaveOnItsOwn turns false even when there is no
  // view to show the message.
  runFailure = reason;
  if (controller && controller->runFailureView)
    controller->runFailureView->Show("The game cannot go on: " + reason + "\n\nClose the window to quit.",
                                     FailureFont());
}

void MainController::ResetForTests() {
  controller.reset();
  startupState = StartupState::NotBegun;
  startupFailure.clear();
  runFailure.clear();
  pendingStageId = 0;
  pendingIsTutorial = false;
  pendingMainMenuIsToNormalState = false;
  isSceneTransitioning = false;
  quillboxPlayModeOverride.reset();
  applicationResumed.store(nullptr);
  game::GameData::ResetLinks();
}

// ---- start-up -----------------------------------------------------------------------------

void MainController::Start() {
  // A second controller destroys its own object and returns before touching the links, the
  // start-up state or the services the first one set up.
  if (controller && controller.get() != this) {
    Object::Destroy(sceneObject());
    return;
  }
  controller = this;
  startupState = StartupState::Running;
  // The player state reaches the controller, the game service and the rate prompt through these.
  game::GameData::SetLinks({.current = [] { return MainController::GameData(); },
                            .submitAchievement = [](const std::string& id) { QxSNSGameCenter::SubmitAchievement(id); },
                            .setCanRate = [](bool canRate) { CloudReview::SetCanRate(canRate); },
                            .iapInfoById = [](int64_t id) { return ToIapProduct(QxInfoManager::GetIapInfoById(id)); },
                            .iapInfoByProductId =
                                [](const std::string& productId) {
                                  // One product id can match several catalogue entries; the first
                                  // is taken, and no match becomes nullopt.
                                  auto all = QxInfoManager::GetAllIapInfoByProductId(productId);
                                  return ToIapProduct(all.empty() ? nullptr : all.front());
                                },
                            // Set before any save is read: reading one queues its kept receipts again.
                            .reportGoogleBill =
                                [](const std::string& purchaseData) {
                                  QxReportManager_ForIapExchangeSuccess::Instance()->GoogleBill_ReportExchangeSuccess(
                                      purchaseData, false);
                                },
                            .reportAppleBill =
                                [](const std::vector<std::string>& transactionIds) {
                                  QxReportManager_ForIapExchangeSuccess::Instance()->AppleBill_ReportExchangeSuccess(
                                      transactionIds, false);
                                },
                            .currentServerTime = [] { return QxMainController::GetCurrentServerTime(); }});
  // The first scene load would otherwise take away the object whose routine is running that load.
  Object::DontDestroyOnLoad(sceneObject());
  QxDefine::LoadAndApplyInitInfo();
  QxNetworkManagerV2::Init();
  Application::SetVSyncCount(0);
  Application::SetTargetFrameRate(60);
  // Without the view there is nowhere to show a message, so the failure is only logged and
  // recorded. Returning here also keeps the services below and the start routine from starting.
  if (!startupView) {
    Log::Error("[MainController] InitScene 缺少 Nv1StartupView 静态引用。", sceneObject());
    RecordStartupFailure("InitScene 缺少 Nv1StartupView 静态引用。");
    SetEnabled(false);
    return;
  }
  if (!startupView->Initialize()) {
    RecordStartupFailure("启动画面无法显示。");
    SetEnabled(false);
    return;
  }
  QxIapManager_QxGame::Instance().Initialize_Async();
  Nv1LocalAdvertPlatform::InstallFromSettings();
  QxAdManager::Instance().InitAd();
  Nv1LocalGameServicePlatform::InstallFromSettings(Application::persistentDataPath());
  QxSNSGameCenter::Login();
  // Start returns while start-up is still under way; startupState stays Running until the routine
  // ends in Completed or Failed.
  StartRoutine(RunStartGame());
}

// Gives the failures of StartGame one exit. Steps that merely return false are turned into
// exceptions there, so their messages are logged, recorded and shown here like the rest.
Task<> MainController::RunStartGame() {
  std::string failure;
  try {
    co_await StartGame();
    co_return;
  } catch (const OperationCanceledError&) {
    // The controller went away during start-up (the application quit): nothing to report.
    co_return;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  Log::Error("Nv1 启动失败: " + failure);
  RecordStartupFailure(failure);
  ShowStartupFailure(failure);
}

void MainController::RecordStartupFailure(const std::string& reason) {
  startupState = StartupState::Failed;
  startupFailure = reason;
}

// The order of the steps matters: the language is settled before its font is chosen, the asset
// service has finished initialising before QxUtility receives it, and the player state is loaded
// before the first scene, so that scene finds GameData() filled.
Task<> MainController::StartGame() {
  Nv1BattleTargetingSettings::Initialize();
  Nv1LanguageSettings::Initialize(editorLanguageOverride);
  // An override, when set, wins over the play mode stored with the component.
  const int32_t mode = quillboxPlayModeOverride.value_or(quillboxPlayMode);
  quillboxService->ConfigurePlayMode(static_cast<PackagePlayMode>(mode));
  // Held here too: the service must outlive this wait even if the controller goes.
  std::shared_ptr<Nv1QuillboxService> service = quillboxService;
  co_await service->InitializeAsync();
  QxUtility::Configure(service);
  if (!Nv1LanguageFontService::Initialize(Nv1LanguageSettings::CurrentLanguage()))
    throw InvalidOperationError("当前语言主字体初始化失败。");
  Nv1FlashAvatarRuntimeUtility::PreloadSpriteAnchorCatalog();
  InitData();
  const std::string_view firstScene = FirstSceneName();
  if (!TryBeginSceneTransition(firstScene)) throw InvalidOperationError("Nv1 启动阶段无法取得主城场景切换所有权。");
  if (!co_await LoadOwnedSceneAsync(std::string(firstScene)))
    throw InvalidOperationError("Nv1 启动阶段加载 " + std::string(firstScene) + " 失败。");
  // A scene whose template did not load comes up empty (its error logged): nothing to go on in.
  if (SceneManager::GetActiveScene().rootCount() == 0)
    throw InvalidOperationError("Nv1 启动阶段加载 " + std::string(firstScene) + " 失败：场景为空，见上方错误。");
  // Kept until the scene is known to have content, so that every earlier failure still has a view
  // to appear on. From here on a failure is logged and recorded, but ShowStartupFailure finds no
  // view.
  RemoveStartupView();
  co_await NextFrame();
  QxInfoManager::RebuildFromDataTable();
  QxIapManager::Instance().Init();
  // Set only after the last steps that can throw during set-up, so a failure in them ends as
  // Failed without passing through Completed.
  startupState = StartupState::Completed;
  Log::Info("Nv1 启动完成: language=" + Nv1DataFile::CurrentLanguage() + ", money=" + std::to_string(gameData->money()) +
            ", cp=" + std::to_string(gameData->cp()) + ", joinHero=" + std::to_string(gameData->GetJoinHeroNum()));
}

std::string_view MainController::FirstSceneName() {
  // Only the exact value "1" selects the demo scene; a missing setting reads as "0" and gives the
  // main scene.
  return PackageSettings::GetString(FlashActorDemoSetting, "0") == "1" ? FlashActorDemoSceneName : MainSceneName;
}

void MainController::InitData() {
  QxGameLocaleString::CheckStringTables();
  QxDataManager::ShareDataManager()->InitAllData();
  CloudReview::Initialize();
  gameData = game::GameData::LoadGameData();
  gameData->RefreshAllHeroProperties();
}

void MainController::RemoveStartupView() {
  if (!startupView) return;
  // The member is cleared before Close runs, so anything reached from Close already sees no
  // start-up view, and a second call returns at once.
  Nv1StartupView* view = startupView.get();
  startupView.reset();
  view->Close();
}

std::shared_ptr<TextMeasurer> MainController::FailureFont() {
  std::shared_ptr<TextMeasurer> font = Nv1LanguageFontService::currentFont();
  // A package broken enough to fail start-up may hold no font at all: the system's serve then.
  return font ? font : Nv1StartupView::SystemFallbackFont();
}

void MainController::ShowStartupFailure(const std::string& message) {
  if (startupView) startupView->ShowFailure("Start-up failed: " + message, FailureFont());
}

// ---- pause, resume and quit -----------------------------------------------------------------

void MainController::OnApplicationPause(bool paused) {
  if (paused) {
    PauseApplication();
  } else {
    ResumeApplication();
  }
}

void MainController::PauseApplication() {
  // Repeated pause notices save and stop the music only once.
  if (isPause) return;
  isPause = true;
  if (CanSaveOnItsOwn()) SaveGameData();
  if (MusicManager* music = MusicManager::ExistingMusicManager()) music->StopBGM();
}

void MainController::ResumeApplication() {
  // A resume with no pause before it does not notify the listeners.
  if (!isPause) return;
  // Listeners run while isPause is still true; it is cleared once they have all returned.
  RaiseApplicationResumed();
  isPause = false;
}

void MainController::OnApplicationQuit() {
  // Only the controller that won in Start shuts the services down; a duplicate on its way out must
  // not save or dispose anything.
  if (controller.get() != this) return;
  QxSNSGameCenter::Shutdown();
  // The save comes before the asset service is disposed, and is skipped after a failed start or
  // run.
  if (CanSaveOnItsOwn()) SaveGameData();
  if (quillboxService) quillboxService->Dispose();
}

void MainController::Reflect(Reflector& r) {
  // Start depends on this reference being filled before it runs and records a failed start-up when
  // it is empty.
  r.Field("startupView", startupView);
  r.Field("runFailureView", runFailureView);
  r.Field("quillboxPlayMode", quillboxPlayMode);
  r.Field("editorLanguageOverride", editorLanguageOverride);
}

}  // namespace nv1::game
