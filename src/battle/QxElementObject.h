#pragma once
// An effect animation placed on the battle field: played once (it leaves the world in the first
// step after its clip ends) or looped (it stays until removed). Its clip's timeline drives the
// world: stop frames stop the world, shake frames shake the screen, and each collision frame
// runs onCollision once (the victory effect starts the heroes' poses with it).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/battle/QxObject.h"

namespace nv1::game {

class QxElementObject : public QxObject {
 public:
  // Drawing-order offset of effects (the effect band of the battle field).
  static constexpr int EffectSortingOrderOffset = 7000;
  static constexpr float FallbackDurationSeconds = 1.0f;
  static constexpr float MaxDurationSeconds = 30.0f;

  // loopNum < 0 loops; 0 or more plays once. A missing template logs a warning and leaves the
  // effect without a player (it leaves the world in its first step).
  QxElementObject(std::string elementName, int loopNum, Vector2 pos, bool isFlipX, float scale);
  ~QxElementObject() override;

  std::unique_ptr<QxActorFlashGo> flashGo;
  QxActorFlashGo* BattlePlayer() override { return flashGo.get(); }
  bool isLoop = false;
  std::string elementName;
  std::function<void()> onCollision;

  void SetCollisionCallback(std::function<void()> ownerOnCollision) { onCollision = std::move(ownerOnCollision); }
  // Moves the player's top object to the effect's place and shows it only while the owner is
  // visible and the effect is not hidden.
  void SyncRenderWithOwnerVisibility(bool isOwnerVisible);
  // Forgets the callback and releases the player.
  void Dispose();

  bool IsLetWorldStop() override;
  bool IsLetWorldShake() override;
  // Consumes at most one pending collision frame per step.
  void DoLogic(GameData* gameData, float delta, QxWorld& world) override;
  bool IsNeedRemove() override;
  // The player goes back to the battle field's pool for the next effect of the same template.
  void OnRemovedFromWorld() override;
  void SyncRender() override { SyncRenderWithOwnerVisibility(true); }
  void SyncWorldSortingOrder(int sortingOrder) override;
};

}  // namespace nv1::game
