#pragma once
// What the battle simulation asks of the battle screen, and the one way it reaches it. The
// battle screen registers itself while its scene lives; without one (tests, the city) the
// battle's objects fall back to their stated defaults. Tests register a fake.
#include "engine/core/Math.h"

namespace nv1 {
class Transform;
}

namespace nv1::game {

class QxChar;
class QxStage;

class GameViewController {
 public:
  virtual ~GameViewController() = default;

  // The parent of every battle object's animation player; may be null.
  virtual Transform* BattleFlashRoot() = 0;
  // The stage being fought; may be null.
  virtual QxStage* currentStage() = 0;
  // The boss's knock-down has ended: the battle's closing sequence starts.
  virtual void BossDownFinish() = 0;
  // Left and right x between which knocked characters stay, margin pixels inside the field.
  virtual Vector2 GetBattleSafeHorizontalBounds(float margin) = 0;
  // A one-shot effect "mov_eff_{effectId}" on the character.
  virtual void AddEffectToTarget(int effectId, QxChar& target) = 0;
  // A blood splash at a battle point.
  virtual void AddBloodEffect(Vector2 pos) = 0;

  // The registered battle screen, or null.
  static GameViewController* ShareGameViewController() { return share_; }
  // The screen registers itself on start and passes null when it goes.
  static void SetShareGameViewController(GameViewController* controller) { share_ = controller; }
  static void ResetForTests() { share_ = nullptr; }

 private:
  static inline GameViewController* share_ = nullptr;
};

}  // namespace nv1::game
