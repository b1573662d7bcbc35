#pragma once
// Headless battles as the game plays them, for tests, the soak and the benchmarks: a fresh
// engine on the demo package (no window, a null render device, a manual wall clock), start-up
// to the city, a player state of our own (DemoProgress.h), the pending-stage switch the street
// map makes, the loading view, then the battle scene's own frame loop until the result. Every
// clock moves by 1/60 s a frame. The heroes act by their own rules; with the bot on, a skill
// button is pressed the moment its skill is ready (heroes in the team's order, each hero's
// skills in their order), as a player's finger would.
//
//   BattleDriver driver(NV1_DEMO_PACKAGE);
//   driver.StartUp();
//   driver.OpenStage(101, DemoTeam::Strong, /*seed=*/7);
//   BattleOutcome outcome = driver.PlayToResult({.bot = true});
//   driver.Restart(/*seed=*/8);   // or
//   driver.ReturnToCity();
//
// No GoogleTest in here: a failure is told by the return values and lastError(). One driver at a
// time per process: it owns the engine's statics while it lives.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Input.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderDevice.h"
#include "src/startup/MainController.h"
#include "src/startup/Nv1GameModules.h"
#include "src/battle_ui/GameViewController.h"
#include "src/data/QxStage.h"
#include "src/data/BUFFER_TYPE.h"
#include "src/battle/QxCharAction.h"
#include "src/battle/STANDARD_ACTION.h"
#include "src/data/QxHero.h"
#include "tests/support/DemoGame.h"
#include "tests/support/DemoProgress.h"
#include "tests/support/TempDirectory.h"

namespace nv1::game::testing {

// Counts what a run logs and keeps its errors (the first kMaxKept), nothing else: a soak of a
// hundred battles logs many warnings, and keeping them all would grow the very memory it
// watches. Nothing reaches stderr while it is installed.
class BattleLog {
 public:
  static constexpr size_t kMaxKept = 200;
  BattleLog() : sink_(std::make_shared<Sink>()) {
    Log::RemoveStderrSink();
    Log::AddSink(sink_);
  }
  ~BattleLog() {
    Log::RemoveSink(sink_);
    Log::RestoreStderrSink();
  }
  BattleLog(const BattleLog&) = delete;
  BattleLog& operator=(const BattleLog&) = delete;

  size_t Count(LogLevel level) const { return sink_->counts[static_cast<size_t>(level)]; }
  // The errors, oldest first.
  const std::vector<std::string>& Errors() const { return sink_->errors; }

 private:
  struct Sink final : LogSink {
    void Write(const LogRecord& record) override {
      ++counts[static_cast<size_t>(record.level)];
      if (record.level == LogLevel::Error && errors.size() < kMaxKept) errors.push_back(record.message);
    }
    bool AlwaysOn() const override { return true; }
    size_t counts[3] = {0, 0, 0};
    std::vector<std::string> errors;
  };
  std::shared_ptr<Sink> sink_;
};

struct BattleOutcome {
  BATTLE_RESULT result = BATTLE_RESULT::BATTLE_RESULT_NONE;
  int frames = 0;  // battle frames played (after the loading), to the frame the result was set
  bool reachedResult = false;
};

struct PlayOptions {
  bool bot = false;
  int maxFrames = 60 * 60 * 10;  // ten minutes of battle
};

class BattleDriver {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;
  // 2024-01-01 00:00:00 UTC, as the engine tests start.
  static constexpr int64_t kStartUtcMilliseconds = 1704067200000;

  explicit BattleDriver(std::filesystem::path packageFolder) : package_(std::move(packageFolder)) {
    ResetStatics();
    log_ = std::make_unique<BattleLog>();
    clock_ = std::make_shared<ManualWallClock>(kStartUtcMilliseconds);
    Clock::SetCurrent(clock_);
    InstallDemoGame(data_.path(), package_);
    device_ = std::make_unique<NullRenderDevice>(1334, 750);
    RenderDevice::SetCurrent(device_.get());
  }
  ~BattleDriver() {
    RenderDevice::SetCurrent(nullptr);
    log_.reset();
    ResetStatics();
  }
  BattleDriver(const BattleDriver&) = delete;
  BattleDriver& operator=(const BattleDriver&) = delete;

  const std::string& lastError() const { return error_; }
  // What the run logged since the driver was made (nothing reaches stderr meanwhile).
  const BattleLog& log() const { return *log_; }
  ManualWallClock& wallClock() { return *clock_; }
  const std::filesystem::path& dataDirectory() const { return data_.path(); }
  // The render device the frames draw on (nothing is drawn); a test may make another current
  // for a frame it wants to see and put this one back.
  RenderDevice* renderDevice() const { return device_.get(); }

  // One whole frame of the engine, every clock 1/60 s on; the bot presses first (as the
  // platform's input would come before the frame's updates), afterFrame runs after it.
  void Frame() {
    if (botOn_) PressReadySkills();
    clock_->AdvanceSeconds(kFrameSeconds);
    Engine::RunFrame(kFrameSeconds);
    if (afterFrame) afterFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // Start-up from the start-up scene to the city; false (lastError) when it fails.
  bool StartUp() {
    if (!SceneManager::LoadSceneNow(Nv1GameModules::kStartupScene)) return Fail("the start-up scene does not load");
    using State = MainController::StartupState;
    for (int i = 0; i < 600 && MainController::StartupOutcome() != State::Completed &&
                    MainController::StartupOutcome() != State::Failed;
         ++i)
      Frame();
    if (MainController::StartupOutcome() != State::Completed)
      return Fail("start-up did not complete: " + MainController::StartupFailure());
    return true;
  }

  // The player state the next battles are fought with (the live controller's).
  bool UseProgress(DemoTeam team) {
    MainController* root = MainController::Controller();
    if (!root) return Fail("no root controller");
    root->gameData = MakeDemoProgress(team);
    return true;
  }

  // Seeds the generator, puts the team's state in place, makes the street map's switch and
  // waits for the loading to end; the running battle's controller, or null (lastError).
  GameViewController* OpenStage(int stageId, DemoTeam team, uint64_t seed, bool isTutorial = false) {
    if (!UseProgress(team)) return nullptr;
    return OpenStageWithCurrentProgress(stageId, seed, isTutorial);
  }

  // The same with the player state as it stands (a play-through carries it from stage to stage).
  GameViewController* OpenStageWithCurrentProgress(int stageId, uint64_t seed, bool isTutorial = false) {
    Random::Seed(seed);
    Task<bool> switched = MainController::SwitchToGameSceneAsync(stageId, isTutorial);
    for (int i = 0; i < 60 && !switched.IsCompleted(); ++i) Frame();
    if (!switched.IsCompleted() || !switched.GetResult()) {
      Fail("the switch to stage " + std::to_string(stageId) + " did not happen");
      return nullptr;
    }
    GameViewController* c = GameViewController::ShareGameViewController();
    if (!c) {
      Fail("no battle controller after the switch");
      return nullptr;
    }
    for (int i = 0; i < 600 && c->gameState != GameViewController::GAME_STATE::GAME_STATE_NORMAL; ++i) Frame();
    if (c->gameState != GameViewController::GAME_STATE::GAME_STATE_NORMAL) {
      Fail("the battle of stage " + std::to_string(stageId) + " never started");
      return nullptr;
    }
    return c;
  }

  // The restart the pause view offers, seeded anew: the same stage copy fought again from its
  // start; the controller, or null (lastError) when the battle did not start over.
  GameViewController* Restart(uint64_t seed) {
    GameViewController* c = GameViewController::ShareGameViewController();
    if (!c) {
      Fail("no battle to restart");
      return nullptr;
    }
    Random::Seed(seed);
    c->RestartGame();
    if (c->battleResut != BATTLE_RESULT::BATTLE_RESULT_NONE ||
        c->gameState != GameViewController::GAME_STATE::GAME_STATE_NORMAL) {
      Fail("the battle did not start over");
      return nullptr;
    }
    return c;
  }

  // Frames until the battle has a result (or maxFrames).
  BattleOutcome PlayToResult(const PlayOptions& options = {}) {
    BattleOutcome outcome;
    GameViewController* c = GameViewController::ShareGameViewController();
    if (!c) {
      Fail("no battle to play");
      return outcome;
    }
    botOn_ = options.bot;
    while (outcome.frames < options.maxFrames && c->battleResut == BATTLE_RESULT::BATTLE_RESULT_NONE) {
      Frame();
      ++outcome.frames;
    }
    botOn_ = false;
    outcome.result = c->battleResut;
    outcome.reachedResult = outcome.result != BATTLE_RESULT::BATTLE_RESULT_NONE;
    return outcome;
  }

  // Frames until done() holds, checked after each; the frames taken, or -1 after maxFrames.
  int FramesUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
      Frame();
      if (done()) return i;
    }
    return -1;
  }

  // The way back the last result modal takes, then a few frames so that the battle scene's
  // assets are released; false (lastError) when the city does not come back.
  bool ReturnToCity() {
    Task<bool> back = MainController::SwitchToMainSceneAsync();
    for (int i = 0; i < 120 && !back.IsCompleted(); ++i) Frame();
    if (!back.IsCompleted() || !back.GetResult()) return Fail("the return to the city did not happen");
    Frames(5);
    if (SceneManager::GetActiveScene().name() != MainController::MainSceneName) return Fail("not back in the city");
    return true;
  }

  // The bot's press of a skill button whose skill is ready, for every hero that can take a
  // skill now (alive, not stunned, not in a skill already, no kept skill waiting, no world
  // stop): heroes in the team's order (the untargetable summon has no buttons), the first ready
  // skill of each in the hero's order. A press goes the button's way (SkillButtonClicked).
  void PressReadySkills() {
    GameViewController* c = GameViewController::ShareGameViewController();
    if (!c || c->gameState != GameViewController::GAME_STATE::GAME_STATE_NORMAL ||
        c->battleResut != BATTLE_RESULT::BATTLE_RESULT_NONE || c->world.stopFrameObject || c->pauseView)
      return;
    for (const std::shared_ptr<QxHero>& hero : c->battleHeroArray) {
      if (!hero || hero->isCantBeAttack || hero->IsDead() || hero->currentHavntUseSkillInfo) continue;
      if (hero->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_STUNE)) continue;
      if (hero->action && (hero->action->actionType == STANDARD_ACTION::ACTION_USE_SKILL ||
                           hero->action->actionType == STANDARD_ACTION::ACTION_RUSH_WITH_SKILL))
        continue;
      for (const std::shared_ptr<QxSkillInfo>& info : hero->skillInfoArray) {
        if (!info || !info->IsCoolDownFinish()) continue;
        PressSkillButton(*c, info);
        ++skillPresses_;
        break;
      }
    }
  }
  int skillPresses() const { return skillPresses_; }

  std::function<void()> afterFrame;

 private:
  static void PressSkillButton(GameViewController& c, const std::shared_ptr<QxSkillInfo>& info) {
    c.SkillButtonClicked(info);
  }

  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  static void ResetStatics() {
    Engine::ResetForTests();
    Random::Reset();
    Clock::Reset();
    Log::Reset();
    Input::ResetForTests();
    ResetGameStatics();
  }

  std::filesystem::path package_;
  std::unique_ptr<BattleLog> log_;
  nv1::testing::TempDirectory data_;
  std::shared_ptr<ManualWallClock> clock_;
  std::unique_ptr<NullRenderDevice> device_;
  std::string error_;
  bool botOn_ = false;
  int skillPresses_ = 0;
};

}  // namespace nv1::game::testing
