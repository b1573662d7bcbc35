#pragma once
// The root component of the game. It sits in the start-up scene ("InitScene"), keeps its object
// across scene loads (a second controller destroys its own object), brings every service up in
// one fixed order, owns the one player state and the asset service for the run, switches
// between the city ("MainScene") and the battle ("GameScene") one transition at a time, hands
// the chosen stage to the battle scene, and saves when the application goes to the background
// or quits (not after a failed start-up or a run that cannot go on).
//
// Start-up, in this order (Start):
//    1. a second controller destroys its own object and nothing else runs
//    2. become the live controller, kept across scene loads
//    3. apply the start-up configuration (QxDefine::LoadAndApplyInitInfo)
//    4. the pay-server task queue's object (QxNetworkManagerV2::Init)
//    5. vertical sync off, 60 frames per second
//    6. no splash view: error, controller disabled, stop
//    7. the splash view; when it cannot show, controller disabled, stop
//    8. the store's initialisation, started and not awaited
//    9. the advertising manager's initialisation
//   10. sign-in to the platform game service
//   11. StartGame, awaited; a failure is logged as "Nv1 启动失败: {0}" and ends start-up there
// StartGame:
//    1. the two stored battle settings       2. the display language
//    3. the asset service's play mode        4. the asset service, awaited
//    5. the service published to the loaders 6. the language's main font (failure ends start-up)
//    7. the avatar anchor catalogue          8. InitData: every language's text table checked,
//       the static tables, the rate prompt's state, the player state, every hero's stats
//    9. the claim on the scene transition   10. "MainScene", awaited (the animation tryout's
//       scene instead while the developer setting NV1_FLASH_ACTOR_DEMO is "1")
//   11. the splash removed                  12. one frame
//   13. the store catalogue                 14. the store's products
//   15. "Nv1 启动完成: language={0}, money={1}, cp={2}, joinHero={3}"
// A failed start-up leaves the controller live and enabled and the splash on screen; nothing
// retries it. How start-up went (StartupOutcome) is kept for the program, which ends a headless
// run that failed with its reason.
//
// Main thread only, except the ApplicationResumed subscription, which is safe from any thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/PackagePlayMode.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "src/app/QxCallback.h"

namespace nv1 {
class TextMeasurer;
}

namespace nv1::game {

class GameData;
class Nv1QuillboxService;
class Nv1RunFailureView;
class Nv1StartupView;

class MainController final : public Component {
  NV1_COMPONENT(MainController)

 public:
  static constexpr std::string_view MainSceneName = "MainScene";
  static constexpr std::string_view GameSceneName = "GameScene";
  // A developer's switch: "1" opens the character-animation tryout in place of the city.
  static constexpr std::string_view FlashActorDemoSetting = "NV1_FLASH_ACTOR_DEMO";
  static constexpr std::string_view FlashActorDemoSceneName = "Nv1FlashActorDemoScene";
  // What a start-up scene that names no play mode gets.
  static constexpr int32_t kUnsetPlayModeDefault = static_cast<int32_t>(PackagePlayMode::EditorSimulated);

  MainController();
  ~MainController() override;

  // --- static members
  // The live controller, or null.
  static MainController* Controller() { return controller.get(); }
  // The live controller's player state; null without a controller or before start-up loaded it.
  static std::shared_ptr<game::GameData> GameData();
  // Saves the live controller's player state; false without one or when the write failed
  // (logged, and the files on disk are no worse than before).
  static bool SaveGameData();
  // UTC seconds since 1970 with millisecond resolution.
  static double GetCurrentTime();

  // Raised when the application returns from the background. Subscribing and unsubscribing are
  // safe against concurrent callers (the handler list is swapped in with compare-and-swap).
  static void AddApplicationResumedListener(const QxCallback<>& handler);
  static void RemoveApplicationResumedListener(const QxCallback<>& handler);
  static size_t ApplicationResumedListenerCount();

  // The one scene transition at a time: false (with a warning) while one runs.
  static bool TryBeginSceneTransition(std::string_view targetSceneName);
  // Loads the scene in single mode (the caller holds the claim), releases what only unloaded
  // scenes owned, and always releases the claim when it completes.
  static Task<bool> LoadOwnedSceneAsync(std::string sceneName);
  // The city's street map starts a stage.
  static Task<bool> SwitchToGameSceneAsync(int32_t stageId, bool isTutorialStage);
  // The battle returns to the city, which then opens at its street map.
  static Task<bool> SwitchToMainSceneAsync();
  static bool ConsumeMainMenuIsToNormalState();
  // The fourth battle-team slot: true when bought already or paid for now (2499 money).
  static bool TryPurchaseExtraHeroSlot();

  enum class StartupState { NotBegun, Running, Completed, Failed };
  static StartupState StartupOutcome() { return startupState; }
  // The reason of a failed start-up (steps 6, 7 and 11), empty otherwise.
  static const std::string& StartupFailure() { return startupFailure; }
  // A screen that cannot open without something it needs (a template, an image, a table) ends
  // the run here, after logging its own error: the reason is kept (the first one), shown on
  // the screen over everything (the controller's failure cover, when it has one), and the
  // program ends the run with it (exit 1; headless at once, in a window once it is closed).
  static void FailRun(const std::string& reason);
  static const std::string& RunFailure() { return runFailure; }

  static int32_t PendingStageId() { return pendingStageId; }
  static void SetPendingStageId(int32_t stageId) { pendingStageId = stageId; }
  static bool PendingIsTutorial() { return pendingIsTutorial; }
  static void SetPendingIsTutorial(bool isTutorial) { pendingIsTutorial = isTutorial; }

  // The program's --content option: the asset service reads content sources in the
  // editor-simulated mode whatever the start-up scene says.
  static inline std::optional<int32_t> quillboxPlayModeOverride;

  // --- instance members
  Task<> StartGame();
  // The scene start-up opens: the city, or the animation tryout under its developer setting.
  static std::string_view FirstSceneName();
  void InitData();
  void RemoveStartupView();
  void PauseApplication();
  void ResumeApplication();

  const std::shared_ptr<Nv1QuillboxService>& QuillboxService() const { return quillboxService; }
  bool IsPaused() const { return isPause; }

  void Reflect(Reflector& r) override;

  // Every static member back to its start state.
  static void ResetForTests();

  // Fields in their declared order.
  static inline Ref<MainController> controller;
  std::shared_ptr<game::GameData> gameData;
  Ref<Nv1StartupView> startupView;
  Ref<Nv1RunFailureView> runFailureView;  // optional
  int32_t quillboxPlayMode = kUnsetPlayModeDefault;  // 1 editor-simulated, 2 offline
  std::shared_ptr<Nv1QuillboxService> quillboxService;
  bool isPause = false;
  std::string editorLanguageOverride;
  static inline bool pendingMainMenuIsToNormalState = false;
  static inline bool isSceneTransitioning = false;

 protected:
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  using Handlers = std::vector<QxCallback<>>;
  static void RaiseApplicationResumed();
  Task<> RunStartGame();
  void ShowStartupFailure(const std::string& message);
  // The language's font, else the system's: a failure line is never left without one it can have.
  static std::shared_ptr<TextMeasurer> FailureFont();
  static void RecordStartupFailure(const std::string& reason);
  // Whether the saves of going to the background and of quitting are written.
  static bool CanSaveOnItsOwn();

  static inline StartupState startupState = StartupState::NotBegun;
  static inline std::string startupFailure;
  static inline std::string runFailure;
  static inline int32_t pendingStageId = 0;
  static inline bool pendingIsTutorial = false;
  static inline std::atomic<std::shared_ptr<const Handlers>> applicationResumed;
};

}  // namespace nv1::game
