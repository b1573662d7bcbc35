#pragma once
// A headless battle: a battle controller made without a scene, registered as the live one, with
// a battle root for the animation players, heroes and enemies put on the field as the battle
// screen puts them there. Frame() advances every clock by 1/60 s (the wall clock the stand goals
// and knock-downs read, the engine's frame time and with it every animation player) and runs the
// battle step inside the frame's update phase, as the screen's frame loop does, then draws the
// world. afterFrame, when set, runs after each frame (per-frame invariants).
//
//   BattleHost host(wallClock());
//   host.controller().currentStage = stage;
//   host.AddHero(hero, {468, 220});
//   host.AddEnemy(enemy, {800, 220});
//   host.FramesUntil([&] { return host.controller().battleResut != BATTLE_RESULT::BATTLE_RESULT_NONE; }, 60 * 120);
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "src/battle_ui/GameViewController.h"
#include "src/data/QxStage.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"

namespace nv1::game::testing {

class BattleHost {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;
  // The battle screen gives every character's player this sorting offset.
  static constexpr int CharacterSortingOffset = 1000;

  explicit BattleHost(ManualWallClock& clock) : clock_(clock) {
    controller_ = std::make_unique<GameViewController>();
    controller_->currentStage = std::make_shared<QxStage>();
    root_ = SceneObject::Create("BattleFlashRoot");
    controller_->SetBattleFlashRoot(root_->transform());
    GameViewController::SetShareGameViewController(controller_.get());
    hook_ = Engine::AddFramePhaseHook(FramePhase::Update, [this] {
      controller_->DoGameLogic();
      controller_->world.SyncRender();
    });
  }
  ~BattleHost() {
    Engine::RemoveFramePhaseHook(hook_);
    controller_->world.ClearAllObjects();
    GameViewController::ResetForTests();
    Object::DestroyImmediate(root_);
  }
  BattleHost(const BattleHost&) = delete;
  BattleHost& operator=(const BattleHost&) = delete;

  GameViewController& controller() { return *controller_; }
  QxStage& stage() { return *controller_->currentStage; }

  // On the field as the screen brings a character in: its player under the battle root, its
  // clips, its battle reset and attached visuals, in the world, standing at pos.
  void Enter(QxChar& c, const std::string& playerName, Vector2 pos) {
    c.CreateFlashGo(controller_->BattleFlashRoot(), playerName, Vector3{pos.x, pos.y, 0}, Vector3{1, 1, 1},
                    CharacterSortingOffset);
    c.InitAnimation();
    c.Recover();
    c.InitializeAttachedBattleVisuals();
    c.currentPos = pos;
    c.SetAction_Stand();
    c.SyncRender();
  }
  std::shared_ptr<QxHero> AddHero(const std::shared_ptr<QxHero>& hero, Vector2 pos) {
    Enter(*hero, "hero_" + std::to_string(hero->charId), pos);
    controller_->battleHeroArray.push_back(hero);
    controller_->world.AddObjectToWorld(hero);
    return hero;
  }
  // Into the stage's live enemy list and the world.
  std::shared_ptr<QxEnemy> AddEnemy(const std::shared_ptr<QxEnemy>& enemy, Vector2 pos) {
    Enter(*enemy, "enemy_" + std::to_string(enemy->charId), pos);
    stage().currentEnemyArray.push_back(enemy);
    controller_->world.AddObjectToWorld(enemy);
    return enemy;
  }

  void Frame() {
    clock_.AdvanceSeconds(kFrameSeconds);
    Engine::RunFrame(kFrameSeconds);
    if (afterFrame) afterFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until done() holds (checked after each frame); the frames taken, or -1.
  int FramesUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
      Frame();
      if (done()) return i;
    }
    return -1;
  }

  std::function<void()> afterFrame;

 private:
  ManualWallClock& clock_;
  std::unique_ptr<GameViewController> controller_;
  SceneObject* root_ = nullptr;
  Engine::HookId hook_{};
};

}  // namespace nv1::game::testing
