#pragma once
// The battle scene's controller component, the battle screen. It is the battle field the battle
// objects ask (Nv1BattleField: the world, the stage copy being fought, the heroes, the queries
// and effects), steps the battle once per frame (DoGameLogic), and runs the screen around it:
// loading, the display, touch orders, results and their modals, the way back to the city.
//
// The class is spread over several files by duty:
//   GameViewController_Logic.cpp     the battle step
//   GameViewController_StandIns.cpp  what the screen's own files will take over
//   GameViewController_Screen.cpp    start, loading, the battle's data, background and music,
//                                    the display's glue, the frame loop, the end of the scene
//   GameViewController_Touch.cpp     touch orders and coordinates
//   GameViewController_Results.cpp   results, rewards, the result modals, the restart
//   GameViewController_Pause.cpp     the pause view
//   GameViewController_Tutorial.cpp  the first stage's script
//
// Tests make one without a scene: construct it, fill battleHeroArray and currentStage, add the
// characters to world and register it with SetShareGameViewController (the screen registers
// itself when it wakes).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "src/battle/Nv1BattleField.h"
#include "src/data/BATTLE_RESULT_LEVEL.h"

namespace nv1 {
class Camera;
class SpriteRenderer;
}  // namespace nv1

namespace nv1::game {

// The battle's own types come with Nv1BattleField.h.
class GameData;
class Nv1BattleHudController;
class Nv1BattleLoadingViewController;
class Nv1BattleModalViewController;
class Nv1BattlePauseViewController;
class QxItem;
class QxSelectPoint;
class QxItemInfo;
class TutorialCommand;

class GameViewController : public Component, public Nv1BattleField {
  NV1_COMPONENT(GameViewController)

 public:
  GameViewController();
  ~GameViewController() override;

  // ---- The live controller (the live battle field when that is a screen) ----
  static GameViewController* ShareGameViewController() { return dynamic_cast<GameViewController*>(Shared()); }
  static void SetShareGameViewController(GameViewController* controller) { SetShared(controller); }
  void ClearShareGameViewControllerIfCurrent() { ClearSharedIfCurrent(); }
  static void ResetForTests() { Nv1BattleField::ResetForTests(); }

  Ref<Nv1BattlePauseViewController> pauseView;                // while the pause view is open
  Nv1BattleModalViewController* resultTipsView = nullptr;    // while a result modal is on screen

  // ---- One battle step and the per-frame duties ----
  // dt = the engine's frame time x the battle speed. With the pause view closed: halo-lent
  // buffers cleared, the tutorial's script, the world, the playback sync, the waves (unless the
  // world stops, a result exists, the boss is dead or this is the tutorial). The battle time runs
  // while neither the pause view nor a result modal is open; the result test runs every frame.
  void DoGameLogic();
  // The battle's end: results and modals (nothing while the result is NONE).
  void FinishBattle();
  // One step of the first stage's scripted tutorial.
  void DoTutorialLogic();
  // The dead boss's fall has ended: the victory when no result is set yet, then its results.
  void BossDownFinish() override;
  // (min x, max x) of the field that no display notch hides, edgeOffset units inside both edges
  // (GameViewController_Touch.cpp): [e, 1136 - e] with e = max(edgeOffset, 0) without a notch,
  // camera or root; max never below min.
  Vector2 GetBattleSafeHorizontalBounds(float edgeOffset) const override;

  // ---- Results, the restart and the way back (src/battle_ui/GameViewController_Results.cpp) ----
  // Real-time seconds between two tries of a scene switch refused after the last modal (the
  // result delays are the screen's BATTLE_WIN_RESULT_DELAY and BATTLE_FAILED_RESULT_DELAY).
  static constexpr double ReturnRetryDelay = 1;

  // Result modals waiting for the one on screen to close.
  std::deque<Ref<Nv1BattleModalViewController>> viewToShowQueue;
  // The pending result delay (or retry of the way back); at most one.
  std::shared_ptr<CancellationTokenSource> battleResultDelayCancellation;

  // Every battle hero that can be targeted, dead ones too, takes the victory pose.
  void HeroShowWinPose();
  // Ranks by the stage copy's thresholds (strictly below each); the total is their rounded mean.
  BATTLE_RESULT_LEVEL GetCostTimeLevel() const;
  BATTLE_RESULT_LEVEL GetCostHpLevel() const;
  BATTLE_RESULT_LEVEL GetTotalLevel() const;
  // The won item: none with a full warehouse; the tutorial's, the arena's by kills, or a random
  // item of the stage's group for the total rank.
  std::shared_ptr<QxItem> GetRewardItem() const;
  // Kills x 100 / the stage's enemies (0 without enemies).
  int GetArenaProgressPercent() const;
  // The victory's rewards written, saved and shown, in their fixed order (once per battle).
  void ShowBattleWinView();
  void ShowArenaView();
  void ShowBattleFalseView();
  // Leaves for the city (nothing while already leaving). A refused or failed switch puts the
  // battle back to running with its music; after the last modal it is tried again.
  Task<void> BackToMainMenuAsync();
  // The pause view's restart: the same stage copy fought again from its start, in this scene and
  // without a loading view; the first try's world, animations and pending result go, and on the
  // tutorial stage its script starts again from its first command with no pointer left. Nothing
  // while the battle is not running or once its result has been shown (that battle ends through
  // its modals).
  void RestartGame();


  // ---- The screen side (src/battle_ui/GameViewController_Screen.cpp) ----
  // Bit numbers of controlLimit that forbid touch orders: 2 forbids moves only, -1 everything.
  static constexpr int LIMIT_CONTROL_MOVE = 1;
  static constexpr int LIMIT_CONTROL_ATK = 2;
  // Move orders and the ground marker stay this far inside the field's (notch-safe) edges.
  static constexpr float PlayerMoveEdgeOffset = 30;
  // Drawing bands of the battle field, shared with the battle objects.
  static constexpr int SortingBattleBg = 0;
  static constexpr int SortingBattleSelectRing = 500;
  static constexpr int SortingBattleHalo = 600;
  static constexpr int SortingBattleBufferBack = 900;
  static constexpr int SortingBattleChar = 1000;
  static constexpr int SortingBattleBufferFront = 2000;
  static constexpr int SortingBattleHpBar = 2100;
  static constexpr int SortingBattleHaloBuffer = 2200;
  static constexpr int SortingBattleFlyItem = 6000;
  static constexpr int SortingBattleEffect = 7000;
  static constexpr int SortingBattleTopEffect = 8000;
  static constexpr const char* LoadingAssetScopeName = "GameViewController.Loading";
  // Waits the player sits through, seconds of real time.
  static constexpr double MIN_LOADING_TIME = 2.0;
  static constexpr double BATTLE_WIN_RESULT_DELAY = 5.0;
  static constexpr double BATTLE_FAILED_RESULT_DELAY = 3.0;
  // BattleFlashRoot scales the battle field's width onto the design canvas's (1334 / 1136).
  static constexpr float DesignCanvasWidth = 1334;
  static constexpr float BattleViewScale = DesignCanvasWidth / BattleFieldWidth;
  // The team walks in from the left: slot 0 starts this far left of the field's edge.
  static constexpr float FormationWalkInOffset = 50;

  enum class GAME_STATE { GAME_STATE_LODING = 0, GAME_STATE_NORMAL = 1 };

  // Formation slot 0 to 3 in battle units; a hero's slot is its place among the non-dogs.
  static Vector2 FormationSlot(int slot);

  int32_t controlLimit = 0;  // LIMIT_CONTROL_* bits; 0 everything allowed, -1 nothing
  std::shared_ptr<QxSelectPoint> selectPoint;
  std::shared_ptr<QxHero> selectedHero;
  GAME_STATE gameState = GAME_STATE::GAME_STATE_LODING;
  bool isTouch = false;
  bool isTouchMove = false;
  bool isChangeSelctedHero = false;
  Vector2 lastTouchScreenPosition;  // pixels
  Rect battleViewRect{0, 0, BattleFieldWidth, BattleFieldHeight};
  bool consumeUnsupportedMultiTouchUntilRelease = false;
  Ref<Camera> mainCamera;
  Ref<SpriteRenderer> battleBackgroundRenderer;
  Ref<Nv1BattleHudController> battleHudController;
  Ref<Nv1BattleLoadingViewController> loadingViewController;
  std::shared_ptr<CancellationTokenSource> loadingCancellation;
  bool hasLoadingAssetScopeOwnership = false;

  // The stage music, looping, when the sound switch is on.
  void PlayBGM();
  void SyncSkillButtonCooldown();
  // The display's canvas node, or null before the display exists.
  Transform* HudCanvasTransform() const;
  void CreateHud();
  void ChangeSkillIcon(const QxChar* character);
  void ClearSkillIcon();
  void SkillButtonClicked(const std::shared_ptr<QxSkillInfo>& skillInfo);
  // Also run again by a restart: the counters, the stage copy, the team walking in, the music.
  void InitData();
  void CreateBattleBackground();
  void SyncBattleBackgroundPresentation();
  void StartLoadingSequence();
  void CancelLoadingSequence();
  // Counts real time, so neither the battle speed nor a paused frame time stretches it.
  static Task<> WaitForRealtimeSecondsAsync(double duration, CancellationToken token);
  // Removes the loading view and releases the loading scope once; harmless twice.
  Task<> CleanLoadingAsync();
  void ReceiveResume();

  // ---- The pause view (src/battle_ui/GameViewController_Pause.cpp) ----
  // The display's pause button: opens the pause view over the battle, dropping a press in
  // progress; nothing once a result is set, while a view is open or without the display. A view
  // whose template is missing or incomplete is not kept: the battle runs on.
  void PauseButtonClicked();
  void ClosePauseView();
  void ResumeButtonClicked();
  void RestartButtonClicked();
  void MainMenuButtonClicked();

  // ---- The first stage's script (src/battle_ui/GameViewController_Tutorial.cpp) ----
  // The commands still to run, the head first (see TutorialCommand.h).
  std::deque<std::shared_ptr<TutorialCommand>> tutorialCommandArray;
  // Every character the script prepared, hidden until its command brings it in. Its clean-up and
  // the scene's end dispose their animations and visuals, whether they entered or not.
  std::vector<std::shared_ptr<QxChar>> tutorialCharacterArray;
  // The tutorial stage's script, built by InitData (again on a restart): the stage copy, the four
  // characters prepared and the queue. False, with its error, when the player state or the tables
  // lack a character or the stage (the stage is then fought as an ordinary battle).
  bool BuildTutorialCommands();
  // Appends a command; none is ignored.
  void AddTutorialCommand(std::shared_ptr<TutorialCommand> command);
  // The restart's clean-up: the queue emptied, every pointer on the display destroyed, the
  // script's characters disposed and forgotten, a world the script stopped running again.
  void CleanTutorialPresentation();
  // Between the script's world stop and its resume: the world is the script's to resume, so a
  // pause view closing in that time leaves it stopped.
  bool IsTutorialHoldingWorld() const { return isTutorialHoldingWorld; }
  void StopWorldForTutorial();
  void ResumeWorldForTutorial();
  // Stops the wait between the result and its first modal (the results).
  void CancelBattleResultDelay();
  // ---- Touch orders and coordinates (src/battle_ui/GameViewController_Touch.cpp) ----
  // The frame loop's multi-touch guard (true swallows the frame's input), then the orders.
  bool HandleUnsupportedMultiTouch();
  void HandleTouch();
  void ResetUnsupportedMultiTouchState();
  // Stops following the current press.
  void CancelBattleCommandTouch();
  // The selected hero (or none), its skill buttons and the marker's source.
  void ChangeSelectedHero(const std::shared_ptr<QxHero>& hero);
  bool IsTargetControlLimit(int bit) const;
  // x into the safe bounds 30 units inside the edges, y at most 440.
  Vector2 ClampPlayerMoveTarget(Vector2 point) const;
  // Targetable, alive and hit at p: the hero nearest by truncated Manhattan distance (the
  // earlier in the world's list on a tie), the first such enemy.
  std::shared_ptr<QxHero> GetTouchHero(Vector2 p) const;
  std::shared_ptr<QxEnemy> GetTouchEnemy(Vector2 p) const;
  // Without a camera every point is inside and the scale is the fixed battle view scale.
  bool IsScreenPointInsideBattleViewport(Vector2 screenPoint) const;
  Vector2 ScreenPosToGlPos(Vector2 screenPoint) const;
  // A point of the display's canvas measured from its lower-left corner; the battle point times
  // the battle view scale without camera, root or canvas.
  Vector2 ConvertBattleGlPositionToHudDesignPosition(Vector2 battlePoint) const;

 protected:
  bool IsBattleHeldByScreen() const override { return pauseView.get() != nullptr; }
  bool IsTutorialSceneShowing() const override { return isTutorialStage && controlLimit == -1; }
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ApplyBattleView();
  // The wave enemies' and the heroes' animations, clips and attached visuals; the heroes stay
  // the player's.
  void ReleaseBattleAnimations();
  void AddDogSummonToBattleHeroArray(const GameData* state);
  Task<> RunLoadingSequenceAsync(std::shared_ptr<CancellationTokenSource> source);
  void InitLoading();
  void ReturnToCityAfterLoadingFailure();
  // Before the battle starts: every character it will field (the heroes with a summon, the
  // tutorial's cast, every wave's enemies) has every clip its package lists. The first one that
  // does not ends the run naming the character and the file (MainController::FailRun), and
  // this throws, so the loading stops there.
  void RefuseCharactersWhoseClipsDoNotLoad() const;
  // Before the battle starts: the heroes and every wave's enemies instantiate all their clips,
  // hidden, so that a first play in the battle copies no template.
  void PrepareBattleAnimations();
  static Task<> ReturnToCityAsync(Ref<GameViewController> self);
  void DrawBattle(bool isMarkerAllowed);
  void HandleTouchPress(Vector2 screenPoint);
  void HandleTouchHeld(Vector2 screenPoint);
  void HandleTouchRelease(Vector2 screenPoint);

 private:
  void ScheduleBattleResultView(BATTLE_RESULT expected, double delay);
  Task<void> RunBattleResultDelayAsync(BATTLE_RESULT expected, double delay,
                                       std::shared_ptr<CancellationTokenSource> source);
  RectTransform* BattleModalRoot() const;
  // The template instantiated inactive under the display's modal root; none, with its error,
  // without the root, the template or a component that hasType finds.
  SceneObject* InstantiateBattleModal(std::string_view name, std::string_view typeName,
                                      const std::function<bool(const SceneObject*)>& hasType);
  template <class T>
  T* CreateBattleModal(std::string_view name) {
    SceneObject* copy = InstantiateBattleModal(name, T::kTypeName, [](const SceneObject* root) {
      return root->GetComponent<T>() != nullptr;
    });
    return copy ? copy->GetComponent<T>() : nullptr;
  }
  // A modal whose set-up failed is never shown: it goes at once.
  static void DiscardModal(Nv1BattleModalViewController* modal);
  void AddNewViewToShow(Nv1BattleModalViewController* modal);
  void ShowResultView(Nv1BattleModalViewController* modal);
  void HandleResultViewClosed();
  void ShowNextView();
  // HandleResultViewClosed for as long as this controller lives.
  std::function<void()> ResultClosedCallback();
  // The won-item card, created, filled and queued (skipped when it cannot be).
  void QueueTrophyView(const std::shared_ptr<QxItemInfo>& owned);

  bool isResultShown = false;  // the result's rewards and first modal happen once per battle
  bool isTutorialHoldingWorld = false;
  // The script's characters' animations, clips and visuals.
  void ReleaseTutorialCharacters();
};

}  // namespace nv1::game
