#pragma once
// Battle tests on the real actor player: the fixture templates of AnimFixturePackage, a battle
// controller made without a scene (its world, an empty stage copy) registered as the live one,
// and a frame step that runs the world and then the engine (whose animators and actor players
// advance), as the battle screen does.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "src/anim/AnimFixturePackage.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxElementObject.h"
#include "src/data/QxStage.h"
#include "src/battle/QxWorld.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"

namespace nv1::game::testing {

class BattleFixtureTest : public AnimFixtureTest {
 protected:
  void SetUp() override {
    AnimFixtureTest::SetUp();
    log_ = std::make_unique<LogCapture>();
    controller_.currentStage = std::make_shared<QxStage>();
    GameViewController::SetShareGameViewController(&controller_);
  }
  void TearDown() override {
    world_.ClearAllObjects();
    GameViewController::ResetForTests();
    log_.reset();
    AnimFixtureTest::TearDown();
  }
  // A character (a QxChar, a hero or an enemy) of the fixture's animation set 7 with its player
  // and clips, in the world.
  template <class T = QxChar>
  std::shared_ptr<T> AddFighter(int charId, Vector2 pos, float hp = 100, int atk = 30, int def = 0) {
    auto c = std::make_shared<T>();
    c->charId = charId;
    c->aniId = 7;
    c->maxHp = c->hp = hp;
    c->atk = atk;
    c->def = def;
    c->atkInterval = 1;
    c->currentPos = pos;
    c->CreateFlashGo(nullptr, "fighter_" + std::to_string(charId), Vector3{pos.x, pos.y, 0}, Vector3{1, 1, 1}, 1000);
    c->InitAnimation();
    world_.AddObjectToWorld(c);
    return c;
  }
  // A fighter on the heroes' side (after the others) or in the stage's live enemy list.
  std::shared_ptr<QxHero> AddHero(int charId, Vector2 pos, float hp = 100, int atk = 30, int def = 0) {
    auto hero = AddFighter<QxHero>(charId, pos, hp, atk, def);
    controller_.battleHeroArray.push_back(hero);
    return hero;
  }
  std::shared_ptr<QxEnemy> AddEnemy(int charId, Vector2 pos, float hp = 100, int atk = 30, int def = 0) {
    auto enemy = AddFighter<QxEnemy>(charId, pos, hp, atk, def);
    controller_.currentStage->currentEnemyArray.push_back(enemy);
    return enemy;
  }
  // One battle frame: the world steps by the frame times the battle speed, then the engine runs
  // the frame (the players advance by the same speed).
  void Frame(float battleSpeed = 1) {
    for (const auto& object : world_.objectArray) {
      if (auto* actor = dynamic_cast<QxFlashActor*>(object.get()); actor && actor->flashGo) {
        actor->flashGo->SetBattlePlaybackSpeedBySourceRule(battleSpeed);
      }
    }
    world_.DoLogic(nullptr, static_cast<float>(kFrameSeconds) * battleSpeed);
    StepFrames(1);
  }
  void Frames(int n, float battleSpeed = 1) {
    for (int i = 0; i < n; ++i) Frame(battleSpeed);
  }

  // The effects spawned so far, by element name, in world order.
  std::vector<std::string> EffectNames() const {
    std::vector<std::string> names;
    for (const auto& object : world_.objectArray) {
      if (const auto* effect = dynamic_cast<const QxElementObject*>(object.get())) names.push_back(effect->elementName);
    }
    return names;
  }

  GameViewController controller_;
  QxWorld& world_ = controller_.world;
  std::unique_ptr<LogCapture> log_;
};

}  // namespace nv1::game::testing
