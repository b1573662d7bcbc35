#pragma once
// Base of everything that lives on the battle field: characters, projectiles, field effects and
// effect animations. The world (QxWorld) owns the objects it holds and calls these hooks once
// per step and per rendered frame; an object releases its own animations in OnRemovedFromWorld,
// which the world calls exactly once when it drops the object. Objects live in shared handles,
// so one that spawns another (a projectile, a field effect) can name itself as its owner.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace nv1::game {

class GameData;
class QxActorFlashGo;
class QxWorld;

class QxObject : public std::enable_shared_from_this<QxObject> {
 public:
  QxObject() = default;
  virtual ~QxObject() = default;
  QxObject(const QxObject&) = delete;
  QxObject& operator=(const QxObject&) = delete;

  Vector2 currentPos;       // battle field pixels (1136 x 640), y upward
  float posZ = 0;           // layer: 0 characters and ground effects, 1 projectiles, 2 effects on top
  bool isHide = false;      // drawn hidden
  bool isCantStop = false;  // keeps running while another object stops the world

  // Takes the source's place and layer; both flags are cleared.
  virtual void InitWithQxObject(const QxObject& source);
  // True while the object's current animation frame asks the world to stop.
  virtual bool IsLetWorldStop() { return false; }
  // True while the object asks the screen to shake.
  virtual bool IsLetWorldShake() { return false; }
  // Runs for every object at the start of each step, even for those a world stop holds. delta is
  // the step's seconds, already multiplied by the battle speed; gameData may be null in tests.
  virtual void DoPreLogic(GameData* gameData, float delta, QxWorld& world);
  virtual void DoLogic(GameData* gameData, float delta, QxWorld& world);
  virtual bool IsNeedRemove() { return false; }
  virtual void OnRemovedFromWorld() {}
  // The object's own animation player, which the battle pauses and paces every step; none by
  // default. The players it carries besides (a character's buffer visuals) follow through
  // SyncAttachedFlashPlaybackState.
  virtual QxActorFlashGo* BattlePlayer() { return nullptr; }
  virtual void SyncAttachedFlashPlaybackState(bool /*paused*/, float /*playbackSpeed*/) {}
  virtual void SyncRender() {}
  virtual void SyncRenderTop() {}
  virtual void SyncRenderBottom() {}
  // Draw orders an object takes in the world's three bands (see QxWorld::SortAllActors).
  virtual int GetWorldBottomSortingOrderSpan() { return 0; }
  virtual void SyncWorldBottomSortingOrder(int sortingOrder);
  virtual int GetWorldMainSortingOrderSpan() { return 1; }
  virtual void SyncWorldSortingOrder(int sortingOrder);
  virtual int GetWorldTopSortingOrderSpan() { return 0; }
  virtual void SyncWorldTopSortingOrder(int sortingOrder);
  // Draw order of the world list: lower layer first; within a layer the higher y (further back)
  // first; equal layer and y compare as 0.
  virtual int CompareTo(const QxObject& other) const;
};

}  // namespace nv1::game
