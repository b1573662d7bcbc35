#pragma once
// The battle world: every object on the field in one ordered list, stepped once per rendered
// frame by the battle screen.
//
// A step (DoLogic), in this order:
//   1. nothing at all while paused (Stop / Resume);
//   2. the shake flag is cleared;
//   3. DoPreLogic of every object, in list order, world stop or not;
//   4. the stop object, if any, runs alone first (and not again in this step); when it is done
//      or lets go, the first object that asks to stop becomes the stop object (it does not run
//      in this step);
//   5-6. the walk by index to the current end of the list, so objects added during the walk run
//      in the same step (without DoPreLogic). During a stop only isCantStop objects take part; an
//      object that asks to stop during the walk holds every later object of the list;
//   7. the objects found done leave the world;
//   8. the shake is sampled;
//   9. the list is sorted into draw order and the draw bands are handed out.
// The sort is stable, and the sorted list is also the next step's logic order, so a seeded
// battle replays identically.
#include <memory>
#include <vector>

#include "src/data/DIR.h"
#include "src/battle/QxObject.h"

namespace nv1::game {

class QxWorld {
 public:
  // The shake offset is drawn from 0 to SHAKE_MAX_OFFSET - 1 pixels.
  static constexpr int SHAKE_MAX_OFFSET = 30;
  // Seconds of engine frame time between two shake samples.
  static constexpr float SourceLogicFrameDuration = 1.0f / 30.0f;
  // Draw bands: halos under the characters, the main band per layer, effects on top.
  static constexpr int BottomBandBase = 600;
  static constexpr int TopBandBase = 8000;

  QxWorld();

  std::vector<std::shared_ptr<QxObject>> objectArray;  // after each step in draw order
  std::vector<std::shared_ptr<QxObject>> removeArray;  // found done during the current step
  std::shared_ptr<QxObject> stopFrameObject;
  int shakeOffset = 0;  // pixels, 0..29
  float shakeFrameAccumulator = 0;
  bool hasShakeSample = false;
  DIR shakeDir = DIR::DIR_UP;
  bool isPause = false;

  bool IsShaking() const { return isShaking_; }
  void SetIsShaking(bool value) {
    if (isShaking_ != value) isShaking_ = value;
  }

  // One step; delta is the engine's frame time times the battle speed.
  void DoLogic(GameData* gameData, float delta);
  // Three passes in list order: every SyncRenderBottom, every SyncRender, every SyncRenderTop.
  void SyncRender();
  // Appends; nothing for none or an object already held.
  void AddObjectToWorld(const std::shared_ptr<QxObject>& actor);
  // Removes; OnRemovedFromWorld only when the object was held.
  void RemoveActorFromWorld(const std::shared_ptr<QxObject>& actor);
  // Every object leaves (OnRemovedFromWorld on each); the stop, shake and pause end. shakeDir
  // keeps its value.
  void ClearAllObjects();
  void SortAllActors();
  // Takes shake samples every SourceLogicFrameDuration of engine frame time while shaking.
  void UpdateShake();
  static int ResolveSortingBandBase(float posZ);
  void Stop() { isPause = true; }
  void Resume() { isPause = false; }

 private:
  void TakeShakeSample();
  void StepStopFrameObject(GameData* gameData, float delta);

  bool isShaking_ = false;
};

}  // namespace nv1::game
